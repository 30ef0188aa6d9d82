#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumera {

// What an IP-address entry shows: four octets of at most three digits, the
// octet that holds the caret, and the caret and the selection anchor in it
// (anchor == cursor when nothing is selected).
struct IpEntryState {
  std::array<std::string, 4> octets;
  int current = 0;
  int cursor = 0;
  int anchor = 0;

  bool operator==(const IpEntryState&) const = default;
};

// "a.b.c.d" with four numbers 0-255 (blanks around it and one trailing point
// are allowed); nothing for anything else.
std::optional<std::array<uint8_t, 4>> ParseDottedAddress(std::string_view text);

// The digits as the entry shows them once the caret has left the octet:
// without leading zeros ("01" -> "1", "000" -> "0"); "" stays "".
std::string NormalizeOctet(std::string_view digits);

// The value an octet stands for: 0 when empty, at most 255.
uint8_t OctetValue(std::string_view digits);

// How the entry takes keys, the way the standard platform IP control does:
// a third digit or a point moves on to the next octet and selects it, so that
// an address typed in one go lands where it belongs. Keys typed one after the
// other form a run; a run typed from a later octet that turns out to be a
// whole address (three points) is laid over all four octets from the first.
// The caller hands in what the entry shows before each key; a state that is
// not the one the last key left (a click, an edit of the octet's own) starts
// a new run.
class IpEntryTyping {
 public:
  // A typed character. Digits and '.' count; anything else is swallowed.
  IpEntryState Type(const IpEntryState& shown, char c);
  // Keys that cross octet boundaries; nothing when the key stays inside the
  // octet and is left to the octet's own editing. Home and End always go to
  // the first and the last octet.
  std::optional<IpEntryState> Backspace(const IpEntryState& shown);
  std::optional<IpEntryState> Left(const IpEntryState& shown);
  std::optional<IpEntryState> Right(const IpEntryState& shown);
  std::optional<IpEntryState> Home(const IpEntryState& shown);
  std::optional<IpEntryState> End(const IpEntryState& shown);
  // Pasted text fills all four octets when it is a dotted address; nothing
  // otherwise.
  std::optional<IpEntryState> Paste(const IpEntryState& shown, std::string_view text);
  // The caret was placed anew; the next key starts a new run.
  void EndRun() { inRun_ = false; }

 private:
  IpEntryState Finish(const IpEntryState& state);

  bool inRun_ = false;
  IpEntryState runStart_;
  IpEntryState last_;
  std::string typed_;
};

}  // namespace lumera
