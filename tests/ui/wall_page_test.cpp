/*
 * Drives the video wall page of the main form through its zoom and pan bars, its four overlap
 * edges, the reset button and the input resolution readout. Each edge is a 16-bit position from 0
 * to 3600 in the window's wall entry, shown as that position minus 1800, so 1800 reads 0. SetUp
 * picks kFamilyG4 so that showing the page sends nothing. Tests then Connect, set a signal and
 * call Load, and read results from the link's frames, the stored image and the widgets. Without a
 * signal or while a reply is awaited, edits send nothing.
 */
#include "pages/wall_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/main_form.h"
#include "app/overlap_line_edit.h"
#include "app/scroll_bar.h"
#include "dialogs/bit_btn_ez.h"
#include "link/frame_codes.h"
#include "pages/overlap_editor.h"
#include "support/bar_drag.h"
#include "support/form_test.h"
#include "support/scripted_box.h"

namespace lumera {
namespace {

// kFamilyG4 sends no overlays exchange when the page is shown, as the last test checks. kRefusal
// must match the warning for a rejected typed edge exactly.
constexpr uint8_t kFamilyU4 = 0x14;
constexpr uint8_t kFamilyG4 = 0x04;
constexpr const char* kRefusal = "Please enter valid value(-1800~1800) !!";

class WallPageTest : public test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    page = dynamic_cast<WallPage*>(form->PageHandler(kPageVideoWall));
    ASSERT_NE(page, nullptr);
    // The model is set before the tab becomes current, so the show caused by the tab change sends
    // no overlays frame.
    Model(kFamilyG4);  // no overlays exchange on show
    form->PCMain()->setCurrentIndex(kPageVideoWall);
    form->show();
    QApplication::processEvents();
  }
  // Bytes 0 to 3 of an entry are horizontal zoom, vertical zoom, horizontal pan and vertical pan,
  // as the zoom test indexes them. The edges follow from byte 4 as 16-bit values in the order
  // left, right, top, bottom, so Edge(2) reads bytes 8 and 9.
  uint8_t* Wall(unsigned w = 0) { return S().Image.WallSettings.Entry(w); }
  uint16_t Edge(int edge, unsigned w = 0) { return ReadU16(Wall(w) + 4 + 2 * edge); }
  void SetEdges(uint16_t l, uint16_t r, uint16_t t, uint16_t b, unsigned w = 0) {
    const uint16_t v[4] = {l, r, t, b};
    for (int i = 0; i < 4; ++i) WriteU16(Wall(w) + 4 + 2 * i, v[i]);
  }
  // Byte 0 of the window's input info entry acts as the signal flag that the page and the
  // resolution readout check.
  void Signal(bool on, unsigned w = 0) { S().Image.InputInfo.Entry(w)[0] = on ? 1 : 0; }
  void Load() { FormTest::Load(*page); }
  OverlapEditor& Overlap() { return page->Overlap(); }
  // Types text into an edge's box as the operator does, replacing what it
  // shows, and presses Enter.
  void TypeAndEnter(int edge, const QString& text) {
    TOverlapLineEdit* edit = Overlap().Edit(edge);
    edit->setFocus();
    edit->selectAll();
    // selectAll and then Backspace empty the box, so the typed text replaces what it showed.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // The four positions of the last frame, which must be an overlap write.
  std::array<uint16_t, 4> SentEdges() {
    const std::vector<uint8_t>& f = link.Last();
    EXPECT_EQ(ReadU32(f.data() + 4), FrameCode::RegisterWrite);
    // Byte 12 must be 0x35 for the frame to count as an overlap write. The four edges are read
    // from bytes 18 to 25.
    EXPECT_EQ(f[12], 0x35);
    return {ReadU16(f.data() + 18), ReadU16(f.data() + 20), ReadU16(f.data() + 22),
            ReadU16(f.data() + 24)};
  }
  std::vector<std::string> Commands() const { return link.Commands(); }

  WallPage* page = nullptr;
};

TEST_F(WallPageTest, ControlsNamesAndStartUpState) {
  const char* bars[] = {"SBHzm", "SBVzm", "SBHpn", "SBVpn", "SBOle", "SBOre", "SBOte", "SBObe"};
  for (const char* name : bars) {
    auto* bar = form->findChild<TScrollBarEx*>(name);
    ASSERT_NE(bar, nullptr) << name;
    EXPECT_FALSE(bar->accessibleName().isEmpty()) << name;
  }
  // The zoom bar stops at 14, while the overlap bars run 0..3600. The tooltip is compared
  // character for character, including its carriage return.
  EXPECT_EQ(page->ScrollBar(WallPage::kHzm)->maximum(), 14);
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kBottom)->maximum(), 3600);
  const QString hint =
      "Press up/down  key to adjust value ,enter to apply the setting.\rDoblue click to reset "
      "value.";
  for (const char* name : {"EditOle", "EditOre", "EditOte", "EditObe"}) {
    auto* edit = form->findChild<TOverlapLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(edit->toolTip(), hint);
    EXPECT_EQ(edit->text(), "0");
  }
  for (const char* name : {"STOle", "STOre", "STOte", "STObe"}) {
    auto* readout = form->findChild<QLabel*>(name);
    ASSERT_NE(readout, nullptr) << name;
    EXPECT_TRUE(readout->isHidden());
    EXPECT_FALSE(readout->isEnabled());
  }
  const char* arrows[] = {"BtnShiftL", "BtnShiftR", "BtnShiftU", "BtnShiftD"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Overlap().ArrowButton(i)->objectName(), arrows[i]);
  EXPECT_EQ(page->BtnReset()->text(), "Reset ");
  // The start-up image: zoom and pan 0 (shown from 1), no signal.
  EXPECT_EQ(page->Readout(WallPage::kHzm)->text(), "1");
  EXPECT_EQ(page->ScrollBar(WallPage::kHpn)->maximum(), 0);
  EXPECT_EQ(page->STRes()->text(), "- - - - - - - -");
}

// With zoom 5 and pan 4, the pan readout shows 5, one above the stored value. Dragging zoom to 2
// pulls the stored pan down to 2, but only the zoom command is sent; both readouts then show 3.
// The vertical zoom and pan are sent one at a time.
TEST_F(WallPageTest, ZoomDownPullsThePanBackAndSendsOnlyTheZoom) {
  Connect();
  Wall()[0] = 5;
  Wall()[2] = 4;
  Load();
  TScrollBarEx* zoom = page->ScrollBar(WallPage::kHzm);
  EXPECT_EQ(page->Readout(WallPage::kHpn)->text(), "5");
  ASSERT_TRUE(test::DragBarTo(zoom, 2));
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00HZM+002\r\n"});
  EXPECT_EQ(Wall()[0], 2);
  EXPECT_EQ(Wall()[2], 2);
  EXPECT_EQ(page->ScrollBar(WallPage::kHpn)->value(), 2);
  EXPECT_EQ(page->Readout(WallPage::kHpn)->text(), "3");
  EXPECT_EQ(page->Readout(WallPage::kHzm)->text(), "3");

  link.frames.clear();
  ASSERT_TRUE(test::DragBarTo(page->ScrollBar(WallPage::kVzm), 3));
  ASSERT_TRUE(test::DragBarTo(page->ScrollBar(WallPage::kVpn), 1));
  EXPECT_EQ(Commands(), (std::vector<std::string>{"s00VZM+003\r\n", "s00VPN+001\r\n"}));
  EXPECT_EQ(Wall()[1], 3);
  EXPECT_EQ(Wall()[3], 1);
}

// A load only shows: the zoom of the window just loaded must not drag the
// pan of the window shown before into this window's entry.
TEST_F(WallPageTest, SwitchingWindowsStoresNothing) {
  const uint8_t a[16] = {3, 2, 3, 2, 0x10, 0x0E, 0x08, 0x07, 0, 0, 0x08, 0x07, 1, 2, 3, 4};
  const uint8_t b[16] = {1, 0, 0, 0, 0xFF, 0xFF, 0x08, 0x07, 0x08, 0x07, 0x08, 0x07, 5, 6, 7, 8};
  std::memcpy(Wall(0), a, 16);
  std::memcpy(Wall(1), b, 16);
  // Window 2 has zoom 0, so its pan of 9 can only be shown, as 1. The memcmp and the final check
  // prove that no switch wrote any window's entry.
  Wall(2)[0] = 0;
  Wall(2)[2] = 9;  // a pan past its zoom, as a box or a file may hold it
  Load();
  EXPECT_EQ(page->Readout(WallPage::kHpn)->text(), "4");
  form->WindowButton(1)->click();
  EXPECT_EQ(page->ScrollBar(WallPage::kHpn)->value(), 0);
  EXPECT_EQ(page->Readout(WallPage::kHzm)->text(), "2");
  EXPECT_EQ(Overlap().Edit(OverlapEditor::kLeft)->text(), "1800") << "65535 shows as the end";
  form->WindowButton(2)->click();
  EXPECT_EQ(page->Readout(WallPage::kHpn)->text(), "1");
  form->WindowButton(0)->click();
  EXPECT_EQ(page->Readout(WallPage::kHpn)->text(), "4");
  EXPECT_EQ(std::memcmp(Wall(0), a, 16), 0);
  EXPECT_EQ(std::memcmp(Wall(1), b, 16), 0);
  EXPECT_EQ(Wall(2)[2], 9);
}

TEST_F(WallPageTest, EnterAppliesATypedValueAndRefusesAnythingElse) {
  Connect();
  Signal(true);
  Load();
  // Out-of-range values, non-numbers, empty text, inner spaces and overflowing digits each give
  // exactly one refusal. The typed text stays, and the bar, the image and the link stay at 1800.
  for (const char* text : {"1801", "-1801", "abc", "", "1 8", "99999999999"}) {
    messages.shown.clear();
    TypeAndEnter(OverlapEditor::kLeft, text);
    ASSERT_EQ(messages.shown.size(), 1u) << text;
    EXPECT_EQ(messages.LastText(), kRefusal);
    EXPECT_EQ(Overlap().Edit(OverlapEditor::kLeft)->text(), text) << "the text stays as typed";
    EXPECT_EQ(Overlap().Bar(OverlapEditor::kLeft)->value(), 1800);
    EXPECT_EQ(Edge(OverlapEditor::kLeft), 1800);
    EXPECT_TRUE(link.frames.empty()) << text;
  }
  messages.shown.clear();
  const struct {
    int edge;
    const char* text;
    uint16_t position;
  } accepted[] = {{OverlapEditor::kLeft, "1800", 3600},
                  {OverlapEditor::kRight, "-1800", 0},
                  {OverlapEditor::kTop, " +25 ", 1825}};
  for (const auto& c : accepted) {
    link.frames.clear();
    TypeAndEnter(c.edge, c.text);
    ASSERT_EQ(link.frames.size(), 1u) << c.text;
    // Each write carries all four edges. The last frame therefore holds every edge accepted so
    // far, with the untouched bottom still at 1800.
    EXPECT_EQ(SentEdges()[static_cast<std::size_t>(c.edge)], c.position);
    EXPECT_EQ(Edge(c.edge), c.position);
    EXPECT_EQ(Overlap().Bar(c.edge)->value(), c.position);
    EXPECT_EQ(Overlap().Readout(c.edge)->text(), QString::number(c.position - 1800));
  }
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(SentEdges(), (std::array<uint16_t, 4>{3600, 0, 1825, 1800}));
}

// Window 2 is selected with edges 100 to 400, and Right on the focused top bar moves the top by
// one, from 300 to 301, sending one write. TxBuffer is filled with 0xAA first, so the zero tail
// shows the frame is built in a cleared buffer. The entry's word at 12 must stay as set.
TEST_F(WallPageTest, OverlapWriteOfTheMainPicture) {
  Connect();
  Signal(true, 2);
  S().SelectedWindow = 2;
  SetEdges(100, 200, 300, 400, 2);
  WriteU16(Wall(2) + 12, 0xBEEF);
  WriteU16(Wall(2) + 14, 0x0102);
  Load();
  S().TxBuffer.fill(0xAA);  // what the last frame left
  TScrollBarEx* top = Overlap().Bar(OverlapEditor::kTop);
  top->setFocus();
  QTest::keyClick(top, Qt::Key_Right);
  ASSERT_EQ(link.frames.size(), 1u);
  const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x00, 0x20, 0x61, 0x00, 0x00, 0x02,
                                         0x0E, 0x01, 0x00, 0x35, 0x00, 0xEF, 0xBE, 0x02, 0x01,
                                         0x64, 0x00, 0xC8, 0x00, 0x2D, 0x01, 0x90, 0x01};
  EXPECT_EQ(std::vector<uint8_t>(link.Last().begin(), link.Last().begin() + 26), expected);
  for (std::size_t i = 26; i < link.Last().size(); ++i) ASSERT_EQ(link.Last()[i], 0) << i;
  EXPECT_EQ(Edge(OverlapEditor::kTop, 2), 301);
  EXPECT_EQ(ReadU16(Wall(2) + 12), 0xBEEF);
}

// A double click sets only the top edge back to 1800, shown as 0, and sends the other three
// unchanged.
TEST_F(WallPageTest, DoubleClickResetsOneEdge) {
  Connect();
  Signal(true);
  SetEdges(1000, 2000, 3000, 100);
  Load();
  TOverlapLineEdit* top = Overlap().Edit(OverlapEditor::kTop);
  QTest::mouseDClick(top, Qt::LeftButton, {}, top->rect().center());
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(SentEdges(), (std::array<uint16_t, 4>{1000, 2000, 1800, 100}));
  EXPECT_EQ(Edge(OverlapEditor::kTop), 1800);
  EXPECT_EQ(top->text(), "0");
}

// Up twice and Down once move the box, the readout and the bar to +1, position 1801, without
// sending or storing. Return then applies it.
TEST_F(WallPageTest, UpAndDownStepTheEdgeWithoutSending) {
  Connect();
  Signal(true);
  Load();
  TOverlapLineEdit* right = Overlap().Edit(OverlapEditor::kRight);
  right->setFocus();
  QTest::keyClick(right, Qt::Key_Up);
  QTest::keyClick(right, Qt::Key_Up);
  QTest::keyClick(right, Qt::Key_Down);
  EXPECT_EQ(right->text(), "1");
  EXPECT_EQ(Overlap().Readout(OverlapEditor::kRight)->text(), "1");
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kRight)->value(), 1801);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(Edge(OverlapEditor::kRight), 1800);
  QTest::keyClick(right, Qt::Key_Return);
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(Edge(OverlapEditor::kRight), 1801);
}

// Without a signal, the drag snaps back to the stored 1000, shown as -800. Typed text is replaced
// by the stored bottom, and a double click shows the stored top, with no refusal.
TEST_F(WallPageTest, WithoutASignalEditsAreUndoneAndShiftsOnlyShow) {
  Connect();
  Signal(false);
  SetEdges(1000, 1100, 1200, 1300);
  Load();
  ASSERT_TRUE(test::DragBarTo(Overlap().Bar(OverlapEditor::kLeft), 1300));
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kLeft)->value(), 1000);
  EXPECT_EQ(Overlap().Edit(OverlapEditor::kLeft)->text(), "-800");
  TypeAndEnter(OverlapEditor::kBottom, "5");
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kBottom)->value(), 1300);
  EXPECT_EQ(Overlap().Edit(OverlapEditor::kBottom)->text(), "-500");
  TOverlapLineEdit* top = Overlap().Edit(OverlapEditor::kTop);
  QTest::mouseDClick(top, Qt::LeftButton, {}, top->rect().center());
  EXPECT_EQ(top->text(), "-600");
  EXPECT_TRUE(messages.shown.empty());

  // The arrows still move the bars on screen: Right gives left 1001 and right 1099, shown as -701.
  // Nothing is sent or stored.
  QTest::mouseClick(Overlap().ArrowButton(OverlapEditor::kArrowRight), Qt::LeftButton);
  QTest::mouseClick(Overlap().ArrowButton(OverlapEditor::kArrowDown), Qt::LeftButton);
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kLeft)->value(), 1001);
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kRight)->value(), 1099);
  EXPECT_EQ(Overlap().Edit(OverlapEditor::kRight)->text(), "-701");
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kTop)->value(), 1201);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(Edge(OverlapEditor::kLeft), 1000);
  EXPECT_EQ(Edge(OverlapEditor::kRight), 1100);
}

// A shift adds one to one edge and takes one from the opposite edge, and it is refused if either
// would leave 0..3600. Left moves 3600/0 to 3599/1, but Right from 3600 is refused. Down moves
// top/bottom 10/20 to 11/19, and Up to 9/21.
TEST_F(WallPageTest, ShiftArrowsKeepTheSumWithinTheRange) {
  Connect();
  Signal(true);
  const struct {
    uint16_t l, r, t, b;
    int arrow;
    std::optional<std::array<uint16_t, 4>> sent;
  } cases[] = {
      {3600, 0, 1800, 1800, OverlapEditor::kArrowRight, {}},
      {3600, 0, 1800, 1800, OverlapEditor::kArrowLeft,
       std::array<uint16_t, 4>{3599, 1, 1800, 1800}},
      {1000, 3600, 1800, 1800, OverlapEditor::kArrowLeft, {}},
      {1800, 1800, 10, 20, OverlapEditor::kArrowDown, std::array<uint16_t, 4>{1800, 1800, 11, 19}},
      {1800, 1800, 10, 20, OverlapEditor::kArrowUp, std::array<uint16_t, 4>{1800, 1800, 9, 21}},
  };
  for (const auto& c : cases) {
    SetEdges(c.l, c.r, c.t, c.b);
    Load();
    QTest::mouseClick(Overlap().ArrowButton(c.arrow), Qt::LeftButton);
    if (!c.sent) {
      EXPECT_TRUE(link.frames.empty()) << c.l << "/" << c.r;
      EXPECT_EQ(Overlap().Bar(OverlapEditor::kLeft)->value(), c.l);
      continue;
    }
    ASSERT_EQ(link.frames.size(), 1u);
    EXPECT_EQ(SentEdges(), *c.sent);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Edge(i), (*c.sent)[static_cast<std::size_t>(i)]);
      EXPECT_EQ(Overlap().Bar(i)->value(), (*c.sent)[static_cast<std::size_t>(i)]);
    }
  }
}

// Reset sends RXT+002, waits on step 2032, pauses 5000 ms through the pauser and holds the form
// busy.
TEST_F(WallPageTest, ResetHoldsTheWindowUntilTheWallIsReadAgain) {
  Connect();
  Load();
  QTest::mouseClick(page->BtnReset(), Qt::LeftButton);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00RXT+002\r\n"});
  EXPECT_EQ(S().ConversationStep, 2032u);
  EXPECT_EQ(pauser.pauses, std::vector<uint32_t>{5000});
  EXPECT_TRUE(form->Busy());

  // The box's wall after its reset: the tab shows it once the chain ends.
  test::ScriptedBox box;
  box.tweak = [](uint32_t code, std::vector<uint8_t>& r) {
    if (code == FrameCode::ReadWall) {
      std::fill(r.begin() + 8, r.begin() + 72, 0);
      r[8] = 4;
    }
  };
  // Each scripted answer must bring exactly the next read, ReadWall and then ReadSubWindows. The
  // third answer ends the chain, clears the step and shows the read wall, where the tweak's zoom
  // of 4 reads 5.
  const uint32_t chain[] = {FrameCode::ReadWall, FrameCode::ReadSubWindows};
  for (uint32_t next : chain) {
    const std::size_t before = link.frames.size();
    form->DispatchReply(box.Answer(link.frames.back()).data(), kTcpFrameSize, false);
    ASSERT_EQ(link.frames.size(), before + 1);
    EXPECT_EQ(link.Code(before), next);
    EXPECT_TRUE(form->Busy());
  }
  form->DispatchReply(box.Answer(link.frames.back()).data(), kTcpFrameSize, false);
  EXPECT_FALSE(form->Busy());
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(page->Readout(WallPage::kHzm)->text(), "5");

  // Off line the reset neither waits nor holds the window.
  S().Clear(LinkFlag::Connected);
  pauser.pauses.clear();
  QTest::mouseClick(page->BtnReset(), Qt::LeftButton);
  EXPECT_TRUE(pauser.pauses.empty());
  EXPECT_FALSE(form->Busy());
  EXPECT_EQ(S().ConversationStep, 0u);
}

TEST_F(WallPageTest, ResolutionOfTheInput) {
  // Width and height come from input info bytes 4 and 6. With extra byte 6 set, the stored 540 is
  // shown as is; a 3 at byte 9 of the picture settings makes it 1080. Clearing the signal brings
  // back the placeholder.
  uint8_t* info = S().Image.InputInfo.Entry(0);
  uint8_t* extra = S().Image.InputExtra.Entry(0);
  info[0] = 1;
  WriteU16(info + 4, 1920);
  WriteU16(info + 6, 540);
  extra[6] = 1;
  Load();
  EXPECT_EQ(page->STRes()->text(), "1920x540");
  S().Image.PictureSettings.Entry(0)[9] = 3;
  Load();
  EXPECT_EQ(page->STRes()->text(), "1920x1080");
  info[0] = 0;
  Load();
  EXPECT_EQ(page->STRes()->text(), "- - - - - - - -");
}

// One exchange at a time: while a reply is awaited, a move that would send
// is undone on screen and nothing is stored.
TEST_F(WallPageTest, NothingIsSentWhileAReplyIsAwaited) {
  Connect();
  Signal(true);
  Wall()[0] = 4;
  Load();
  const SettingsImage before = S().Image;
  // Step 2020 stands for a reply being awaited. The zoom drag snaps back to 4 (shown 5), and the
  // edge drag snaps back to 1800.
  S().ConversationStep = 2020;
  ASSERT_TRUE(test::DragBarTo(page->ScrollBar(WallPage::kHzm), 2));
  EXPECT_EQ(page->ScrollBar(WallPage::kHzm)->value(), 4);
  EXPECT_EQ(page->Readout(WallPage::kHzm)->text(), "5");
  ASSERT_TRUE(test::DragBarTo(Overlap().Bar(OverlapEditor::kLeft), 1810));
  EXPECT_EQ(Overlap().Bar(OverlapEditor::kLeft)->value(), 1800);
  QTest::mouseClick(Overlap().ArrowButton(OverlapEditor::kArrowRight), Qt::LeftButton);
  QTest::mouseClick(page->BtnReset(), Qt::LeftButton);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_TRUE(S().Image == before);
  EXPECT_EQ(S().ConversationStep, 2020u);
  EXPECT_FALSE(form->Busy());
}

TEST_F(WallPageTest, ShowingThePageSendsOnlyTheOverlaysExchange) {
  Connect();
  // ModelByte is set directly so each family is shown without a model change. U4 and 0x24 each
  // send one PatternSelect and wait on 2020, while G4 sends nothing.
  for (uint8_t model : {kFamilyU4, uint8_t{0x24}, kFamilyG4}) {
    S().ModelByte = model;
    link.frames.clear();
    S().ConversationStep = 0;
    page->Show();
    if (model == kFamilyG4) {
      EXPECT_TRUE(link.frames.empty());
      EXPECT_EQ(S().ConversationStep, 0u);
    } else {
      ASSERT_EQ(link.frames.size(), 1u) << int{model};
      EXPECT_EQ(link.Code(0), FrameCode::PatternSelect);
      EXPECT_EQ(S().ConversationStep, 2020u);
    }
  }
}

}  // namespace
}  // namespace lumera
