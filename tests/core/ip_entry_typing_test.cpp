#include "app/ip_entry_typing.h"

#include <gtest/gtest.h>

#include <string>

namespace lumera {
namespace {

IpEntryState Shown(const std::string& text, int octet, int cursor, int anchor) {
  IpEntryState s;
  std::size_t i = 0;
  std::size_t from = 0;
  for (; i < 4; ++i) {
    const std::size_t dot = text.find('.', from);
    s.octets[i] = text.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  s.current = octet;
  s.cursor = cursor;
  s.anchor = anchor;
  return s;
}

std::string Joined(const IpEntryState& s) {
  return s.octets[0] + "." + s.octets[1] + "." + s.octets[2] + "." + s.octets[3];
}

// Keys: digits and '.' are typed; '<' is Backspace, 'L'/'R' Left/Right,
// 'H'/'E' Home/End, 'P' pastes "10.20.30.40".
IpEntryState Press(IpEntryTyping& typing, IpEntryState s, const std::string& keys) {
  for (char k : keys) {
    switch (k) {
      case '<':
        s = typing.Backspace(s).value_or(s);
        break;
      case 'L':
        s = typing.Left(s).value_or(s);
        break;
      case 'R':
        s = typing.Right(s).value_or(s);
        break;
      case 'H':
        s = *typing.Home(s);
        break;
      case 'E':
        s = *typing.End(s);
        break;
      case 'P':
        s = typing.Paste(s, "10.20.30.40").value_or(s);
        break;
      default:
        s = typing.Type(s, k);
    }
  }
  return s;
}

TEST(IpEntryTyping, KeysLandWhereAnOperatorExpects) {
  const struct {
    const char* start;
    int octet, cursor, anchor;
    const char* keys;
    const char* shows;  // octets as shown, caret octet and position
    int octetAfter, cursorAfter;
  } cases[] = {
      // Select-all in octet 1, then the address in one go.
      {"192.168.0.100", 0, 3, 0, "127.0.0.1", "127.0.0.1", 3, 1},
      // From later octets, with the caret wherever the click put it.
      {"192.168.0.100", 2, 1, 1, "127.0.0.1", "127.0.0.1", 3, 1},
      {"192.168.0.100", 2, 0, 0, "127.0.0.1", "127.0.0.1", 3, 1},
      {"192.168.0.100", 1, 0, 3, "10.20.30.40", "10.20.30.40", 3, 2},
      {"192.168.0.100", 0, 3, 3, "127.0.0.1", "127.0.0.1", 3, 1},
      // A doubled point and a point after the automatic move are swallowed.
      {"0.0.0.0", 0, 1, 0, "10..0.0.5", "10.0.0.5", 3, 1},
      {"...", 0, 0, 0, "192.168.1.1", "192.168.1.1", 3, 1},
      {"...", 0, 0, 0, ".1", "1...", 0, 1},
      // Above 255 shows 255 at once; the extra part of an address is dropped.
      {"...", 0, 0, 0, "256", "255...", 1, 0},
      {"...", 0, 0, 0, "1.2.3.4.5", "1.2.3.4", 3, 1},
      {"1.2.3.4", 3, 1, 1, ".9", "1.2.3.4", 3, 1},
      // A part typed into a later octet stays there.
      {"192.168.0.100", 2, 0, 1, "5.6", "192.168.5.6", 3, 1},
      {"192.168.0.100", 2, 0, 1, "5.6.", "192.168.5.6", 3, 1},
      // Leading zeros go when the caret leaves the octet.
      {"...", 0, 0, 0, "01.2", "1.2..", 1, 1},
      {"...", 0, 0, 0, "01", "01...", 0, 2},
      // A full octet sends a further digit on; a full last octet takes none.
      {"192.168.0.100", 0, 3, 3, "7", "192.7.0.100", 1, 1},
      {"192.168.0.100", 3, 3, 3, "7", "192.168.0.100", 3, 3},
      {"192.168.0.100", 1, 1, 1, "7", "192.168.0.100", 1, 1},
      // Backspace at the start of an octet deletes at the end of the one before.
      {"192.168.0.100", 1, 0, 0, "<", "19.168.0.100", 0, 2},
      {"192..0.100", 2, 0, 0, "<", "192..0.100", 1, 0},
      {"192.168.0.100", 0, 0, 0, "<", "192.168.0.100", 0, 0},
      // Left and Right cross at the edges; Home and End go to the ends.
      {"192.168.0.100", 1, 0, 0, "L", "192.168.0.100", 0, 3},
      {"192.168.0.100", 1, 3, 3, "R", "192.168.0.100", 2, 0},
      {"192.168.0.100", 3, 3, 3, "R", "192.168.0.100", 3, 3},
      {"012.168.0.100", 0, 3, 3, "R", "12.168.0.100", 1, 0},
      {"192.168.0.100", 2, 1, 1, "H", "192.168.0.100", 0, 0},
      {"192.168.0.100", 1, 1, 1, "E", "192.168.0.100", 3, 3},
      // A paste fills all four; after it, typing starts afresh.
      {"192.168.0.100", 1, 1, 1, "P", "10.20.30.40", 3, 2},
      // Letters are swallowed.
      {"192.168.0.100", 0, 3, 0, "a1b", "1.168.0.100", 0, 1},
  };
  for (const auto& c : cases) {
    IpEntryTyping typing;
    const IpEntryState s = Press(typing, Shown(c.start, c.octet, c.cursor, c.anchor), c.keys);
    const std::string trace = std::string(c.start) + " @" + std::to_string(c.octet) + ":" +
                              std::to_string(c.cursor) + " <- " + c.keys;
    EXPECT_EQ(Joined(s), c.shows) << trace;
    EXPECT_EQ(s.current, c.octetAfter) << trace;
    EXPECT_EQ(s.cursor, c.cursorAfter) << trace;
  }
}

TEST(IpEntryTyping, ARunEndsWhenTheEntryChangesUnderIt) {
  IpEntryTyping typing;
  // "1.2.3.4" ends the address; a click back into octet 2 starts anew.
  IpEntryState s = Press(typing, Shown("...", 0, 0, 0), "1.2.3.4.");
  s.current = 1;
  s.cursor = 0;
  s.anchor = 1;
  s = Press(typing, s, "9");
  EXPECT_EQ(Joined(s), "1.9.3.4");
  // The same without a change: the address is complete, the key is dropped.
  s = Press(typing, Shown("...", 0, 0, 0), "1.2.3.4.");
  s = Press(typing, s, "9");
  EXPECT_EQ(Joined(s), "1.2.3.4");
  // A click that leaves the caret where it was starts anew as well.
  typing.EndRun();
  s = Press(typing, s, "9");
  EXPECT_EQ(Joined(s), "1.2.3.49");
}

TEST(IpEntryTyping, AHeldKeyNeverGrowsTheRunWithoutBound) {
  IpEntryTyping typing;
  IpEntryState s = Shown("...", 0, 0, 0);
  for (int i = 0; i < 5000; ++i) s = typing.Type(s, i % 2 ? '.' : '7');
  EXPECT_EQ(Joined(s), "7.7.7.7");
}

TEST(IpEntryTyping, WhatTheWidgetsReportIsBroughtIntoRange) {
  IpEntryTyping typing;
  IpEntryState wild;
  wild.octets = {"12x", "99999", "", "4"};
  wild.current = 9;
  wild.cursor = -4;
  wild.anchor = 77;
  const IpEntryState s = typing.Type(wild, '5');
  EXPECT_EQ(Joined(s), "12.999..5");
  EXPECT_EQ(s.current, 3);
}

TEST(IpEntryTyping, DottedAddressesParseStrictly) {
  const struct {
    const char* text;
    bool ok;
    std::array<uint8_t, 4> octets;
  } cases[] = {
      {"10.20.30.40", true, {10, 20, 30, 40}},
      {"  192.168.000.1.\n", true, {192, 168, 0, 1}},
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"256.1.1.1", false, {}},
      {"1.2.3", false, {}},
      {"1.2.3.4.5", false, {}},
      {"1..2.3", false, {}},
      {"1.2.3.4..", false, {}},
      {"hello", false, {}},
      {"1.2.3.-4", false, {}},
      {"1.2.3.1000", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseDottedAddress(c.text);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
    if (parsed) {
      EXPECT_EQ(*parsed, c.octets) << c.text;
    }
  }
  EXPECT_EQ(NormalizeOctet("007"), "7");
  EXPECT_EQ(NormalizeOctet("000"), "0");
  EXPECT_EQ(NormalizeOctet(""), "");
  EXPECT_EQ(OctetValue("999"), 255);
  EXPECT_EQ(OctetValue(""), 0);
}

}  // namespace
}  // namespace lumera
