/*
 * Drives the Blend 2 page of the main form through its widgets and checks what the page stores in
 * the session's settings image and which frames it sends. The fixture builds a TMainForm whose
 * sender writes into a recording transport. Helpers answer the recorded frames one by one through
 * DispatchReply, as the box would, so chains of exchanges run to their end. Tests read back the
 * bars, read-outs and radios of each region and compare bytes 8 to 13 of each frame, requiring
 * every later byte to be zero. Session state such as the connected flag and ConversationStep is
 * set directly to choose which path the page takes.
 */
#include "blend/blend2_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "conversation/reply_watchdog.h"
#include "link/frame_codes.h"
#include "support/fake_message_boxes.h"
#include "support/loopback_box.h"
#include "support/recording_pauser.h"
#include "support/recording_transport.h"

namespace lumera {
namespace {

using Bar = TabBlend2::Bar;
// kUsb is the link-type byte that every expected payload carries in its second position.
constexpr uint8_t kUsb = LinkType::Usb;

class Blend2PageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form is declared after messages, pauser and link, so it is destroyed before them and
    // never outlives what it was handed.
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    // Every frame the form sends lands in link.frames, in order, and reaches no box.
    form->Sender().SetTransport(&link);
    // The handler is looked up by page index and must be the Blend 2 tab; the ASSERT ends SetUp
    // early, so no test goes on with a null page.
    page = dynamic_cast<TabBlend2*>(form->PageHandler(kPageBlend2));
    ASSERT_NE(page, nullptr);
    // Gives the session a model byte and four windows; the window and reset tests use windows 1 to
    // 3.
    S().ModelByte = 0x14;
    S().WindowCount = 4;
  }
  BoxSession& S() { return form->Session(); }
  WindowToolState& Tools(unsigned w = 0) { return S().Tools[w]; }
  // Black, Corners and Masks return raw pointers into the image entry of window w, so writes
  // through them change S().Image directly without any frame.
  uint8_t* Black(unsigned w = 0) { return S().Image.BlackLevel.Entry(w); }
  uint8_t* Corners(unsigned w = 0) { return S().Image.CornerPoints.Entry(w); }
  uint8_t* Masks(unsigned w = 0) { return S().Image.MaskPoints.Entry(w); }
  // Sets only the connected flag: no link is opened, and frames still go to the recording
  // transport.
  void Connect() { S().Set(LinkFlag::Connected); }
  // Shows the page as the operator does, by its tab; a connected show's
  // overlays-off exchange is answered and dropped.
  void ShowPage() {
    // Qt emits no change when setCurrentIndex gets the current index, so when the tab is already
    // current the page's Show is called directly to get the same show.
    if (form->PCMain()->currentIndex() == kPageBlend2)
      page->Show();
    else
      form->PCMain()->setCurrentIndex(kPageBlend2);
    AnswerAll();
    ClearFrames();
  }
  // answered indexes into link.frames, so it must be reset together with the frames.
  void ClearFrames() {
    link.frames.clear();
    answered = 0;
  }
  // Answers the oldest frame not yet answered, as the box would.
  bool AnswerOne() {
    if (answered >= link.frames.size()) return false;
    // The reply is built from the frame's code alone; dispatching it can make the page send more
    // frames, which are appended after those already recorded.
    const auto reply = test::ReplyTo(link.Code(answered++));
    form->DispatchReply(reply.data(), reply.size(), false);
    return true;
  }
  // Answers every frame, including those the answers make the tool send.
  void AnswerAll() {
    // The guard stops after 50 answers in case replies keep producing new frames; otherwise the
    // loop ends once every frame has been answered.
    for (int guard = 0; guard < 50 && AnswerOne(); ++guard) {
    }
  }
  TScrollBarEx* SB(Bar b) { return page->ScrollBar(b); }
  QString Readout(Bar b) { return page->Readout(b)->text(); }
  std::vector<uint8_t> Payload(std::size_t i) {
    const auto& f = link.frames.at(i);
    // A non-zero byte from 14 on is reported as a failure, but the payload is still returned so
    // the caller's comparison runs too.
    for (std::size_t k = 14; k < f.size(); ++k)
      if (f[k] != 0) ADD_FAILURE() << "frame " << i << " byte " << k << " not cleared";
    return {f.begin() + 8, f.begin() + 14};
  }
  SettingsImage Image() { return S().Image; }

  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  test::RecordingTransport link;
  std::unique_ptr<TMainForm> form;
  TabBlend2* page = nullptr;
  std::size_t answered = 0;
};

TEST_F(Blend2PageTest, ControlsAndTheirStartUpState) {
  // Each row gives a bar, the object names of the bar and its read-out, its accessible name, its
  // maximum and its start position; the corner and mask bars start at half their maximum.
  const struct {
    Bar bar;
    const char* name;
    const char* readout;
    const char* accessible;
    int maximum;
    int position;
  } bars[] = {
      {TabBlend2::kOffsetR, "SBOffsetR", "STOffsetRVal", "Offset Red", 255, 0},
      {TabBlend2::kOffsetG, "SBOffsetG", "STOffsetGVal", "Offset Green", 255, 0},
      {TabBlend2::kOffsetB, "SBOffsetB", "STOffsetBVal", "Offset Blue", 255, 0},
      {TabBlend2::kCornerX, "SBCornerX", "STCornerXVal", "Corner X", 2400, 1200},
      {TabBlend2::kCornerY, "SBCornerY", "STCornerYVal", "Corner Y", 1800, 900},
      {TabBlend2::kMaskX, "SBMaskX", "STMaskX", "Edge Mask X", 1800, 900},
      {TabBlend2::kMaskY, "SBMaskY", "STMaskY", "Edge Mask Y", 1800, 900},
  };
  for (const auto& b : bars) {
    // findChild by object name must return the same widget the page hands out, so renaming either
    // one breaks this check.
    EXPECT_EQ(form->findChild<TScrollBarEx*>(b.name), SB(b.bar)) << b.name;
    EXPECT_EQ(SB(b.bar)->minimum(), 0) << b.name;
    EXPECT_EQ(SB(b.bar)->maximum(), b.maximum) << b.name;
    EXPECT_EQ(SB(b.bar)->value(), b.position) << b.name;
    EXPECT_EQ(SB(b.bar)->accessibleName(), b.accessible);
    EXPECT_EQ(page->Readout(b.bar)->objectName(), b.readout);
    // Every read-out starts at 0: the offset bars sit at 0, and the corner and mask read-outs show
    // the position minus half the maximum, for example 1200 minus 1200.
    EXPECT_EQ(Readout(b.bar), "0") << b.name;
  }
  const char* groups[] = {"GBOffset", "GBCorner", "GBMask"};
  const char* captions[] = {"Offset", "Corner", "Edge Mask"};
  const char* resets[] = {"BtnOffsetReset", "BtnCornerReset", "BtnEMReset"};
  // Each of the kGroupCount groups has a group box and a Reset button parented to that box.
  for (int g = 0; g < TabBlend2::kGroupCount; ++g) {
    const auto group = static_cast<TabBlend2::Group>(g);
    EXPECT_EQ(form->findChild<QGroupBox*>(groups[g]), page->GroupBox(group));
    EXPECT_EQ(page->GroupBox(group)->title(), captions[g]);
    EXPECT_EQ(page->ResetButton(group)->objectName(), resets[g]);
    EXPECT_EQ(page->ResetButton(group)->text(), "Reset");
    EXPECT_EQ(page->ResetButton(group)->parentWidget(), page->GroupBox(group));
  }
  // The nine offset radios fill a 3 by 3 grid, and each one's Tag equals its index.
  for (int t = 0; t < 9; ++t) {
    EXPECT_EQ(page->OffsetRadios()[t]->objectName(), QString("RBOffset%1").arg(t));
    EXPECT_EQ(page->OffsetRadios()[t]->property("Tag").toInt(), t);
    EXPECT_EQ(page->OffsetRadios()[t]->isChecked(), t == 0);
  }
  // Corner and mask radios number eight each, and index 0 starts checked.
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(page->CornerRadios()[t]->objectName(), QString("RBCorner%1").arg(t));
    EXPECT_EQ(page->MaskRadios()[t]->objectName(), QString("RBMask%1").arg(t));
    EXPECT_EQ(page->CornerRadios()[t]->isChecked(), t == 0);
    EXPECT_EQ(page->MaskRadios()[t]->isChecked(), t == 0);
  }
  EXPECT_EQ(page->OffsetRadios()[0]->accessibleName(), "Offset top-left");
  EXPECT_EQ(page->OffsetRadios()[4]->accessibleName(), "Offset centre");
  EXPECT_EQ(page->CornerRadios()[4]->accessibleName(), "Corner right");
  EXPECT_EQ(page->MaskRadios()[7]->accessibleName(), "Edge Mask bottom-right");
  // The corner and mask radios leave the centre cell empty.
  EXPECT_EQ(page->CornerRadios()[4]->geometry(), page->OffsetRadios()[5]->geometry());
  // With the line above this shows the layout: indices 0 to 3 take the first four cells and 4 to 7
  // the cells after the centre, so mask 3 matches offset cell 3 while corner 4 matches cell 5.
  EXPECT_EQ(page->MaskRadios()[3]->geometry(), page->OffsetRadios()[3]->geometry());
}

// A scroll end stores the bar into the selected region or point of the
// window and sends its write; the table runs each case from a fresh image.
TEST_F(Blend2PageTest, AScrollEndStoresTheSelectedItemAndSendsItsWrite) {
  // The session is connected, so every ended move sends its write.
  Connect();
  // Each row picks a radio, a bar and an end position, and gives the expected read-out, code,
  // payload and a check of the stored value. The offset checks follow three bytes per slot in red,
  // green, blue order: the centre is slot 0, so its green is byte 1; right red is byte 6, slot 2;
  // top-left is slot 5, so its blue is byte 17.
  const struct {
    const char* what;
    QRadioButton* (*radio)(TabBlend2&);
    Bar bar;
    int position;
    const char* readout;
    uint32_t code;
    std::vector<uint8_t> payload;
    std::function<bool(const SettingsImage&)> stored;
  } cases[] = {
      {"centre green 200",
       [](TabBlend2& p) { return p.OffsetRadios()[4]; },
       TabBlend2::kOffsetG,
       200,
       "200",
       FrameCode::BlackLevelWrite,
       {0xAF, kUsb, 0x4E, 0x01, 0xC8, 0x00},
       [](const SettingsImage& im) { return im.BlackLevel.Entry(0)[1] == 200; }},
      {"right red 17",
       [](TabBlend2& p) { return p.OffsetRadios()[5]; },
       TabBlend2::kOffsetR,
       17,
       "17",
       FrameCode::BlackLevelWrite,
       {0xAF, kUsb, 0x54, 0x00, 0x11, 0x00},
       [](const SettingsImage& im) { return im.BlackLevel.Entry(0)[6] == 17; }},
      {"top-left blue 255",
       [](TabBlend2& p) { return p.OffsetRadios()[0]; },
       TabBlend2::kOffsetB,
       255,
       "255",
       FrameCode::BlackLevelWrite,
       {0xAF, kUsb, 0x00, 0x02, 0xFF, 0x00},
       [](const SettingsImage& im) { return im.BlackLevel.Entry(0)[17] == 255; }},
      {"corner top-left X 0",
       [](TabBlend2& p) { return p.CornerRadios()[0]; },
       TabBlend2::kCornerX,
       0,
       "-1200",
       FrameCode::CornerPointWrite,
       {0xB0, kUsb, 0x00, 0x00, 0x00, 0x00},
       [](const SettingsImage& im) {
         // Only X moves to 0. Y keeps the default 900 from ResetWindowDefaults, and the read-out
         // shows 0 minus 1200.
         return GetPoint(im.CornerPoints.Entry(0), 0) == Point{0, 900};
       }},
      {"corner right Y 1800",
       [](TabBlend2& p) { return p.CornerRadios()[4]; },
       TabBlend2::kCornerY,
       1800,
       "900",
       FrameCode::CornerPointWrite,
       {0xB0, kUsb, 0x54, 0x01, 0x08, 0x07},
       [](const SettingsImage& im) {
         // Y 1800 reads 1800 minus 900, which is 900; the payload ends 0x08 0x07, which is 1800
         // low byte first.
         return GetPoint(im.CornerPoints.Entry(0), 4) == Point{1200, 1800};
       }},
      {"mask bottom-right Y 1800",
       [](TabBlend2& p) { return p.MaskRadios()[7]; },
       TabBlend2::kMaskY,
       1800,
       "900",
       FrameCode::MaskPointWrite,
       {0xB1, kUsb, 0x98, 0x01, 0x08, 0x07},
       [](const SettingsImage& im) {
         return GetPoint(im.MaskPoints.Entry(0), 7) == Point{900, 1800};
       }},
      {"mask left X 0",
       [](TabBlend2& p) { return p.MaskRadios()[3]; },
       TabBlend2::kMaskX,
       0,
       "-900",
       FrameCode::MaskPointWrite,
       {0xB1, kUsb, 0x44, 0x00, 0x00, 0x00},
       [](const SettingsImage& im) {
         // X 0 on the mask bar reads minus half of 1800.
         return GetPoint(im.MaskPoints.Entry(0), 3) == Point{0, 900};
       }},
  };
  for (const auto& c : cases) {
    // Each row starts from the window defaults and a fresh show, so no row's stored value carries
    // into the next.
    ResetWindowDefaults(S().Image, S().Tools, 0);
    ShowPage();
    // A click only changes the selection, and the assertion below checks that no frame goes out.
    c.radio(*page)->click();
    EXPECT_TRUE(link.frames.empty()) << c.what << ": a selection sends nothing";
    const SettingsImage before = Image();
    // UserMove passes through half the position and ends at it; only one frame follows, so the
    // intermediate position sends nothing.
    SB(c.bar)->UserMove({c.position / 2, c.position});
    EXPECT_EQ(Readout(c.bar), c.readout) << c.what;
    ASSERT_EQ(link.frames.size(), 1u) << c.what;
    EXPECT_EQ(link.Code(0), c.code) << c.what;
    EXPECT_EQ(Payload(0), c.payload) << c.what;
    EXPECT_TRUE(c.stored(S().Image)) << c.what;
    // The write is not followed by a wait for its reply, so ConversationStep stays 0.
    EXPECT_EQ(S().ConversationStep, 0u) << c.what;
    // Nothing else of the image moved: undo the one value and compare.
    SettingsImage after = Image();
    // Restoring the three tables that can hold the written value leaves any other change in the
    // image visible to the comparison.
    after.BlackLevel = before.BlackLevel;
    after.CornerPoints = before.CornerPoints;
    after.MaskPoints = before.MaskPoints;
    EXPECT_EQ(after, before) << c.what;
    ClearFrames();
  }
}

TEST_F(Blend2PageTest, SelectingAndShowingMoveOnlyTheBars) {
  // Offset bytes are filled with 1 to 30, so each shown value names its byte: value v sits at
  // index v minus 1.
  for (uint8_t i = 0; i < 30; ++i) Black()[i] = static_cast<uint8_t>(i + 1);
  Black()[27] = 0xEE;  // slot 9 is carried along and never shown
  for (unsigned p = 0; p < 8; ++p) {
    // Corner point p gets X 100p and Y 50+p; mask point p gets X 10+p and Y 1700-p.
    SetPoint(Corners(), p, {static_cast<uint16_t>(100 * p), static_cast<uint16_t>(50 + p)});
    SetPoint(Masks(), p, {static_cast<uint16_t>(10 + p), static_cast<uint16_t>(1700 - p)});
  }
  Connect();
  // Taken before the tab is shown, so the final comparison also covers the show's exchange.
  const SettingsImage before = Image();
  form->PCMain()->setCurrentIndex(kPageBlend2);
  // The show's overlays-off exchange, each frame after the previous reply.
  for (std::size_t sent = 1; sent <= 3; ++sent) {
    ASSERT_EQ(link.frames.size(), sent);
    AnswerOne();
  }
  ASSERT_EQ(link.Codes(), (std::vector<uint32_t>{FrameCode::PatternSelect, FrameCode::WarpSelect,
                                                 FrameCode::RegisterWrite}));
  EXPECT_EQ(link.frames[0][9], 0x00) << "pattern off";
  EXPECT_EQ(ReadU16(link.frames[1].data() + 10), 0xFFFF) << "cursor off";
  EXPECT_EQ(link.frames[2][12], 0xAE);
  EXPECT_EQ(link.frames[2][14], 0) << "marker off";
  EXPECT_EQ(S().ConversationStep, 0u);
  ClearFrames();

  // Top-left (Tag 0) is slot 5.
  EXPECT_EQ(SB(TabBlend2::kOffsetR)->value(), 16);
  EXPECT_EQ(Readout(TabBlend2::kOffsetB), "18");
  page->OffsetRadios()[4]->click();
  // The centre is slot 0, whose green is byte 1, which holds 2.
  EXPECT_EQ(SB(TabBlend2::kOffsetG)->value(), 2);
  page->OffsetRadios()[8]->click();
  // Tag 8 is slot 8, whose blue is byte 26, which holds 27.
  EXPECT_EQ(SB(TabBlend2::kOffsetB)->value(), 27);
  page->CornerRadios()[5]->click();
  // Corner 5 is (500, 55), and the read-outs subtract half the range: 500 minus 1200 gives -700,
  // and 55 minus 900 gives -845.
  EXPECT_EQ(SB(TabBlend2::kCornerX)->value(), 500);
  EXPECT_EQ(Readout(TabBlend2::kCornerX), "-700");
  EXPECT_EQ(Readout(TabBlend2::kCornerY), "-845");
  page->MaskRadios()[6]->click();
  // Mask 6 is (16, 1694): X reads 16 minus 900, which is -884, and the Y bar sits at 1694.
  EXPECT_EQ(Readout(TabBlend2::kMaskX), "-884");
  EXPECT_EQ(SB(TabBlend2::kMaskY)->value(), 1694);
  // The selections are kept in the window's tool state, not in the image.
  EXPECT_EQ(Tools().OffsetSelection, 8);
  EXPECT_EQ(Tools().CornerSelection, 5);
  EXPECT_EQ(Tools().MaskSelection, 6);

  // A second show with the tab already current restores the saved selections and bars and sends
  // only the overlays-off frames.
  page->Show();
  AnswerAll();
  EXPECT_EQ(link.frames.size(), 3u) << "only the overlays-off exchange";
  EXPECT_TRUE(page->OffsetRadios()[8]->isChecked());
  EXPECT_TRUE(page->CornerRadios()[5]->isChecked());
  EXPECT_TRUE(page->MaskRadios()[6]->isChecked());
  EXPECT_EQ(SB(TabBlend2::kOffsetB)->value(), 27);
  EXPECT_TRUE(Image() == before) << "selecting and showing store nothing";
}

TEST_F(Blend2PageTest, TheOperatorDrivesRadiosAndBarsWithMouseAndKeys) {
  Connect();
  // Byte 0 is the red of slot 0, the centre.
  Black()[0] = 40;  // centre red
  form->show();
  form->activateWindow();
  // Real mouse and key events need an active window, so the test stops if the form never becomes
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  ShowPage();
  QRadioButton* centre = page->OffsetRadios()[4];
  // The click is placed at the radio's centre so that it lands inside the button.
  QTest::mouseClick(centre, Qt::LeftButton, {}, centre->rect().center());
  EXPECT_TRUE(centre->isChecked());
  EXPECT_EQ(Tools().OffsetSelection, 4);
  EXPECT_EQ(SB(TabBlend2::kOffsetR)->value(), 40);

  // Two steps right with the keyboard: the read-out follows, the box hears
  // of each step once its key is released.
  TScrollBarEx* red = SB(TabBlend2::kOffsetR);
  red->setFocus();
  QTest::keyClick(red, Qt::Key_Right);
  QTest::keyClick(red, Qt::Key_Right);
  EXPECT_EQ(Readout(TabBlend2::kOffsetR), "42");
  ASSERT_EQ(link.frames.size(), 2u);
  // Each key step sends its own write; the later frame carries the final 42, and the image holds
  // it as well.
  EXPECT_EQ(Payload(1), (std::vector<uint8_t>{0xAF, kUsb, 0x4E, 0x00, 42, 0x00}));
  EXPECT_EQ(Black()[0], 42);

  // Arrow keys move through the radios of a group as clicks do.
  ClearFrames();
  QRadioButton* first = page->MaskRadios()[0];
  first->setFocus();
  // The arrow key moves the check to the next radio of the group, and the tool state follows just
  // as it does after a click.
  QTest::keyClick(first, Qt::Key_Right);
  EXPECT_TRUE(page->MaskRadios()[1]->isChecked());
  EXPECT_EQ(Tools().MaskSelection, 1);
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(Blend2PageTest, EachWindowKeepsItsSelections) {
  Connect();
  // Window 0's centre green is byte 1 of slot 0; window 1's top-left green is byte 16, in slot 5.
  Black(0)[1] = 11;   // window 0 centre green
  Black(1)[16] = 22;  // window 1 top-left green
  ShowPage();
  page->OffsetRadios()[4]->click();
  page->CornerRadios()[7]->click();
  EXPECT_EQ(SB(TabBlend2::kOffsetG)->value(), 11);

  // Switching windows first sends SelectWindow, and the page keeps window 0's controls until that
  // frame is answered.
  form->WindowButton(1)->click();
  ASSERT_EQ(link.Codes(), (std::vector<uint32_t>{FrameCode::SelectWindow}));
  EXPECT_TRUE(page->OffsetRadios()[4]->isChecked()) << "not reloaded before the box answers";
  AnswerAll();  // step 2024 shows the page for window 1
  // Window 1 was never given selections, so its radios are at index 0, and its top-left green
  // shows 22.
  EXPECT_TRUE(page->OffsetRadios()[0]->isChecked());
  EXPECT_TRUE(page->CornerRadios()[0]->isChecked());
  EXPECT_EQ(SB(TabBlend2::kOffsetG)->value(), 22);
  EXPECT_EQ(S().ConversationStep, 0u);

  // Back on window 0 the earlier selections return, so each window's tool state is kept apart.
  form->WindowButton(0)->click();
  AnswerAll();
  EXPECT_TRUE(page->OffsetRadios()[4]->isChecked());
  EXPECT_TRUE(page->CornerRadios()[7]->isChecked());
  EXPECT_EQ(SB(TabBlend2::kOffsetG)->value(), 11);
  EXPECT_EQ(Tools(1).OffsetSelection, 0);
  EXPECT_EQ(Tools(0).OffsetSelection, 4);
}

// Each Reset returns only the selected item of its group to its default, on
// the box too, one write after another without a step. The gamma offset the
// Blend 1 page owns is not touched.
TEST_F(Blend2PageTest, EveryResetReturnsTheSelectedItemToItsDefault) {
  Connect();
  // Window 2 is selected so that the reset must touch only its entries.
  S().SelectedWindow = 2;
  // Every offset byte and every point starts away from its default, so only a reset item can
  // change.
  for (uint8_t i = 0; i < 30; ++i) Black(2)[i] = 0x80;
  for (unsigned p = 0; p < 8; ++p) {
    SetPoint(Corners(2), p, {7, 8});
    SetPoint(Masks(2), p, {5, 6});
  }
  // The gamma offset is set through the blend gamma table so its value can be checked after all
  // three resets.
  Set(S().Image.BlendGamma.Entry(2), BlendGammaField::Offset, 99);
  ShowPage();
  page->OffsetRadios()[7]->click();  // bottom: slot 4
  page->CornerRadios()[2]->click();
  page->MaskRadios()[4]->click();

  // The offset reset sends three writes and each point reset two; the corner values are 1200 and
  // 900 low byte first (0xB0 0x04, then 0x84 0x03), and the mask values are 900 and 900.
  const struct {
    TabBlend2::Group group;
    std::vector<std::vector<uint8_t>> payloads;
  } cases[] = {
      {TabBlend2::kOffset,
       {{0xAF, kUsb, 0x90, 0, 0, 0}, {0xAF, kUsb, 0x90, 1, 0, 0}, {0xAF, kUsb, 0x90, 2, 0, 0}}},
      {TabBlend2::kCorner, {{0xB0, kUsb, 0x10, 0, 0xB0, 0x04}, {0xB0, kUsb, 0x10, 1, 0x84, 0x03}}},
      {TabBlend2::kMask, {{0xB1, kUsb, 0x54, 0, 0x84, 0x03}, {0xB1, kUsb, 0x54, 1, 0x84, 0x03}}},
  };
  for (const auto& c : cases) {
    ClearFrames();
    // A real mouse click on the group's Reset button.
    QTest::mouseClick(page->ResetButton(c.group), Qt::LeftButton);
    ASSERT_EQ(link.frames.size(), c.payloads.size()) << c.group;
    for (std::size_t i = 0; i < c.payloads.size(); ++i) EXPECT_EQ(Payload(i), c.payloads[i]);
    // No reply is waited for between the writes, so ConversationStep is still 0 after each group.
    EXPECT_EQ(S().ConversationStep, 0u);
  }
  // The bottom radio is slot 4, bytes 12 to 14, and only those return to 0.
  for (uint8_t i = 0; i < 30; ++i) EXPECT_EQ(Black(2)[i], i >= 12 && i < 15 ? 0 : 0x80) << int{i};
  for (unsigned p = 0; p < 8; ++p) {
    EXPECT_EQ(GetPoint(Corners(2), p), (p == 2 ? Point{1200, 900} : Point{7, 8})) << p;
    EXPECT_EQ(GetPoint(Masks(2), p), (p == 4 ? Point{900, 900} : Point{5, 6})) << p;
  }
  // The bars show the defaults: blue at 0, corner X at 1200 reading 0, mask Y at 900.
  EXPECT_EQ(SB(TabBlend2::kOffsetB)->value(), 0);
  EXPECT_EQ(Readout(TabBlend2::kCornerX), "0");
  EXPECT_EQ(SB(TabBlend2::kMaskY)->value(), 900);
  EXPECT_EQ(Get(S().Image.BlendGamma.Entry(2), BlendGammaField::Offset), 99);
  for (unsigned w : {0u, 1u, 3u}) EXPECT_EQ(Black(w)[12], 0) << "other windows untouched";

  // The box's answers are not waited for: the watchdog stays off.
  EXPECT_FALSE(form->Watchdog()->Armed());
}

TEST_F(Blend2PageTest, OffLineAResetAndABarStoreAndSendNothing) {
  // Connect is never called, so the page works off-line.
  ShowPage();
  SetPoint(Corners(), 0, {1, 2});
  // Switching to point 1 and back makes the bars read point 0 after SetPoint changed it without
  // the page knowing.
  page->CornerRadios()[1]->click();
  page->CornerRadios()[0]->click();
  // Even off-line the Reset stores the default (1200, 900) into the image.
  page->ResetButton(TabBlend2::kCorner)->click();
  EXPECT_EQ(GetPoint(Corners(), 0), (Point{1200, 900}));
  // The ended move stores only X, and Y keeps its 900.
  SB(TabBlend2::kMaskX)->UserMove({5});
  EXPECT_EQ(GetPoint(Masks(), 0), (Point{5, 900}));
  EXPECT_TRUE(link.frames.empty());
  // No exchange was started, and the form stays enabled.
  EXPECT_TRUE(form->isEnabled());
}

// One exchange at a time: while a chain waits for its reply, an ended move
// or a Reset neither stores nor sends, and the bar shows the image again.
TEST_F(Blend2PageTest, NothingIsSentWhileAReplyIsAwaited) {
  Connect();
  ShowPage();
  Black()[15] = 30;  // top-left red
  // A non-zero step marks an exchange in progress.
  S().ConversationStep = 2020;
  SB(TabBlend2::kOffsetR)->UserMove({90});
  // The bar returns to the stored 30 instead of keeping 90.
  EXPECT_EQ(SB(TabBlend2::kOffsetR)->value(), 30);
  EXPECT_EQ(Readout(TabBlend2::kOffsetR), "30");
  EXPECT_EQ(Black()[15], 30);
  page->ResetButton(TabBlend2::kOffset)->click();
  EXPECT_EQ(Black()[15], 30);
  EXPECT_TRUE(link.frames.empty());

  // With the step back at 0, the same move stores 90 and sends one frame.
  S().ConversationStep = 0;
  SB(TabBlend2::kOffsetR)->UserMove({90});
  EXPECT_EQ(Black()[15], 90);
  EXPECT_EQ(link.frames.size(), 1u);
}

// Values from a box or a file are shown within the bars' ranges and kept as
// they are until the operator ends a move on that bar.
TEST_F(Blend2PageTest, OutOfRangeValuesShowAtTheNearerBoundAndStayInTheImage) {
  Connect();
  // Corner 0 gets X 0xFFFF and Y 5000, both past the ranges of 2400 and 1800; mask 0 gets X 1801,
  // one past 1800.
  SetPoint(Corners(), 0, {0xFFFF, 5000});
  SetPoint(Masks(), 0, {1801, 0xFFFF});
  Tools().OffsetSelection = 200;  // tool state that points outside the table
  // 8 is one past the last of the eight corner radios.
  Tools().CornerSelection = 8;
  const SettingsImage before = Image();
  ShowPage();
  // A selection outside the table falls back to radio 0.
  EXPECT_TRUE(page->OffsetRadios()[0]->isChecked());
  EXPECT_TRUE(page->CornerRadios()[0]->isChecked());
  // X is shown clamped at 2400, which reads 2400 minus 1200.
  EXPECT_EQ(SB(TabBlend2::kCornerX)->value(), 2400);
  EXPECT_EQ(Readout(TabBlend2::kCornerX), "1200");
  EXPECT_EQ(SB(TabBlend2::kCornerY)->value(), 1800);
  EXPECT_EQ(SB(TabBlend2::kMaskX)->value(), 1800);
  EXPECT_EQ(Readout(TabBlend2::kMaskY), "900");
  // Clicking away and back reselects mask 0 without storing the clamped values.
  page->MaskRadios()[1]->click();
  page->MaskRadios()[0]->click();
  EXPECT_TRUE(Image() == before);

  // Ending a move on Y stores only Y, and X keeps 0xFFFF.
  SB(TabBlend2::kCornerY)->UserMove({1799});
  EXPECT_EQ(GetPoint(Corners(), 0), (Point{0xFFFF, 1799}));
  ASSERT_EQ(link.frames.size(), 1u);
  // The last two payload bytes are 1799 low byte first, 0x07 0x07.
  EXPECT_EQ(Payload(0), (std::vector<uint8_t>{0xB0, kUsb, 0x00, 0x01, 0x07, 0x07}));
}

}  // namespace
}  // namespace lumera
