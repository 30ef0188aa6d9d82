/*
 * Builds four edge rows and a cross of four shift arrows inside a given group box; each row has a
 * caption, a bar, an edit box and a hidden read-out. Every control's signals are routed to the
 * handlers by edge. The bars hold the working copy: edits move them, and BarChange keeps the texts
 * in step. A commit writes all four bar positions through hooks_.positions and then calls
 * hooks_.send. A commit happens at the end of a bar move, on Enter, on a double click or on an
 * arrow step, and only while no exchange runs and hooks_.signalPresent holds; otherwise a bar edit
 * is undone by Load.
 */
#include "pages/overlap_editor.h"

#include <QGroupBox>
#include <QLabel>

#include "app/main_form.h"
#include "app/message_boxes.h"
#include "app/overlap_line_edit.h"
#include "app/scroll_bar.h"
#include "dialogs/bit_btn_ez.h"
#include "pages/exchange_guard.h"
#include "pages/overlap_rules.h"

namespace lumera {

namespace {

constexpr const char* kEdgeLabels[4] = {"Left", "Right", "Top", "Bottom"};
constexpr int kRowTop = 24;
constexpr int kRowPitch = 34;
constexpr int kArrowPitch = TBitBtnEZ::kSize + 4;
constexpr int kEditWidth = 64;
// The cross of arrows at the right: three buttons wide.
constexpr int kArrowsWidth = 2 * kArrowPitch + TBitBtnEZ::kSize;

QString EdgeText(int position) {
  return QString::fromStdString(OverlapText(position));
}

}  // namespace

OverlapEditor::OverlapEditor(TMainForm& form, QGroupBox* group, const Names& names, Hooks hooks)
    : form_(form), hooks_(std::move(hooks)) {
  // The rows take the group's width: caption, bar, edit box, then the arrows.
  const int arrowsX = group->width() - 16 - kArrowsWidth;
  const int editX = arrowsX - 24 - kEditWidth;
  const int barX = 72;
  const int barWidth = editX - 8 - barX;
  for (int i = 0; i < 4; ++i) {
    const std::size_t k = Index(i);
    const QString label = QString::fromLatin1(kEdgeLabels[i]);
    const int y = kRowTop + kRowPitch * i;
    auto* caption = new QLabel(label, group);
    // The caption's name is the bar's name with its first two characters replaced by LB, so a bar
    // named SBxyz gets LBxyz.
    caption->setObjectName(QStringLiteral("LB") + QString::fromLatin1(names.bars[k] + 2));
    caption->setGeometry(12, y, barX - 16, 20);

    auto* bar = new TScrollBarEx(Qt::Horizontal, group);
    bar->setObjectName(QString::fromLatin1(names.bars[k]));
    bar->setProperty("Tag", i);
    // Positions run from 0 to 3600 with 1800 in the middle, which the edit box shows as 0.
    bar->setRange(0, kOverlapMaximum);
    bar->setPageStep(100);
    bar->setValue(kOverlapCentre);
    bar->setGeometry(barX, y + 1, barWidth, 18);
    bar->setAccessibleName(label);
    caption->setBuddy(bar);

    auto* edit = new TOverlapLineEdit(group);
    edit->setObjectName(QString::fromLatin1(names.edits[k]));
    edit->setProperty("Tag", i);
    edit->setText(QStringLiteral("0"));
    edit->setGeometry(editX, y - 1, kEditWidth, 22);
    edit->setAccessibleName(label + QStringLiteral(" value"));

    auto* readout = new QLabel(QStringLiteral("0"), group);
    readout->setObjectName(QString::fromLatin1(names.readouts[k]));
    readout->setAccessibleName(label + QStringLiteral(" overlap"));
    readout->setGeometry(editX + kEditWidth + 4, y, 16, 20);
    // The read-out is never shown, but BarChange still keeps its text in step with the bar.
    readout->setEnabled(false);
    readout->hide();

    bars_[k] = bar;
    edits_[k] = edit;
    readouts_[k] = readout;
    // Change only updates the texts; Scroll reaches Adjust, which commits when a move ends.
    QObject::connect(bar, &TScrollBarEx::Change, &context_, [this, i](int p) { BarChange(i, p); });
    QObject::connect(bar, &TScrollBarEx::Scroll, &context_, [this, i](int c) { Adjust(i, c); });
    QObject::connect(edit, &TOverlapLineEdit::StepKey, &context_,
                     [this, i](int step) { EditKeyDown(i, step); });
    QObject::connect(edit, &TOverlapLineEdit::EnterKey, &context_, [this, i] { EditKeyPress(i); });
    QObject::connect(edit, &TOverlapLineEdit::DoubleClick, &context_,
                     [this, i] { EditDblClick(i); });
  }

  // Left and right shift the left/right pair, up and down the top/bottom
  // pair.
  const int middle = kRowTop + (3 * kRowPitch) / 2 - TBitBtnEZ::kSize / 2 + 10;
  // dx and dy count arrow pitches from the cross's left column and middle row: left is at column
  // 0, right at column 2, and up and down are in column 1, one pitch above and below. A tag of 1
  // means forward.
  const struct {
    TBitBtnEZ::Direction direction;
    const char* label;
    int dx, dy, tag;
  } arrows[4] = {
      {TBitBtnEZ::Direction::Left, "Shift left", 0, 0, 0},
      {TBitBtnEZ::Direction::Right, "Shift right", 2, 0, 1},
      {TBitBtnEZ::Direction::Up, "Shift up", 1, -1, 0},
      {TBitBtnEZ::Direction::Down, "Shift down", 1, 1, 1},
  };
  for (int a = 0; a < 4; ++a) {
    const auto& def = arrows[a];
    auto* b = new TBitBtnEZ(def.direction, QString::fromLatin1(def.label), group);
    b->setObjectName(QString::fromLatin1(names.arrows[Index(a)]));
    b->setProperty("Tag", def.tag);
    b->move(arrowsX + def.dx * kArrowPitch, middle + def.dy * kArrowPitch);
    arrows_[Index(a)] = b;
    // The arrows table follows the Arrow enum's order, so the loop index tells left/right from
    // up/down.
    const bool leftRight = a == kArrowLeft || a == kArrowRight;
    QObject::connect(b, &TBitBtnEZ::clicked, &context_, [this, leftRight, tag = def.tag] {
      if (leftRight)
        ShiftLR(tag);
      else
        ShiftUD(tag);
    });
  }
}

bool OverlapEditor::Blocked() const {
  return ExchangeRunning(form_.Session());
}

// Reads four little-endian words, two bytes apart, in the order left, right, top, bottom.
void OverlapEditor::Load() {
  const uint8_t* stored = hooks_.positions();
  for (std::size_t i = 0; i < 4; ++i) {
    const int position = ReadU16(stored + 2 * i);
    bars_[i]->setValue(position);
    // A position the bar cannot hold is shown where the bar ends, and the
    // text must say what the bar says.
    BarChange(static_cast<int>(i), bars_[i]->value());
  }
}

void OverlapEditor::SetEditingEnabled(bool enabled) {
  for (std::size_t i = 0; i < 4; ++i) {
    bars_[i]->setEnabled(enabled);
    edits_[i]->setEnabled(enabled);
  }
}

void OverlapEditor::ShowArrows(bool shown) {
  for (TBitBtnEZ* b : arrows_) {
    b->setVisible(shown);
    b->setEnabled(shown);
  }
}

void OverlapEditor::BarChange(int edge, int position) {
  const QString text = EdgeText(position);
  readouts_[Index(edge)]->setText(text);
  edits_[Index(edge)]->setText(text);
}

// All four positions are written back together, so committing one edge also commits what the other
// bars show.
void OverlapEditor::StoreBars() {
  uint8_t* stored = hooks_.positions();
  for (std::size_t i = 0; i < 4; ++i)
    WriteU16(stored + 2 * i, static_cast<uint16_t>(bars_[i]->value()));
}

void OverlapEditor::Adjust(int edge, int code) {
  (void)edge;  // all four edges travel together
  // Intermediate scroll codes only move the bar; the edit counts only when the move ends.
  if (code != TScrollBarEx::kScrollEnd) return;
  if (!Blocked() && hooks_.signalPresent()) {
    StoreBars();
    hooks_.send();
    return;
  }
  // When blocked or without a signal, the bars and texts go back to the stored positions, undoing
  // the edit on screen.
  Load();
}

void OverlapEditor::EditKeyDown(int edge, int step) {
  TScrollBarEx* bar = bars_[Index(edge)];
  // Only moves the bar, which keeps to its range; nothing is committed until Enter or a scroll
  // end.
  bar->setValue(bar->value() + step);
}

void OverlapEditor::EditKeyPress(int edge) {
  // A typed value of -250 puts the bar at 1550. Text that does not parse leaves both the bar and
  // the image untouched.
  const std::optional<int> v = ParseOverlapText(edits_[Index(edge)]->text().toStdString());
  if (!v) {
    form_.Messages().Info(QStringLiteral("Please enter valid value(-1800~1800) !!"));
    return;
  }
  bars_[Index(edge)]->setValue(*v + kOverlapCentre);
  BarChange(edge, bars_[Index(edge)]->value());
  Adjust(edge, TScrollBarEx::kScrollEnd);
}

void OverlapEditor::EditDblClick(int edge) {
  // Resets the bar to the centre, shown as 0, and commits it the same way Enter does.
  bars_[Index(edge)]->setValue(kOverlapCentre);
  BarChange(edge, kOverlapCentre);
  Adjust(edge, TScrollBarEx::kScrollEnd);
}

void OverlapEditor::ShiftLR(int tag) {
  Shift(kLeft, kRight, tag == 1);
}

void OverlapEditor::ShiftUD(int tag) {
  Shift(kTop, kBottom, tag == 1);
}

void OverlapEditor::Shift(int first, int second, bool forward) {
  if (Blocked()) return;
  // Starts from the stored positions, not the bars, so a shift applies to what the image holds.
  const uint8_t* stored = hooks_.positions();
  const std::optional<OverlapPair> moved = OverlapShift(
      ReadU16(stored + 2 * Index(first)), ReadU16(stored + 2 * Index(second)), forward);
  // Nothing changes when either edge would leave the range or stay where it is.
  if (!moved) return;
  bars_[Index(first)]->setValue(moved->first);
  bars_[Index(second)]->setValue(moved->second);
  // Without a signal the box would not take it: the bars show the move until
  // the next load, and nothing is kept.
  if (!hooks_.signalPresent()) return;
  StoreBars();
  hooks_.send();
}

}  // namespace lumera
