#include "app/ip_entry_typing.h"

#include <algorithm>

namespace lumera {

namespace {

constexpr int kLastOctet = 3;
constexpr std::size_t kOctetDigits = 3;
// An address typed in one go is 15 keys, a few more with doubled points; a
// key held down must not make every further key replay an ever longer run.
constexpr std::size_t kMaxRun = 32;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int Size(const std::string& s) {
  return static_cast<int>(s.size());
}

int RawValue(std::string_view digits) {
  int value = 0;
  for (char c : digits)
    if (IsDigit(c)) value = std::min(value * 10 + (c - '0'), 1000);
  return value;
}

std::string& CurrentOctet(IpEntryState& s) {
  return s.octets[static_cast<std::size_t>(s.current)];
}

int SelectionStart(const IpEntryState& s) {
  return std::min(s.cursor, s.anchor);
}

int SelectionEnd(const IpEntryState& s) {
  return std::max(s.cursor, s.anchor);
}

bool HasSelection(const IpEntryState& s) {
  return s.cursor != s.anchor;
}

// Whatever the widgets report is brought into range before a rule reads it.
IpEntryState Sane(IpEntryState s) {
  for (std::string& o : s.octets) {
    o.erase(std::remove_if(o.begin(), o.end(), [](char c) { return !IsDigit(c); }), o.end());
    if (o.size() > kOctetDigits) o.resize(kOctetDigits);
  }
  s.current = std::clamp(s.current, 0, kLastOctet);
  const int size = Size(CurrentOctet(s));
  s.cursor = std::clamp(s.cursor, 0, size);
  s.anchor = std::clamp(s.anchor, 0, size);
  return s;
}

enum class Caret { AtStart, AtEnd, SelectAll };

// The caret leaves its octet, which drops its leading zeros, and enters
// another one.
void Enter(IpEntryState& s, int octet, Caret caret) {
  std::string& left = CurrentOctet(s);
  left = NormalizeOctet(left);
  s.current = octet;
  const int size = Size(CurrentOctet(s));
  s.anchor = caret == Caret::AtEnd ? size : 0;
  s.cursor = caret == Caret::AtStart ? 0 : size;
}

void TypeDigit(IpEntryState& s, char digit) {
  std::string& text = CurrentOctet(s);
  const int from = SelectionStart(s);
  const int to = SelectionEnd(s);
  if (from != to) {
    text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), 1, digit);
    s.cursor = from + 1;
  } else if (text.size() < kOctetDigits) {
    text.insert(static_cast<std::size_t>(s.cursor), 1, digit);
    ++s.cursor;
  } else if (s.cursor == Size(text) && s.current < kLastOctet) {
    // A full octet with the caret at its end: the digit starts the next one.
    Enter(s, s.current + 1, Caret::SelectAll);
    TypeDigit(s, digit);
    return;
  } else {
    return;
  }
  s.anchor = s.cursor;
  // The operator sees at once the value that will be used.
  if (RawValue(text) > 255) text = "255";
  if (text.size() == kOctetDigits && s.cursor == Size(text) && s.current < kLastOctet)
    Enter(s, s.current + 1, Caret::SelectAll);
}

// True when the point ends the address: typed in the last octet.
bool TypeDot(IpEntryState& s) {
  const std::string& text = CurrentOctet(s);
  const bool wholeSelected = SelectionStart(s) == 0 && SelectionEnd(s) == Size(text);
  // An empty octet, or one just entered (all of it selected), takes no point:
  // "10..0.0.5" and "127" + "." after the automatic move stay in step.
  if (wholeSelected) return false;
  if (s.current == kLastOctet) return true;
  Enter(s, s.current + 1, Caret::SelectAll);
  return false;
}

struct Replay {
  IpEntryState state;
  bool ended = false;
  std::size_t endedAt = 0;
};

// The keys of a run typed one after the other from a start state. After a
// point in the last octet the address is complete and further keys are
// dropped ("1.2.3.4.5" gives 1.2.3.4).
Replay Run(const IpEntryState& start, const std::string& keys) {
  Replay r{start};
  for (std::size_t i = 0; i < keys.size() && !r.ended; ++i) {
    if (keys[i] == '.') {
      if (TypeDot(r.state)) {
        r.ended = true;
        r.endedAt = i;
      }
    } else {
      TypeDigit(r.state, keys[i]);
    }
  }
  return r;
}

}  // namespace

std::optional<std::array<uint8_t, 4>> ParseDottedAddress(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  if (text.ends_with('.')) text.remove_suffix(1);
  std::array<uint8_t, 4> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty() || part.size() > kOctetDigits ||
        !std::all_of(part.begin(), part.end(), IsDigit))
      return std::nullopt;
    int value = 0;
    for (char c : part) value = value * 10 + (c - '0');
    if (value > 255) return std::nullopt;
    out[i] = static_cast<uint8_t>(value);
    const bool last = i + 1 == out.size();
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    if (!last) text.remove_prefix(dot + 1);
  }
  return out;
}

std::string NormalizeOctet(std::string_view digits) {
  if (digits.empty()) return {};
  return std::to_string(OctetValue(digits));
}

uint8_t OctetValue(std::string_view digits) {
  return static_cast<uint8_t>(std::min(RawValue(digits), 255));
}

IpEntryState IpEntryTyping::Type(const IpEntryState& shown, char c) {
  const IpEntryState now = Sane(shown);
  if (!inRun_ || now != last_) {
    runStart_ = now;
    typed_.clear();
    inRun_ = true;
  }
  if ((!IsDigit(c) && c != '.') || typed_.size() >= kMaxRun) {
    last_ = now;
    return now;
  }
  typed_ += c;
  Replay chosen = Run(runStart_, typed_);
  // Typed from a later octet, a whole address runs out of octets. Once it
  // has its three points, it is laid over the entry from the first octet.
  if (chosen.ended && std::count(typed_.begin(), typed_.end(), '.') >= 3) {
    IpEntryState fromFirst = runStart_;
    Enter(fromFirst, 0, Caret::SelectAll);
    Replay alternative = Run(fromFirst, typed_);
    if (!alternative.ended || alternative.endedAt > chosen.endedAt) chosen = alternative;
  }
  last_ = chosen.state;
  return last_;
}

IpEntryState IpEntryTyping::Finish(const IpEntryState& state) {
  inRun_ = false;
  last_ = state;
  return state;
}

std::optional<IpEntryState> IpEntryTyping::Backspace(const IpEntryState& shown) {
  IpEntryState s = Sane(shown);
  if (HasSelection(s) || s.cursor != 0 || s.current == 0) return std::nullopt;
  Enter(s, s.current - 1, Caret::AtEnd);
  std::string& text = CurrentOctet(s);
  if (!text.empty()) {
    text.pop_back();
    s.cursor = s.anchor = Size(text);
  }
  return Finish(s);
}

std::optional<IpEntryState> IpEntryTyping::Left(const IpEntryState& shown) {
  IpEntryState s = Sane(shown);
  if (HasSelection(s) || s.cursor != 0 || s.current == 0) return std::nullopt;
  Enter(s, s.current - 1, Caret::AtEnd);
  return Finish(s);
}

std::optional<IpEntryState> IpEntryTyping::Right(const IpEntryState& shown) {
  IpEntryState s = Sane(shown);
  if (HasSelection(s) || s.cursor != Size(CurrentOctet(s)) || s.current == kLastOctet)
    return std::nullopt;
  Enter(s, s.current + 1, Caret::AtStart);
  return Finish(s);
}

std::optional<IpEntryState> IpEntryTyping::Home(const IpEntryState& shown) {
  IpEntryState s = Sane(shown);
  Enter(s, 0, Caret::AtStart);
  return Finish(s);
}

std::optional<IpEntryState> IpEntryTyping::End(const IpEntryState& shown) {
  IpEntryState s = Sane(shown);
  Enter(s, kLastOctet, Caret::AtEnd);
  return Finish(s);
}

std::optional<IpEntryState> IpEntryTyping::Paste(const IpEntryState& shown, std::string_view text) {
  const auto address = ParseDottedAddress(text);
  if (!address) return std::nullopt;
  IpEntryState s = Sane(shown);
  for (std::size_t i = 0; i < s.octets.size(); ++i) s.octets[i] = std::to_string((*address)[i]);
  s.current = kLastOctet;
  s.cursor = s.anchor = Size(s.octets[kLastOctet]);
  return Finish(s);
}

}  // namespace lumera
