/*
 * Pure rules behind the overlap editor: converting between a stored position and its shown value,
 * the two-edge shift, the scaled source height, and the byte layout of the overlap and sub-window
 * colour register writes.
 */
#include "pages/overlap_rules.h"

#include "link/frame_codes.h"

namespace lumera {

// Position 2050 shows as "250", and 1800 as "0".
std::string OverlapText(int position) {
  return std::to_string(position - kOverlapCentre);
}

std::optional<int> ParseOverlapText(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // An empty text, or a sign with no digits, is no value; "+250" gives 250 and " -1800 " gives
  // -1800.
  if (text.empty()) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Past the range already: no need to read on (and no overflow).
    if (v > kOverlapCentre) return std::nullopt;
  }
  return negative ? -v : v;
}

std::optional<OverlapPair> OverlapShift(int first, int second, bool forward) {
  int a = first;
  if (forward && first + 1 <= kOverlapMaximum) a = first + 1;
  if (!forward && first - 1 >= 0) a = first - 1;
  // The second edge absorbs the change: a first and second of 1800 each, shifted forward, give
  // 1801 and 1799.
  const int b = first + second - a;
  if (a == first || b == second || a > kOverlapMaximum || b < 0 || b > kOverlapMaximum)
    return std::nullopt;
  return OverlapPair{static_cast<uint16_t>(a), static_cast<uint16_t>(b)};
}

int SourceHeight(int height, bool interlaced, uint8_t orientation) {
  // 540 interlaced lines with a nonzero orientation count as 1080.
  return orientation != 0 && interlaced ? 2 * height : height;
}

std::string ResolutionText(int width, int height, bool interlaced, uint8_t orientation) {
  return std::to_string(width) + "x" +
         std::to_string(SourceHeight(height, interlaced, orientation));
}

void FillOverlapWrite(FrameBuffer& tx, const OverlapWrite& write) {
  ClearBuffer(tx);
  FrameRef f(tx);
  f.SetCode(FrameCode::RegisterWrite);
  f.SetU8(8, write.window);
  f.SetU8(9, 14);  // bytes from 12 on
  f.SetU8(10, 1);
  f.SetU8(11, 0);
  f.SetU8(12, kOverlapRegister);
  f.SetU8(13, write.picture);
  f.SetU16(14, write.word14);
  f.SetU16(16, write.word16);
  // The four positions fill bytes 18 to 25, after the window, count, two fixed bytes, register,
  // picture and the two words.
  for (std::size_t i = 0; i < 4; ++i) f.SetU16(18 + 2 * i, write.positions[i]);
}

void FillSubColourWrite(FrameBuffer& tx, uint8_t window, uint8_t colour, uint8_t subWindow,
                        uint8_t value) {
  ClearBuffer(tx);
  FrameRef f(tx);
  f.SetCode(FrameCode::RegisterWrite);
  f.SetU8(8, window);
  // Four bytes from byte 12 on: register, colour, sub window and value.
  f.SetU8(9, 4);
  f.SetU8(10, 1);
  f.SetU8(11, 0);
  f.SetU8(12, kSubColourRegister);
  f.SetU8(13, colour);
  f.SetU8(14, subWindow);
  f.SetU8(15, value);
}

}  // namespace lumera
