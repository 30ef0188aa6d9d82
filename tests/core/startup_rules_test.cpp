/*
 * Checks the start-up rules that need no window. It covers how a compiler-style build date becomes
 * the version caption and version string, which command lines are answered by printing instead of
 * opening the window, and which exact argument pairs turn on the read-out and debug switches. Each
 * test runs a table of cases through one function and compares each result.
 */
#include "app/startup_rules.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

// The date becomes a two-digit year, month number and zero-padded day, so "Nov  9 2022" gives
// 221109. An unknown month or an empty date gives 000000 rather than failing.
TEST(VersionCaption, BuildDateBecomesYYMMDD) {
  EXPECT_EQ(VersionCaption("Nov  9 2022"), "Lumera Control Tool  V1.32.221109");
  EXPECT_EQ(VersionCaption("Jan 31 2023"), "Lumera Control Tool  V1.32.230131");
  EXPECT_EQ(VersionCaption("Dec 11 2026"), "Lumera Control Tool  V1.32.261211");
  EXPECT_EQ(VersionCaption("Xyz 11 2026"), "Lumera Control Tool  V1.32.000000");
  EXPECT_EQ(VersionCaption(""), "Lumera Control Tool  V1.32.000000");
  EXPECT_EQ(BuildVersion("Nov  9 2022"), "1.32.221109");
}

// Only a list of exactly one argument, matched case-sensitively, selects printing. Extra
// arguments, other spellings, short forms and the diagnostic pair all fall back to running the
// window.
TEST(CommandLine, OnlyALoneVersionOrHelpIsAnsweredWithoutTheWindow) {
  const struct {
    std::vector<std::string> args;
    CommandLineRequest request;
  } cases[] = {
      {{"--version"}, CommandLineRequest::PrintVersion},
      {{"--help"}, CommandLineRequest::PrintHelp},
      {{}, CommandLineRequest::RunWindow},
      {{"--version", "x"}, CommandLineRequest::RunWindow},
      {{"JXR", "--help"}, CommandLineRequest::RunWindow},
      {{"--Version"}, CommandLineRequest::RunWindow},
      {{"-h"}, CommandLineRequest::RunWindow},
      {{"JXR", "40318826"}, CommandLineRequest::RunWindow},
  };
  // The streamed argument count is the only failure label, so cases of equal size are told apart
  // by their expected request.
  for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.args), c.request) << c.args.size();
  const std::string_view usage = UsageText();
  EXPECT_NE(usage.find("--version"), std::string_view::npos);
  EXPECT_EQ(usage.find("JXR"), std::string_view::npos) << "the diagnostic switches stay unlisted";
}

// Both arguments must match byte for byte, including case and any trailing space, and the list
// must hold exactly two. A neighbouring number turns neither switch on, and each accepted pair
// sets only its own flag.
TEST(DiagnosticSwitches, OnlyExactlyTwoExactArguments) {
  const struct {
    std::vector<std::string> args;
    bool readouts;
    bool debug;
  } cases[] = {
      {{"JXR", "40318826"}, true, false},
      {{"JXR", "305172846"}, false, true},
      {{}, false, false},
      {{"JXR"}, false, false},
      {{"JXR", "40318826", "x"}, false, false},
      {{"jxr", "40318826"}, false, false},
      {{"JXR", "40318827"}, false, false},
      {{"JXR ", "40318826"}, false, false},
  };
  for (const auto& c : cases) {
    const DiagnosticSwitches s = ParseDiagnosticSwitches(c.args);
    EXPECT_EQ(s.showReadouts, c.readouts) << c.args.size();
    EXPECT_EQ(s.showDebug, c.debug) << c.args.size();
  }
}

}  // namespace
}  // namespace lumera
