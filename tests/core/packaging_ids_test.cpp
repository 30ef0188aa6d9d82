// The package's udev rule and its AppStream data open up and announce exactly
// the USB devices that the tool takes for a box.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "link/box_usb_ids.h"

namespace lumera {
namespace {

using Ids = std::set<std::pair<unsigned, unsigned>>;

// The path is the LUMERA_PACKAGING_DIR definition plus the name. If the file is missing, the test
// is marked failed but still gets an empty string, so the later set comparison fails as well.
std::string Read(const std::string& name) {
  std::ifstream in(std::string(LUMERA_PACKAGING_DIR) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Pairs the single vendor id with each product id. The result is a set, so order and repeats in
// the packaging files do not matter, only the set of pairs.
Ids CodeIds() {
  Ids ids;
  for (const BoxProduct& p : kBoxProducts) ids.insert({kBoxVendorId, p.productId});
  return ids;
}

TEST(PackagingIds, TheUdevRuleOpensExactlyTheBoxesHidrawNodesToTheSeatUser) {
  std::istringstream lines(Read("70-lumera-box.rules"));
  // Matches the whole line, with four lower-case hex digits per id. The uaccess tag is how udev
  // grants the seated user access to the device node.
  const std::regex rule(R"re(SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="([0-9a-f]{4})", )re"
                        R"re(ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
  Ids ids;
  std::string line;
  while (std::getline(lines, line)) {
    // Only blank and comment lines are skipped. Any other line that does not fit the rule stops
    // the test at once, so an extra rule of another form cannot slip through.
    if (line.empty() || line[0] == '#') continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, rule)) << line;
    ids.insert({std::stoul(m[1], nullptr, 16), std::stoul(m[2], nullptr, 16)});
  }
  // Exact equality, so an id missing from the rule fails just as an extra one does.
  EXPECT_EQ(ids, CodeIds());
}

TEST(PackagingIds, TheMetainfoProvidesExactlyTheBoxesModaliases) {
  const std::string text = Read("org.lumera.ControlTool.metainfo.xml.in");
  const std::regex anyModalias("<modalias>([^<]*)</modalias>");
  // Software centres and lintian want upper-case hex digits.
  const std::regex usb("usb:v([0-9A-F]{4})p([0-9A-F]{4})d\\*");
  Ids ids;
  // Every modalias element in the file has to be a USB alias of this form; a modalias of any other
  // kind fails the test.
  for (std::sregex_iterator it(text.begin(), text.end(), anyModalias), end; it != end; ++it) {
    const std::string alias = (*it)[1];
    std::smatch m;
    // The d\* part matches any device release, and lower-case hex fails here.
    ASSERT_TRUE(std::regex_match(alias, m, usb)) << alias;
    ids.insert({std::stoul(m[1], nullptr, 16), std::stoul(m[2], nullptr, 16)});
  }
  EXPECT_EQ(ids, CodeIds());
}

}  // namespace
}  // namespace lumera
