/*
 * Start-up rules that need no window: the caption and version from a build date, the request made
 * by the command line, the usage text and the diagnostic switches.
 */
#include "app/startup_rules.h"

#include <array>

namespace lumera {

std::string VersionCaption(std::string_view date) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string yymmdd = "000000";
  // Any date not exactly 11 characters long, or with an unknown month, leaves "000000". Characters
  // 9-10 give the year, the month's position gives two digits ("Mar" becomes 03), and characters
  // 4-5 give the day, with a leading space turned into '0'.
  if (date.size() == 11) {
    int month = 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i)
      if (date.substr(0, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
    if (month != 0) {
      yymmdd[0] = date[9];
      yymmdd[1] = date[10];
      yymmdd[2] = static_cast<char>('0' + month / 10);
      yymmdd[3] = static_cast<char>('0' + month % 10);
      yymmdd[4] = date[4] == ' ' ? '0' : date[4];
      yymmdd[5] = date[5];
    }
  }
  std::string caption(kFormCaption);
  caption += kMinorVersion;
  caption += '.';
  caption += yymmdd;
  return caption;
}

std::string BuildVersion(std::string_view buildDate) {
  const std::string caption = VersionCaption(buildDate);
  // Keeps what follows the last 'V' in the caption.
  return caption.substr(caption.rfind('V') + 1);
}

CommandLineRequest ParseCommandLine(const std::vector<std::string>& args) {
  if (args.size() != 1) return CommandLineRequest::RunWindow;
  if (args[0] == "--version") return CommandLineRequest::PrintVersion;
  if (args[0] == "--help") return CommandLineRequest::PrintHelp;
  return CommandLineRequest::RunWindow;
}

std::string_view UsageText() {
  return "Usage: lumera-control [--version | --help]\n"
         "\n"
         "Drives a video processor that feeds projectors and display walls, over\n"
         "USB or over Ethernet (TCP port 7). Choose \"USB\" or \"IP Address\" in the\n"
         "window and press Connect.\n"
         "\n"
         "Options:\n"
         "  --version  print the version and exit\n"
         "  --help     print this help and exit\n"
         "\n"
         "Environment:\n"
         "  LUMERA_TCP_PORT  TCP port of the box instead of 7 (for lumera-boxsim)\n";
}

DiagnosticSwitches ParseDiagnosticSwitches(const std::vector<std::string>& args) {
  DiagnosticSwitches s;
  // Anything but exactly two arguments, the first being "JXR", leaves both switches off. Each
  // switch needs its own exact second argument.
  if (args.size() != 2 || args[0] != "JXR") return s;
  s.showReadouts = args[1] == "40318826";
  s.showDebug = args[1] == "305172846";
  return s;
}

}  // namespace lumera
