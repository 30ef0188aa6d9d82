#include "warp/form_shortcut.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QSlider>
#include <QToolButton>

#include "app/scroll_bar.h"
#include "dialogs/wait_form.h"
#include "pages/picture_page.h"
#include "warp_fixture.h"

namespace lumera {
namespace {

using test::At;
using test::kTcp;
using test::Request;

// Counts the presses of one key that reach a widget (the test's key clicks
// press the modifier keys first, as a keyboard does).
class KeyProbe : public QObject {
 public:
  KeyProbe(QWidget* w, int key) : w_(w), key_(key) { w->installEventFilter(this); }
  ~KeyProbe() override { w_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key_) ++presses;
    return false;
  }
  int presses = 0;

 private:
  QWidget* w_;
  int key_;
};

class ShortcutTest : public test::WarpFixture {
 protected:
  // Presses a key on the focused control of the page shown, as the operator
  // does; true when the key reached the control.
  bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = form->PCMain()->currentIndex() == kPageWarpAdjust
                          ? static_cast<QWidget*>(page->CBPatternSel1())
                          : static_cast<QWidget*>(Picture()->ScrollBar(PicturePage::kBri));
    target->setFocus();
    KeyProbe probe(target, key);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    return probe.presses > 0;
  }
  PicturePage* Picture() { return dynamic_cast<PicturePage*>(form->PageHandler(kPagePicture)); }
  void OnPicture() {
    form->PCMain()->setCurrentIndex(kPagePicture);
    AnswerAll();
    Clear();
  }
  // The page in a mode, connected, its exchange done.
  void InMode(uint8_t mode, uint8_t flag = 0) {
    Mode() = mode;
    CornerFlag() = flag;
    ShowPage();
  }
  static constexpr auto kCtrl = Qt::ControlModifier;
  static constexpr auto kAlt = Qt::AltModifier;
  static constexpr auto kShift = Qt::ShiftModifier;
  static constexpr auto kPad = Qt::KeypadModifier;
};

TEST_F(ShortcutTest, WindowKeysWorkOnEveryPage) {
  Connect();
  OnPicture();
  // Ctrl+Alt+2 from another page: the window's button and its switch.
  EXPECT_FALSE(Press(Qt::Key_2, kCtrl | kAlt));
  EXPECT_TRUE(form->WindowButton(1)->isChecked());
  EXPECT_EQ(S().SelectedWindow, 1);
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(Frame(0), Bytes(Request(0x6050).U8(8, 1)));
  AnswerAll();
  Clear();

  // A two-window box has no window 3: the key is swallowed all the same.
  S().WindowCount = 2;
  EXPECT_FALSE(Press(Qt::Key_3, kCtrl | kAlt));
  EXPECT_EQ(S().SelectedWindow, 1);
  EXPECT_TRUE(link.frames.empty());
  // Meta is no modifier of ours; the keypad's digits are no window keys.
  EXPECT_FALSE(Press(Qt::Key_1, kCtrl | kAlt | Qt::MetaModifier));
  EXPECT_EQ(S().SelectedWindow, 0);
  AnswerAll();
  Clear();
  EXPECT_TRUE(Press(Qt::Key_2, kCtrl | kAlt | kPad));
  EXPECT_TRUE(Press(Qt::Key_2, kCtrl | kAlt | kShift));
  EXPECT_EQ(S().SelectedWindow, 0);

  // Before a connect there are no windows: swallowed, nothing happens.
  S().WindowCount = 0;
  EXPECT_FALSE(Press(Qt::Key_1, kCtrl | kAlt));
  EXPECT_TRUE(link.frames.empty());

  // Ctrl+Alt+5 is no shortcut, on the Warp Adjust page either.
  S().WindowCount = 4;
  ShowPage();
  EXPECT_TRUE(Press(Qt::Key_5, kCtrl | kAlt));
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(ShortcutTest, ArrowsMoveTheCursorThePointOrTheRawGridValue) {
  Connect();
  InMode(5);
  Cursor() = At(2, 2);
  SetPoint(S().Image.WarpGrid.Entry(0), 36, {600, 600});
  S().Tools[0].AdjustStep = 8;
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    Request sent;
  } cases[] = {
      {Qt::Key_Left, kShift | kCtrl, Request(0x62A3).U8(8, 0xA1).U8(9, kTcp).U16(10, 592)},
      {Qt::Key_Left, kShift, Request(0x62A3).U8(8, 0xA1).U8(9, kTcp).U16(10, 591)},
      {Qt::Key_Down, Qt::NoModifier, Request(0x62A4).U8(8, 0xA2).U8(9, kTcp).U16(10, 608)},
      {Qt::Key_Up, kPad, Request(0x62A4).U8(8, 0xA2).U8(9, kTcp).U16(10, 600)},
      {Qt::Key_Right, kAlt, Request(0x62A3).U8(8, 0xA1).U8(9, kTcp).U16(10, 599)},
      {Qt::Key_Right, kCtrl, Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 2 * 17 + 3)},
      {Qt::Key_Up, kCtrl | kPad, Request(0x6200).U8(8, 0xA0).U8(9, kTcp).U16(10, 1 * 17 + 3)},
  };
  for (const auto& c : cases) {
    Clear();
    EXPECT_FALSE(Press(c.key, c.modifiers)) << c.key;
    ASSERT_EQ(link.frames.size(), 1u) << c.key;
    EXPECT_EQ(Frame(0), Bytes(c.sent)) << c.key << " " << c.modifiers;
    AnswerOne([&](std::vector<uint8_t>& r) {
      std::copy(c.sent.bytes.begin() + 10, c.sent.bytes.begin() + 12, r.begin() + 8);
    });
    EXPECT_FALSE(page->FineStep());
  }

  // Raw Grid: Ctrl walks the cell; other arrows step a bar and send its value
  // even when the bar stands at its end.
  Click("BtnGrid");
  AnswerAll();
  Cell() = {4, 4};
  Clear();
  EXPECT_FALSE(Press(Qt::Key_Left, kCtrl));
  EXPECT_EQ(Frame(0), Bytes(Request(0x6200).U8(8, 0xB4).U8(9, kTcp).U8(10, 3).U8(11, 4)));
  AnswerAll();
  // The read that follows each adjust puts the bar on the box's value.
  for (int start : {99, 100}) {
    page->SBGridX()->setValue(start);
    Clear();
    EXPECT_FALSE(Press(Qt::Key_Right));
    EXPECT_EQ(Frame(0), Bytes(Request(0x6202).U8(8, 0xB5).U8(9, kTcp).U8(10, 1).U8(11, 100)));
    EXPECT_EQ(form->findChild<QLabel*>("STGridXVal")->text(), "50");
    AnswerAll();
  }
  page->SBGridY()->setValue(50);
  Clear();
  EXPECT_FALSE(Press(Qt::Key_Up, kShift));
  EXPECT_EQ(Frame(0), Bytes(Request(0x6202).U8(8, 0xB5).U8(9, kTcp).U8(10, 0).U8(11, 49)));
}

TEST_F(ShortcutTest, LettersCyclePatternModeAndAdjustAndReset) {
  Connect();
  InMode(2);
  // P: the next pattern, after "Transparent" back to "Off"; with Ctrl "Off".
  S().Tools[0].PatternIndex = 5;
  for (auto [modifiers, index, code] : {std::tuple{Qt::KeyboardModifiers{}, 6, 0x0F},
                                        {Qt::KeyboardModifiers{kShift}, 0, 0x00},
                                        {Qt::KeyboardModifiers{}, 1, 0x07},
                                        {kCtrl | kAlt, 0, 0x00}}) {
    Clear();
    EXPECT_FALSE(Press(Qt::Key_P, modifiers));
    EXPECT_EQ(S().Tools[0].PatternIndex, index);
    EXPECT_EQ(page->CBPatternSel1()->currentIndex(), index);
    ASSERT_EQ(link.frames.size(), 1u);
    EXPECT_EQ(Frame(0), Bytes(Request(0x6201).U8(8, 0xA5).U8(9, static_cast<uint8_t>(code))));
    AnswerAll();
  }

  // L: Point, H line, V line, Point; only in a grid mode.
  for (auto* next : {page->RBHLine(), page->RBVLine(), page->RBPoint()}) {
    EXPECT_FALSE(Press(Qt::Key_L));
    EXPECT_TRUE(next->isChecked());
  }

  // M: the next mode; 2x2 goes to 3x3 whatever the code says.
  const struct {
    uint8_t mode, flag;
    const char* sent;
  } modes[] = {{2, 0, "s00WPM+003\r\n"}, {3, 0, "s00WPM+004\r\n"}, {4, 0, "s00WPM+005\r\n"},
               {5, 0, "s00WPM+007\r\n"}, {2, 1, "s00WPM+002\r\n"}, {5, 1, "s00WPM+002\r\n"}};
  for (const auto& m : modes) {
    InMode(m.mode, m.flag);
    EXPECT_FALSE(Press(Qt::Key_M));
    ASSERT_FALSE(link.frames.empty());
    EXPECT_EQ(link.Command(0), m.sent) << int(m.mode) << "/" << int(m.flag);
    AnswerAll();
  }
  InMode(7);
  EXPECT_FALSE(Press(Qt::Key_M));
  EXPECT_EQ(link.Code(0), FrameCode::WarpCornerY) << "WALL goes to 2x2";
  AnswerAll();
  EXPECT_EQ(CornerFlag(), 1);

  // L in 2x2 and WALL reaches the control.
  EXPECT_TRUE(Press(Qt::Key_L));
  InMode(7);
  EXPECT_TRUE(Press(Qt::Key_L));
  EXPECT_TRUE(page->RBPoint()->isChecked());

  // R: the warp reset of the mode.
  Clear();
  EXPECT_FALSE(Press(Qt::Key_R, kShift));
  EXPECT_EQ(Frame(0)[12], 0xB2);
  EXPECT_EQ(Frame(0)[14], 2);
  AnswerAll();
  // Any other key reaches the control.
  EXPECT_TRUE(Press(Qt::Key_A));
}

TEST_F(ShortcutTest, KeysWaitForTheReplyOnEveryPageAndOtherPagesKeepTheirs) {
  Connect();
  InMode(5);
  Press(Qt::Key_Right);  // a move; its answer is awaited
  Clear();
  for (int key : {int(Qt::Key_Right), int(Qt::Key_P), int(Qt::Key_M), int(Qt::Key_A)})
    EXPECT_FALSE(Press(key)) << key;
  EXPECT_FALSE(Press(Qt::Key_2, kCtrl | kAlt));
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().SelectedWindow, 0);

  form->PCMain()->setCurrentIndex(kPagePicture);
  S().ConversationStep = 2021;
  EXPECT_FALSE(Press(Qt::Key_Right)) << "swallowed on the Picture page too";
  S().ConversationStep = 0;
  TScrollBarEx* brightness = Picture()->ScrollBar(PicturePage::kBri);
  const int before = brightness->value();
  Clear();
  EXPECT_TRUE(Press(Qt::Key_Right));
  EXPECT_EQ(brightness->value(), before + 1) << "the bar has its arrows";
  EXPECT_TRUE(Press(Qt::Key_P));
  EXPECT_TRUE(Press(Qt::Key_Left, kCtrl));
  for (const auto& f : link.frames) EXPECT_EQ(ReadU32(f.data() + 4), FrameCode::SendCommand);
}

// The wait dialog is a window of its own: its hidden key sequence works while
// the main window's keys wait for the reply.
TEST_F(ShortcutTest, DialogKeysAreTheirOwn) {
  Connect();
  form->ShowWaitDialog(4000);
  S().ConversationStep = 2038;
  TWaitForm* wait = form->WaitForm();
  for (int key = 0; key < 8; ++key) {
    const int digit = QStringLiteral("40318826").at(key).digitValue();
    QTest::keyClick(wait, static_cast<Qt::Key>(Qt::Key_0 + digit), kCtrl | kAlt | kPad);
  }
  EXPECT_TRUE(form->STFlag()->isVisibleTo(form.get()));
  form->CloseWaitDialog();
}

}  // namespace
}  // namespace lumera
