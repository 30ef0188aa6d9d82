#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;

namespace lumera {

class TBitBtnEZ;
class TMainForm;
class TOverlapLineEdit;
class TScrollBarEx;

// The four edge overlaps of one picture, as a bar, an edit box and a hidden
// read-out per edge plus four shift arrows. The Video Wall page edits the
// main picture with it and the Sub Win page the chosen sub window; they
// differ only in where the positions live, which signal must be present and
// which frame carries them. The four edges always reach the box together,
// and only while the picture has a signal; without one every edit is undone
// on screen.
class OverlapEditor {
 public:
  enum Edge { kLeft, kRight, kTop, kBottom };
  enum Arrow { kArrowLeft, kArrowRight, kArrowUp, kArrowDown };

  struct Names {
    std::array<const char*, 4> bars;
    std::array<const char*, 4> edits;
    std::array<const char*, 4> readouts;
    std::array<const char*, 4> arrows;  // left, right, up, down
  };
  struct Hooks {
    std::function<bool()> signalPresent;
    // The four little-endian positions in the image.
    std::function<uint8_t*()> positions;
    // Sends the overlap write of the stored positions.
    std::function<void()> send;
  };

  OverlapEditor(TMainForm& form, QGroupBox* group, const Names& names, Hooks hooks);

  // The bars from the image; edit boxes and read-outs follow.
  void Load();
  void SetEditingEnabled(bool enabled);
  void ShowArrows(bool shown);

  // The handlers, by edge (the controls' Tag).
  void BarChange(int edge, int position);
  // The scroll event of all four bars (OverLapAdjust, PIPOverlapAdjust).
  void Adjust(int edge, int code);
  void EditKeyDown(int edge, int step);
  void EditKeyPress(int edge);  // Enter
  void EditDblClick(int edge);
  // Tag 1 moves forward (right, down), Tag 0 back.
  void ShiftLR(int tag);
  void ShiftUD(int tag);

  TScrollBarEx* Bar(int edge) const { return bars_[Index(edge)]; }
  TOverlapLineEdit* Edit(int edge) const { return edits_[Index(edge)]; }
  QLabel* Readout(int edge) const { return readouts_[Index(edge)]; }
  TBitBtnEZ* ArrowButton(int arrow) const { return arrows_[Index(arrow)]; }

 private:
  static std::size_t Index(int i) { return static_cast<std::size_t>(i & 3); }
  void Shift(int first, int second, bool forward);
  void StoreBars();
  bool Blocked() const;

  TMainForm& form_;
  Hooks hooks_;
  QObject context_;
  std::array<TScrollBarEx*, 4> bars_{};
  std::array<TOverlapLineEdit*, 4> edits_{};
  std::array<QLabel*, 4> readouts_{};
  std::array<TBitBtnEZ*, 4> arrows_{};
};

}  // namespace lumera
