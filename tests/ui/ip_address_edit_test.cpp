/*
 * Drives TIpAddressEdit, the four-octet address entry, with real key and mouse events, as an
 * operator would. The tests cover typing, pasting, moving the caret, clamping, tab order, the
 * disabled look, accessible names, the TextEdited signal and SetText parsing. The fixture places
 * the entry between two line edits in an active window. Place puts the caret in an octet, and
 * Press sends each key to whatever holds the focus at that moment, so keys follow the focus as it
 * jumps between octets. Table cases check the octets both while the caret is inside (Visible) and
 * after the focus leaves (Text), where what is shown must equal what is read.
 */
#include "app/ip_address_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace lumera {
namespace {

// A window with a control before and after the entry, as in the real
// window's groups, driven by key and mouse events through the focus.
class IpAddressEditTest : public ::testing::Test {
 protected:
  // The fixed size gives each octet enough width for clicks near its edges. The window must be
  // active before any test starts, because focusWidget and Tab only follow key events in the
  // active window, and the ASSERT stops the test otherwise.
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    before = new QLineEdit(window.get());
    before->setObjectName("Before");
    edit = new TIpAddressEdit(window.get());
    edit->setFixedSize(220, 24);
    edit->SetAccessibleLabel("Box IP address");
    edit->SetText("192.168.0.100");
    after = new QLineEdit(window.get());
    after->setObjectName("After");
    layout->addWidget(before);
    layout->addWidget(edit);
    layout->addWidget(after);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // The clipboard is emptied so that text pasted in one test cannot reach the next.
  void TearDown() override { QApplication::clipboard()->clear(); }

  QLineEdit* Octet(int i) { return edit->Octet(i); }
  // Visible reads the raw octet boxes, so it can show states that Text never returns, such as an
  // empty octet "192.168..100" or "01".
  std::string Visible() {
    QStringList parts;
    for (int i = 0; i < 4; ++i) parts << Octet(i)->text();
    return parts.join('.').toStdString();
  }
  // Where the operator puts the caret before typing.
  void Place(const std::string& where) {
    // The last character is the octet number 1 to 4, turned into an index 0 to 3; for example,
    // "select-all 3" gives 2. Only a single digit is read.
    const int octet = where.back() - '1';
    QLineEdit* o = Octet(octet);
    const QPoint middle = o->rect().center();
    // "tab" ignores the octet number: it tabs in from the control before, which lands on the first
    // octet.
    if (where.starts_with("tab")) {
      before->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else if (where.starts_with("select")) {
      QTest::mouseClick(o, Qt::LeftButton, {}, middle);
      QTest::keyClick(o, Qt::Key_A, Qt::ControlModifier);
    } else if (where.starts_with("end")) {
      // Clicking 2 pixels from the right edge puts the caret after the last digit, and the "start"
      // branch clicks 2 pixels from the left edge to put it before the first digit.
      QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(o->width() - 2, middle.y()));
    } else if (where.starts_with("start")) {
      QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(2, middle.y()));
    } else {
      QTest::mouseClick(o, Qt::LeftButton, {}, middle);
    }
  }
  // Keys as the operator presses them, each to whatever has the focus:
  // text is typed, and {BS} {L} {R} {HOME} {END} {TAB} {CTRL+V}
  // {SHIFT+INS} {MIDDLE} name the other keys and the middle button.
  void Press(const std::string& keys) {
    // The focus is read again for every key, so after a key moves it to the next octet, the keys
    // that follow go there.
    for (std::size_t i = 0; i < keys.size(); ++i) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      if (keys[i] != '{') {
        QTest::keyClick(target, keys[i]);
        continue;
      }
      // A braced name runs up to the next closing brace, and i jumps to that brace. Names not
      // listed below send nothing.
      const std::size_t close = keys.find('}', i);
      const std::string name = keys.substr(i + 1, close - i - 1);
      i = close;
      if (name == "BS") QTest::keyClick(target, Qt::Key_Backspace);
      if (name == "L") QTest::keyClick(target, Qt::Key_Left);
      if (name == "R") QTest::keyClick(target, Qt::Key_Right);
      if (name == "HOME") QTest::keyClick(target, Qt::Key_Home);
      if (name == "END") QTest::keyClick(target, Qt::Key_End);
      if (name == "TAB") QTest::keyClick(target, Qt::Key_Tab);
      if (name == "CTRL+V") QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
      if (name == "SHIFT+INS") QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
      if (name == "MIDDLE") QTest::mouseClick(target, Qt::MiddleButton);
    }
  }

  std::unique_ptr<QWidget> window;
  QLineEdit* before = nullptr;
  TIpAddressEdit* edit = nullptr;
  QLineEdit* after = nullptr;
};

TEST_F(IpAddressEditTest, AddressesTypedAndPastedTheWayOperatorsDo) {
  // Worked rows: "256" clamps to 255; a backspace at the start of octet 2 deletes the last digit
  // of octet 1 ("192" to "19"); "01" stays visible until the focus leaves, then reads "1"; an
  // octet emptied by backspace shows empty but reads as 0.
  const struct {
    const char* start;
    const char* where;  // how the caret is placed, and in which octet
    const char* clipboard;
    const char* keys;
    const char* text;     // Text() once the focus has left the entry
    const char* visible;  // the octets while the caret is still there
  } cases[] = {
      {"192.168.0.100", "select-all 1", "", "127.0.0.1", "127.0.0.1", "127.0.0.1"},
      {"192.168.0.100", "click 3", "", "127.0.0.1", "127.0.0.1", "127.0.0.1"},
      {"192.168.0.100", "end 2", "", "127.0.0.1", "127.0.0.1", "127.0.0.1"},
      {"192.168.0.100", "tab 1", "", "10.1.1.1", "10.1.1.1", "10.1.1.1"},
      {"0.0.0.0", "select-all 1", "", "10..0.0.5", "10.0.0.5", "10.0.0.5"},
      {"192.168.0.100", "select-all 1", "", "256", "255.168.0.100", "255.168.0.100"},
      {"192.168.0.100", "select-all 1", "", "1.2.3.4.5", "1.2.3.4", "1.2.3.4"},
      {"192.168.0.100", "select-all 4", "", "01", "192.168.0.1", "192.168.0.01"},
      {"192.168.0.100", "click 2", "10.20.30.40", "{CTRL+V}", "10.20.30.40", "10.20.30.40"},
      {"192.168.0.100", "click 4", " 10.20.30.40\n", "{SHIFT+INS}", "10.20.30.40", "10.20.30.40"},
      {"192.168.0.100", "click 2", "hello", "{CTRL+V}", "192.168.0.100", "192.168.0.100"},
      {"192.168.0.100", "click 2", "1.2.3", "{CTRL+V}", "192.168.0.100", "192.168.0.100"},
      {"192.168.0.100", "start 2", "", "{BS}", "19.168.0.100", "19.168.0.100"},
      {"192.168.0.100", "start 2", "", "{BS}3", "193.168.0.100", "193.168.0.100"},
      {"192.168.0.100", "start 3", "", "{L}{BS}", "192.16.0.100", "192.16.0.100"},
      {"192.168.0.100", "end 1", "", "{R}{R}{BS}5", "192.255.0.100", "192.255.0.100"},
      {"192.168.0.100", "click 2", "", "{END}{BS}7", "192.168.0.107", "192.168.0.107"},
      {"192.168.0.100", "click 3", "", "{END}{HOME}{R}{R}{R}{R}{R}{R}{R}{R}9", "192.168.90.100",
       "192.168.90.100"},
      {"192.168.0.100", "select-all 3", "", "{BS}", "192.168.0.100", "192.168..100"},
      {"192.168.0.100", "select-all 2", "", "ab/-+", "192.168.0.100", "192.168.0.100"},
  };
  // SetText resets every case to its start value, so cases do not depend on each other. Moving the
  // focus to the after box with a Tab reason is what ends the edit, and Text is read after that.
  for (const auto& c : cases) {
    const std::string trace =
        std::string(c.start) + ", " + c.where + ", '" + c.clipboard + "': " + c.keys;
    edit->SetText(c.start);
    QApplication::clipboard()->setText(c.clipboard);
    Place(c.where);
    Press(c.keys);
    // The keys must leave the focus inside the entry. Otherwise Visible would be read after a
    // commit rather than mid-edit.
    EXPECT_TRUE(edit->isAncestorOf(QApplication::focusWidget())) << trace;
    EXPECT_EQ(Visible(), c.visible) << trace;
    after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->Text().toStdString(), c.text) << trace;
    EXPECT_EQ(Visible(), c.text) << trace << " (what is shown is what is read)";
  }
}

// A middle click pastes the X11 selection as one whole address. Text that is not an address leaves
// all four octets unchanged. The test is skipped where the platform has no selection.
TEST_F(IpAddressEditTest, MiddleButtonPastesTheSelectionAsAWholeAddress) {
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard->supportsSelection()) GTEST_SKIP() << "no X11 selection on this platform";
  edit->SetText("192.168.0.100");
  clipboard->setText("172.16.0.9", QClipboard::Selection);
  QTest::mouseClick(Octet(2), Qt::MiddleButton);
  EXPECT_EQ(edit->Text().toStdString(), "172.16.0.9");
  clipboard->setText("bad", QClipboard::Selection);
  QTest::mouseClick(Octet(1), Qt::MiddleButton);
  EXPECT_EQ(Visible(), "172.16.0.9");
}

// The context menu event is sent straight to the third octet, and the menu it opens is the active
// popup. Its paste action, found by its text with its mnemonic, fills all four octets from one
// clipboard address.
TEST_F(IpAddressEditTest, ContextMenuPasteFillsAllFourOctets) {
  edit->SetText("192.168.0.100");
  QApplication::clipboard()->setText("10.20.30.40");
  Octet(2)->setFocus();
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                              Octet(2)->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(Octet(2), &menuEvent);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  for (QAction* a : menu->actions())
    if (a->text().startsWith("&Paste")) paste = a;
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  menu->close();
  EXPECT_EQ(Visible(), "10.20.30.40");
}

// The four octets form a single tab stop. Tabbing in from before selects the whole first octet,
// and a Tab from any octet leaves for the after box. A Backtab from after enters the first octet,
// and a Backtab from the third octet goes back to before.
TEST_F(IpAddressEditTest, TheEntryIsOneStopInTheTabOrder) {
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Octet(0));
  EXPECT_EQ(Octet(0)->selectedText().toStdString(), "192")
      << "entered with the first octet selected";
  QTest::keyClick(Octet(0), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Octet(0));
  QTest::mouseClick(Octet(2), Qt::LeftButton);
  QTest::keyClick(Octet(2), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  QTest::mouseClick(Octet(2), Qt::LeftButton);
  QTest::keyClick(Octet(2), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before);
}

// Disabling the entry disables all four octets and the three dot labels. Tab then skips straight
// from before to after, and a click on an octet leaves the focus where it was.
TEST_F(IpAddressEditTest, ADisabledEntryGreysEveryPartAndTakesNoFocus) {
  edit->setEnabled(false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Octet(i)->isEnabled()) << i;
  for (auto* dot : edit->findChildren<QLabel*>()) EXPECT_FALSE(dot->isEnabled());
  EXPECT_EQ(edit->findChildren<QLabel*>().size(), 3);
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  QTest::mouseClick(Octet(1), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), after);
}

// Each octet's accessible name is the entry's label followed by "octet" and its number from 1 to
// 4. TextEdited is not emitted by SetText, only by typing.
TEST_F(IpAddressEditTest, NamesForScreenReadersAndAnEventForEachOperatorEdit) {
  EXPECT_EQ(edit->accessibleName(), "Box IP address");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Octet(i)->accessibleName(), QString("Box IP address octet %1").arg(i + 1));
  QSignalSpy edited(edit, &TIpAddressEdit::TextEdited);
  edit->SetText("10.0.0.1");
  EXPECT_EQ(edited.count(), 0) << "only the operator's edits";
  Place("select-all 4");
  Press("9");
  EXPECT_GE(edited.count(), 1);
  EXPECT_EQ(edit->Text().toStdString(), "10.0.0.9");
}

TEST(IpAddressEditSetText, ReadsBackDottedTextWhateverFormItWasGiven) {
  TIpAddressEdit edit;
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"192.168.0.100", "192.168.0.100"},
      {"10.1.2.3.", "10.1.2.3"},
      {"300.1.2.3", "255.1.2.3"},
      {"1.2", "1.2.0.0"},
      {"a.b.c.d", "0.0.0.0"},
      {"", "0.0.0.0"},
  };
  for (const auto& c : cases) {
    edit.SetText(c.in);
    EXPECT_EQ(edit.Text(), c.out) << c.in;
    QStringList shown;
    for (int i = 0; i < 4; ++i) shown << edit.Octet(i)->text();
    EXPECT_EQ(shown.join('.'), c.out) << c.in;
  }
  edit.SetText("172.16.5.9.");
  EXPECT_EQ(edit.Octets(), (std::array<uint8_t, 4>{172, 16, 5, 9}));
}

}  // namespace
}  // namespace lumera
