/*
 * Tests for the Blend 1 page of the main window. They cover its controls and start-up state, how
 * bar moves are stored in the selected window's edge and gamma entries and sent as one text
 * command on release, how widths are cut against the opposite edge and the window's output size,
 * the exchange run when the page is shown, reset chains that send one command per reply, off-line
 * edits, loads that leave the image untouched, the refusal of edits while a reply is awaited, and
 * window switches. Each test drives the window through the FormTest helpers and answers the box by
 * hand with Answer or AnswerAll.
 */
#include "blend/blend1_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "link/frame_codes.h"
#include "support/form_test.h"
#include "support/scroll_thumb.h"

namespace lumera {
namespace {

using Bar = TabBlend1::Bar;

// Model bytes passed to Model; the window count is the low nibble, so both give 0x24 & 0x0F = 4
// and 0x04 & 0x0F = 4 windows.
constexpr uint8_t kFamilyM4 = 0x24;
constexpr uint8_t kFamilyG4 = 0x04;
// Timing code written to byte 5 of each window's setup entry; the cuts below show it as a 1920 x
// 1080 output: 1920 - 500 = 1420 across, 1080 - 400 = 680 down.
constexpr uint8_t kTiming1080p = 3;

class Blend1PageTest : public test::FormTest {
 protected:
  // The window is configured as the four-window model, and every window gets the same timing, so
  // width limits match whichever window is selected.
  void SetUp() override {
    FormTest::SetUp();
    // The cast fails, and SetUp stops, if the handler registered for kPageBlend1 is not a
    // TabBlend1.
    page = dynamic_cast<TabBlend1*>(form->PageHandler(kPageBlend1));
    ASSERT_NE(page, nullptr);
    Model(kFamilyM4);
    // Windows 0 to 3 are the four windows that Model(kFamilyM4) sets up.
    for (unsigned w = 0; w < 4; ++w) Setup(w)[5] = kTiming1080p;
  }
  // Per-window entries in the session image. The edge entry holds 16-bit words for the left,
  // right, top and bottom widths at offsets 0 to 6 and the four shifts at 8 to 14. The gamma entry
  // holds transition words at 0, 2 and 4, and single bytes for the gamma gains (6 to 8), the bias
  // (9), the colour gains (10 to 12) and the colour offsets (13 to 15).
  uint8_t* Setup(unsigned w = 0) { return S().Image.WindowSetup.Entry(w); }
  uint8_t* Edges(unsigned w = 0) { return S().Image.BlendEdges.Entry(w); }
  uint8_t* Gamma(unsigned w = 0) { return S().Image.BlendGamma.Entry(w); }
  // A stored 16-bit field; the shift reset leaves bytes 44, 1, which read back as 300.
  uint16_t Word(const uint8_t* e, std::size_t off) { return ReadU16(e + off); }
  // Answers until the exchange ends; the number of answers.
  int AnswerAll() {
    // Each Answer replies to the last frame. The cap of 20 ends the loop if a chain never reaches
    // step 0. The count excludes a frame sent with no step, such as the marker write at the end of
    // the show exchange.
    int n = 0;
    while (S().ConversationStep != 0 && n < 20) {
      Answer();
      ++n;
    }
    return n;
  }
  // The page as the operator opens it, its exchange answered and forgotten.
  void Open() {
    // Switching tabs only runs the show handler when the index changes, so Show is called directly
    // when the page is already current or its tab is hidden.
    QTabWidget* pages = form->PCMain();
    if (pages->currentIndex() != kPageBlend1 && pages->isTabVisible(kPageBlend1))
      pages->setCurrentIndex(kPageBlend1);  // runs the show handler
    else
      page->Show();
    AnswerAll();
    // Frames from the opening exchange are dropped so each test sees only what its own edits send.
    link.frames.clear();
  }
  TScrollBarEx* B(Bar b) { return page->ScrollBar(b); }
  QString Readout(Bar b) { return page->Readout(b)->text(); }
  // Unlike link.Commands, this fails the test on any binary frame, because an edit on this page
  // should only send text commands.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < link.frames.size(); ++i) {
      EXPECT_EQ(link.Code(i), FrameCode::SendCommand);
      out.push_back(link.Command(i));
    }
    return out;
  }
  // Checks that exactly one frame went out; an empty string stands in when none did, so front() is
  // never called on an empty list.
  std::string Only() {
    EXPECT_EQ(link.frames.size(), 1u);
    return link.frames.empty() ? std::string() : Commands().front();
  }

  TabBlend1* page = nullptr;
};

// Checks names, captions, ranges, steps and accessible names of a sample of bars, then the reset
// buttons, the marker box and the tab layout.
TEST_F(Blend1PageTest, ControlsAndTheirStartUpState) {
  const struct {
    Bar bar;
    const char *name, *readout, *caption;
    int minimum, maximum, position, singleStep;
    const char* accessible;
  } bars[] = {
      {Bar::kEdgeLeft, "SBEdgeLeft", "STEdgeLeftVal", "0", 49, 1920, 50, 1, "Edge Left"},
      {Bar::kEdgeRight, "SBEdgeRight", "STEdgeRightVal", "0", 49, 1920, 50, 1, "Edge Right"},
      {Bar::kEdgeTop, "SBEdgeTop", "STEdgeTopVal", "0", 49, 1200, 50, 1, "Edge Top"},
      {Bar::kEdgeBottom, "SBEdgeBottom", "STEdgeBottomVal", "0", 49, 1200, 50, 1, "Edge Bottom"},
      {Bar::kShiftLeft, "SBEdgeLeftShift", "STEdgeLeftShiftVal", "0", 200, 800, 300, 1,
       "Shift Left"},
      {Bar::kShiftBottom, "SBEdgeBottomShift", "STEdgeBottomShiftVal", "0", 200, 800, 300, 1,
       "Shift Bottom"},
      {Bar::kTransR, "SCGammaTransR", "STGammaTransRVal", "2.2", 90, 300, 220, 10,
       "Transition Red"},
      {Bar::kTransB, "SCGammaTransB", "STGammaTransBVal", "2.2", 90, 300, 220, 10,
       "Transition Blue"},
      {Bar::kGammaGainG, "SCGammaGainG", "STGammaGainGVal", "50", 0, 100, 50, 1,
       "Gamma gain Green"},
      {Bar::kBias, "SCBias", "STBiasVal", "2.20", 90, 250, 220, 1, "Gamma Offset"},
      {Bar::kColourGainR, "SBColorGainR", "STColorGainRVal", "50", 0, 100, 50, 1, "Color gain Red"},
      {Bar::kColourOffsetB, "SBColorOffsetB", "STColorOffsetBVal", "50", 0, 100, 50, 1,
       "Color offset Blue"},
  };
  for (const auto& b : bars) {
    SCOPED_TRACE(b.name);
    // Finding the bar by object name through the form must give the same widget the page hands
    // out.
    EXPECT_EQ(form->findChild<TScrollBarEx*>(b.name), B(b.bar));
    EXPECT_EQ(page->Readout(b.bar)->objectName(), b.readout);
    EXPECT_EQ(Readout(b.bar), b.caption);
    EXPECT_EQ(B(b.bar)->minimum(), b.minimum);
    EXPECT_EQ(B(b.bar)->maximum(), b.maximum);
    EXPECT_EQ(B(b.bar)->value(), b.position);
    EXPECT_EQ(B(b.bar)->singleStep(), b.singleStep);
    // The page step is 10 for every bar, whatever its single step.
    EXPECT_EQ(B(b.bar)->pageStep(), 10);
    EXPECT_EQ(B(b.bar)->accessibleName(), b.accessible);
  }
  // Beyond the sampled bars, every bar and every read-out must have an accessible name.
  for (int i = 0; i < TabBlend1::kBarCount; ++i) {
    EXPECT_FALSE(B(Bar(i))->accessibleName().isEmpty());
    EXPECT_FALSE(page->Readout(Bar(i))->accessibleName().isEmpty());
  }
  const char* resets[] = {"BtnEdgeReset",      "BtnShiftRst",          "BtnGammaTransReset",
                          "BtnGammaGainReset", "BtnBtnGammaBiasReset", "BTNColorGainReset",
                          "BTNColorBiasReset"};
  // The names list follows the order of the Reset enum, so index i pairs the button with its
  // expected name.
  for (int i = 0; i < TabBlend1::kResetCount; ++i) {
    QPushButton* button = page->ResetButton(TabBlend1::Reset(i));
    EXPECT_EQ(button->objectName(), resets[i]);
    EXPECT_EQ(button->text(), "Reset");
    EXPECT_TRUE(button->accessibleName().startsWith("Reset "));
  }
  EXPECT_EQ(page->BlendMarkerEn()->objectName(), "BlendMarkerEn");
  EXPECT_EQ(page->BlendMarkerEn()->text(), "Show Marker");
  EXPECT_FALSE(page->BlendMarkerEn()->isChecked());
  QTabWidget* gamma = page->GammaPages();
  ASSERT_EQ(gamma->count(), 3);
  EXPECT_EQ(gamma->tabText(0), "Transition  ");
  EXPECT_EQ(gamma->tabText(1), "Gain");
  EXPECT_EQ(gamma->tabText(2), "Offset");
  ASSERT_EQ(page->ColorPages()->count(), 2);
  EXPECT_EQ(page->ColorPages()->tabText(0), "Gain");
  EXPECT_EQ(page->ColorPages()->tabText(1), "Offset");
  // Checks that the widgets sit on the gamma and colour tabs where the tab captions say they
  // belong.
  EXPECT_TRUE(gamma->widget(0)->isAncestorOf(B(Bar::kTransG)));
  EXPECT_TRUE(gamma->widget(2)->isAncestorOf(page->ResetButton(TabBlend1::kResetGammaOffset)));
  EXPECT_TRUE(page->ColorPages()->widget(1)->isAncestorOf(B(Bar::kColourOffsetR)));
  EXPECT_EQ(form->PCMain()->tabText(kPageBlend1), "Blend 1");
}

// Every bar of the selected window's entry: the move is stored as it
// happens, and the end of the move sends the stored value.
TEST_F(Blend1PageTest, EveryBarStoresItsFieldAndSendsItsCommand) {
  Connect();
  // Selects the second window (index 1) so the test can show that edits land in that window's
  // entry and nowhere else.
  form->WindowButton(1)->click();
  // The window switch starts its own exchange, which has to end before the page is opened.
  AnswerAll();
  Open();
  ASSERT_EQ(S().SelectedWindow, 1);
  const struct {
    Bar bar;
    int position;
    const char* readout;
    const char* command;
    std::size_t offset;
    bool edges, word;
    int stored;
  } cases[] = {
      {Bar::kEdgeLeft, 300, "300", "s00LEB+300\r\n", 0, true, true, 300},
      {Bar::kEdgeRight, 1500, "1500", "s00REB1500\r\n", 2, true, true, 1500},
      {Bar::kEdgeTop, 60, "60", "s00TEB+060\r\n", 4, true, true, 60},
      {Bar::kEdgeBottom, 49, "0", "s00BEB+000\r\n", 6, true, true, 0},
      {Bar::kShiftLeft, 201, "-99", "s00EFL-099\r\n", 8, true, true, 201},
      {Bar::kShiftRight, 799, "499", "s00EFR+499\r\n", 10, true, true, 799},
      {Bar::kShiftTop, 800, "500", "s00EFT+500\r\n", 12, true, true, 800},
      {Bar::kShiftBottom, 200, "-100", "s00EFB-100\r\n", 14, true, true, 200},
      {Bar::kTransR, 237, "2.3", "s00EBR+230\r\n", 0, false, true, 230},
      {Bar::kTransG, 300, "3.0", "s00EBG+300\r\n", 2, false, true, 300},
      {Bar::kTransB, 90, "0.9", "s00EBB+090\r\n", 4, false, true, 90},
      {Bar::kGammaGainR, 0, "0", "s00GGR+000\r\n", 6, false, false, 0},
      {Bar::kGammaGainG, 100, "100", "s00GGG+100\r\n", 7, false, false, 100},
      {Bar::kGammaGainB, 17, "17", "s00GGB+017\r\n", 8, false, false, 17},
      {Bar::kBias, 90, "0.9", "s00EBL+090\r\n", 9, false, false, 90},
      {Bar::kBias, 225, "2.25", "s00EBL+225\r\n", 9, false, false, 225},
      {Bar::kBias, 250, "2.5", "s00EBL+250\r\n", 9, false, false, 250},
      {Bar::kColourGainR, 99, "99", "s00EGR+099\r\n", 10, false, false, 99},
      {Bar::kColourGainG, 1, "1", "s00EGG+001\r\n", 11, false, false, 1},
      {Bar::kColourGainB, 100, "100", "s00EGB+100\r\n", 12, false, false, 100},
      {Bar::kColourOffsetR, 0, "0", "s00EOR+000\r\n", 13, false, false, 0},
      {Bar::kColourOffsetG, 75, "75", "s00EOG+075\r\n", 14, false, false, 75},
      {Bar::kColourOffsetB, 33, "33", "s00EOB+033\r\n", 15, false, false, 33},
  };
  // Each move passes through a midpoint before the final position; only the final position counts
  // for the read-out, the store and the one command sent. A value with four digits takes the place
  // of the sign, as in EB1500, and smaller values are sign and three digits, as in +300 or -099. A
  // left-shift bar at 201 shows -99 because shifts are shown relative to 300, but 201 is stored. A
  // transition at 237 snaps to 230 and shows 2.3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    link.frames.clear();
    B(c.bar)->UserMove({(B(c.bar)->minimum() + c.position) / 2, c.position});
    EXPECT_EQ(Readout(c.bar), c.readout);
    EXPECT_EQ(Only(), c.command);
    const uint8_t* e = c.edges ? Edges(1) : Gamma(1);
    EXPECT_EQ(c.word ? Word(e, c.offset) : e[c.offset], c.stored);
    // Windows 0 and 2 are never edited here, so their entries staying equal to each other shows
    // that only window 1 was written.
    const uint8_t* other = c.edges ? Edges(0) : Gamma(0);
    EXPECT_EQ(
        std::vector<uint8_t>(other, other + 16),
        std::vector<uint8_t>(c.edges ? Edges(2) : Gamma(2), (c.edges ? Edges(2) : Gamma(2)) + 16))
        << "other windows kept";
  }
  // The snapped transition value stays on the bar after the move ends.
  EXPECT_EQ(B(Bar::kTransR)->value(), 230);
  // A bar move sends its command without waiting for a reply step.
  EXPECT_EQ(S().ConversationStep, 0u);
}

TEST_F(Blend1PageTest, WidthsKeepOppositeEdgesWithinTheOutput) {
  Connect();
  Open();
  // Left at 49: no blend.
  B(Bar::kEdgeLeft)->UserMove({200, 49});
  EXPECT_EQ(Readout(Bar::kEdgeLeft), "0");
  EXPECT_EQ(Only(), "s00LEB+000\r\n");
  EXPECT_EQ(Word(Edges(), 0), 0);

  // Right 500 on a 1920 output: the left bar cannot pass 1420.
  link.frames.clear();
  B(Bar::kEdgeRight)->UserMove({500});
  link.frames.clear();
  // With a right width of 500 on the 1920 output, a left move to 1600 is cut to 1920 - 500 = 1420,
  // both on the bar and in the store.
  B(Bar::kEdgeLeft)->UserMove({1000, 1600});
  EXPECT_EQ(B(Bar::kEdgeLeft)->value(), 1420);
  EXPECT_EQ(Readout(Bar::kEdgeLeft), "1420");
  EXPECT_EQ(Word(Edges(), 0), 1420);
  EXPECT_EQ(Only(), "s00LEB1420\r\n");

  // Right at 1920 leaves no room: any left width is cut to none.
  link.frames.clear();
  // Clears the left word first so the right edge can reach 1920 without being cut by the left
  // width.
  Edges()[0] = Edges()[1] = 0;
  B(Bar::kEdgeRight)->UserMove({1920});
  EXPECT_EQ(Word(Edges(), 2), 1920);
  link.frames.clear();
  // With the right edge at 1920 there is no room left, so a left move to 300 falls back to the
  // no-blend point 49.
  B(Bar::kEdgeLeft)->UserMove({300});
  EXPECT_EQ(B(Bar::kEdgeLeft)->value(), 49);
  EXPECT_EQ(Readout(Bar::kEdgeLeft), "0");
  EXPECT_EQ(Word(Edges(), 0), 0);
  EXPECT_EQ(Only(), "s00LEB+000\r\n");

  // Top and bottom share the height.
  link.frames.clear();
  B(Bar::kEdgeBottom)->UserMove({400});
  link.frames.clear();
  // The bottom is at 400 on a 1080-line output, so a top move to 1200 is cut to 1080 - 400 = 680.
  B(Bar::kEdgeTop)->UserMove({1200});
  EXPECT_EQ(B(Bar::kEdgeTop)->value(), 680);
  EXPECT_EQ(Word(Edges(), 4), 680);
  EXPECT_EQ(Only(), "s00TEB+680\r\n");
}

// The limit comes from the selected window's own setup entry rather than from the bar's maximum.
TEST_F(Blend1PageTest, TheLimitComesFromTheWindowsOwnOutput) {
  // FamilyG's customised timing, 1600 x 1200 stored for window 0.
  Model(kFamilyG4);
  // Timing code 36 with this model makes the tool read the output size from setup bytes 8 and 10,
  // here 1600 x 1200.
  Setup()[5] = 36;
  WriteU16(Setup() + 8, 1600);
  WriteU16(Setup() + 10, 1200);
  Connect();
  Open();
  B(Bar::kEdgeRight)->UserMove({1000});
  // The right width is 1000 on a 1600 output, so a left move to 1900 is cut to 600.
  B(Bar::kEdgeLeft)->UserMove({1900});
  EXPECT_EQ(Word(Edges(), 0) + Word(Edges(), 2), 1600);
  EXPECT_EQ(Word(Edges(), 0), 600);
  B(Bar::kEdgeBottom)->UserMove({1200});
  B(Bar::kEdgeTop)->UserMove({1200});
  EXPECT_EQ(Word(Edges(), 4), 0) << "the bottom alone fills the height";

  // A code the family's table does not have: nothing is cut.
  Model(kFamilyM4);
  Setup()[5] = 30;
  Open();
  // With no known output size both widths keep their full 1920, and their sum is not checked.
  B(Bar::kEdgeLeft)->UserMove({1920});
  B(Bar::kEdgeRight)->UserMove({1920});
  EXPECT_EQ(Word(Edges(), 0), 1920);
  EXPECT_EQ(Word(Edges(), 2), 1920);
  EXPECT_EQ(Readout(Bar::kEdgeRight), "1920");
}

// Real input: a key step and a click on the track each send once, when the
// key or the button is released.
TEST_F(Blend1PageTest, KeysAndClicksSendOnceAtTheRelease) {
  Connect();
  form->show();
  form->PCMain()->setCurrentIndex(kPageBlend1);
  AnswerAll();
  link.frames.clear();
  TScrollBarEx* transition = B(Bar::kTransR);
  transition->setFocus();
  // A Right key press moves the bar one single step of 10, from 220 to 230. The read-out changes
  // at once, but nothing is sent until the key is released.
  QTest::keyPress(transition, Qt::Key_Right);
  EXPECT_EQ(Readout(Bar::kTransR), "2.3");
  EXPECT_TRUE(link.frames.empty());
  QTest::keyRelease(transition, Qt::Key_Right);
  EXPECT_EQ(Only(), "s00EBR+230\r\n");
  EXPECT_EQ(Word(Gamma(), 0), 230);

  link.frames.clear();
  TScrollBarEx* shift = B(Bar::kShiftTop);
  // A click on the track past the thumb moves the bar one page step, from 300 to 310, which shows
  // as 10 against the centre of 300.
  const QRect track = test::ScrollPart(shift, QStyle::SC_ScrollBarAddPage);
  ASSERT_TRUE(track.isValid());
  QTest::mousePress(shift, Qt::LeftButton, {}, track.center());
  EXPECT_EQ(shift->value(), 310);
  EXPECT_EQ(Readout(Bar::kShiftTop), "10");
  QTest::mouseRelease(shift, Qt::LeftButton, {}, track.center());
  EXPECT_EQ(Only(), "s00EFT+010\r\n");
  EXPECT_EQ(Word(Edges(), 12), 310);

  // The left thumb dragged to the far end against a right width of 1000:
  // the bar holds at 920 all the way, and the release sends 920 once.
  link.frames.clear();
  // The right width is set to 1000 in the store, so the left edge is capped at 1920 - 1000 = 920
  // while it is dragged.
  WriteU16(Edges() + 2, 1000);
  TScrollBarEx* left = B(Bar::kEdgeLeft);
  QPoint at = test::ScrollThumb(left).center();
  QTest::mousePress(left, Qt::LeftButton, {}, at);
  // The drag target lies two pixels past the left end of the add-line arrow, so the thumb is
  // pushed against the far end of the track.
  const int end = test::ScrollPart(left, QStyle::SC_ScrollBarAddLine).left() + 2;
  while (at.x() < end) {
    at.rx() += 8;
    QTest::mouseMove(left, at);
    EXPECT_LE(left->value(), 920);
    // During the drag the read-out always matches the stored word, so each move is stored as it
    // happens even though nothing is sent yet.
    EXPECT_EQ(Readout(Bar::kEdgeLeft).toInt(), Word(Edges(), 0));
  }
  EXPECT_EQ(left->value(), 920);
  EXPECT_TRUE(link.frames.empty());
  QTest::mouseRelease(left, Qt::LeftButton, {}, at);
  EXPECT_EQ(Only(), "s00LEB+920\r\n");
  EXPECT_EQ(Word(Edges(), 0), 920);
}

TEST_F(Blend1PageTest, ShowRunsPatternCursorBlendControlAndMarkerOnePerReply) {
  Connect();
  // The USB choice is disabled to stand for a TCP link, as the inline note says; the page's
  // exchange below is checked under that condition.
  form->RBUSB()->setEnabled(false);  // a TCP link
  S().SelectedWindow = 2;
  // Window 2 has its marker flag set before the show, so the marker box is already checked when
  // the page appears.
  S().Tools[2].MarkerFlag = 1;
  form->PCMain()->setCurrentIndex(kPageBlend1);
  EXPECT_TRUE(page->BlendMarkerEn()->isChecked());
  const uint32_t steps[] = {2017, 2018, 2019, 0};
  // Steps 2017, 2018 and 2019 each wait for one reply. The fourth frame, the marker register
  // write, goes out with step 0, so only three answers are needed.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(link.frames.size(), i + 1);
    EXPECT_EQ(S().ConversationStep, steps[i]);
    Answer();
  }
  ASSERT_EQ(link.frames.size(), 4u);
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(link.Code(0), FrameCode::PatternSelect);
  EXPECT_EQ(link.frames[0][8], 0xA5);
  EXPECT_EQ(link.frames[0][9], 0x00);
  EXPECT_EQ(link.Code(1), FrameCode::WarpSelect);
  // Bytes 8 to 11 of the warp-select frame; byte 9 carries the selected window, 2 here.
  EXPECT_EQ(std::vector<uint8_t>(link.frames[1].begin() + 8, link.frames[1].begin() + 12),
            (std::vector<uint8_t>{0xA0, 0x02, 0xFF, 0xFF}));
  EXPECT_EQ(link.Code(2), FrameCode::SendCommand);
  EXPECT_EQ(link.Command(2), "s00EBC+001\r\n");
  EXPECT_EQ(link.Code(3), FrameCode::RegisterWrite);
  // Bytes 8 to 15 of the register write; byte 14 holds the marker flag, 1 here.
  EXPECT_EQ(std::vector<uint8_t>(link.frames[3].begin() + 8, link.frames[3].begin() + 16),
            (std::vector<uint8_t>{0x02, 0x04, 0x01, 0x00, 0xAE, 0x02, 0x01, 0x00}));
}

TEST_F(Blend1PageTest, MarkerIsPerWindowAndSentWithoutAStep) {
  Connect();
  form->RBUSB()->setEnabled(false);
  // The page and marker box follow window index 2, which the comments below call window 3.
  form->WindowButton(2)->click();
  AnswerAll();
  Open();
  form->show();
  // A real click on the box sends the register write at once with no conversation step, and the
  // flag is stored in Tools[2].
  QTest::mouseClick(page->BlendMarkerEn(), Qt::LeftButton, {},
                    page->BlendMarkerEn()->rect().center());
  ASSERT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(link.Code(0), FrameCode::RegisterWrite);
  EXPECT_EQ(std::vector<uint8_t>(link.frames[0].begin() + 8, link.frames[0].begin() + 16),
            (std::vector<uint8_t>{0x02, 0x04, 0x01, 0x00, 0xAE, 0x02, 0x01, 0x00}));
  EXPECT_EQ(S().Tools[2].MarkerFlag, 1);
  EXPECT_EQ(S().ConversationStep, 0u);

  // Window 1 has its own flag; back on window 3 the box shows as checked.
  form->WindowButton(0)->click();
  AnswerAll();
  EXPECT_FALSE(page->BlendMarkerEn()->isChecked());
  form->WindowButton(2)->click();
  AnswerAll();
  EXPECT_TRUE(page->BlendMarkerEn()->isChecked());
  link.frames.clear();
  page->BlendMarkerEn()->click();
  EXPECT_EQ(S().Tools[2].MarkerFlag, 0);
  // Unchecking sends the same write with 0 in byte 14 and clears the stored flag.
  EXPECT_EQ(link.Last()[14], 0);
}

TEST_F(Blend1PageTest, ResetsSendTheirGroupOnePerReply) {
  Connect();
  // Every edge and gamma byte starts at 0x77, so each reset is seen to rewrite exactly its own
  // fields.
  for (std::size_t i = 0; i < 16; ++i) Edges()[i] = Gamma()[i] = 0x77;
  Open();
  const struct {
    TabBlend1::Reset reset;
    uint32_t firstStep;
    std::vector<std::string> commands;
    std::vector<Bar> bars;
    const char* readout;
  } cases[] = {
      {TabBlend1::kResetEdges,
       1044,
       {"s00LEB+000\r\n", "s00REB+000\r\n", "s00TEB+000\r\n", "s00BEB+000\r\n"},
       {Bar::kEdgeLeft, Bar::kEdgeRight, Bar::kEdgeTop, Bar::kEdgeBottom},
       "0"},
      {TabBlend1::kResetShifts,
       1048,
       {"s00EFL+000\r\n", "s00EFR+000\r\n", "s00EFT+000\r\n", "s00EFB+000\r\n"},
       {Bar::kShiftLeft, Bar::kShiftRight, Bar::kShiftTop, Bar::kShiftBottom},
       "0"},
      {TabBlend1::kResetGammaGains,
       1052,
       {"s00GGR+050\r\n", "s00GGG+050\r\n", "s00GGB+050\r\n"},
       {Bar::kGammaGainR, Bar::kGammaGainG, Bar::kGammaGainB},
       "50"},
      {TabBlend1::kResetTransitions,
       1055,
       {"s00EBR+220\r\n", "s00EBG+220\r\n", "s00EBB+220\r\n"},
       {Bar::kTransR, Bar::kTransG, Bar::kTransB},
       "2.2"},
      {TabBlend1::kResetColourGains,
       1058,
       {"s00EGR+050\r\n", "s00EGG+050\r\n", "s00EGB+050\r\n"},
       {Bar::kColourGainR, Bar::kColourGainG, Bar::kColourGainB},
       "50"},
      {TabBlend1::kResetColourOffsets,
       1061,
       {"s00EOR+050\r\n", "s00EOG+050\r\n", "s00EOB+050\r\n"},
       {Bar::kColourOffsetR, Bar::kColourOffsetG, Bar::kColourOffsetB},
       "50"},
  };
  // Each reset updates its read-outs at once, then sends one command per reply with consecutive
  // steps from firstStep: four for edges and shifts, three for the others.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstStep);
    link.frames.clear();
    page->ResetButton(c.reset)->click();
    for (const Bar b : c.bars) EXPECT_EQ(Readout(b), c.readout);
    for (std::size_t i = 0; i < c.commands.size(); ++i) {
      EXPECT_EQ(link.frames.size(), i + 1) << "one command per reply";
      EXPECT_EQ(S().ConversationStep, c.firstStep + i);
      Answer();
    }
    EXPECT_EQ(S().ConversationStep, 0u);
    EXPECT_EQ(Commands(), c.commands);
  }
  // The left edge, reset to 0, sits at the no-blend point 49.
  EXPECT_EQ(B(Bar::kEdgeLeft)->value(), 49);
  // Widths end as 0 and shifts as 300 (bytes 44, 1). In the gamma entry byte 9, the bias, still
  // holds 0x77 because none of these resets touch it.
  const uint8_t edges[16] = {0, 0, 0, 0, 0, 0, 0, 0, 44, 1, 44, 1, 44, 1, 44, 1};
  EXPECT_EQ(std::vector<uint8_t>(Edges(), Edges() + 16), std::vector<uint8_t>(edges, edges + 16));
  const uint8_t gamma[16] = {220, 0, 220, 0, 220, 0, 50, 50, 50, 0x77, 50, 50, 50, 50, 50, 50};
  EXPECT_EQ(std::vector<uint8_t>(Gamma(), Gamma() + 16), std::vector<uint8_t>(gamma, gamma + 16));

  // The gamma offset is one command, with no step to wait for.
  link.frames.clear();
  // The gamma-offset reset sends its single command without a step and stores 220 in byte 9.
  page->ResetButton(TabBlend1::kResetGammaOffset)->click();
  EXPECT_EQ(Only(), "s00EBL+220\r\n");
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_EQ(Gamma()[9], 220);
  EXPECT_EQ(Readout(Bar::kBias), "2.2");
}

TEST_F(Blend1PageTest, OffLineEditsAreStoredAndNothingIsSent) {
  // A transport is attached but Connected is never set, so every edit below is stored locally and
  // nothing is sent.
  form->Sender().SetTransport(&link);
  Open();
  B(Bar::kEdgeTop)->UserMove({500});
  EXPECT_EQ(Word(Edges(), 4), 500);
  page->ResetButton(TabBlend1::kResetEdges)->click();
  EXPECT_EQ(Word(Edges(), 4), 0);
  page->ResetButton(TabBlend1::kResetTransitions)->click();
  // The marker flag is still stored for window 0 even though nothing is sent.
  page->BlendMarkerEn()->click();
  EXPECT_EQ(S().Tools[0].MarkerFlag, 1);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 0u);
  // The window stays enabled, so no wait for a reply has begun.
  EXPECT_TRUE(form->isEnabled());
}

// A load shows the image as the box or a file left it: nothing is cut,
// clamped or snapped, and the read-outs tell the stored values.
TEST_F(Blend1PageTest, ALoadShowsTheImageAndNeverEditsIt) {
  Connect();
  WriteU16(Edges() + 0, 1000);
  WriteU16(Edges() + 2, 1000);
  // Several values lie outside their bars' ranges: a top of 5000, a bottom of 30 below the
  // no-blend point, a right shift of 900 and gamma bytes up to 0xFFFF. The page must show them
  // without writing any back.
  WriteU16(Edges() + 4, 5000);
  WriteU16(Edges() + 6, 30);
  WriteU16(Edges() + 8, 0);
  WriteU16(Edges() + 10, 900);
  WriteU16(Edges() + 12, 50);
  WriteU16(Edges() + 14, 800);
  const uint8_t gamma[16] = {237, 0, 0xFF, 0xFF, 10, 0, 200, 50, 0, 255, 101, 0, 0, 255, 50, 1};
  std::copy(gamma, gamma + 16, Gamma());
  const std::vector<uint8_t> edgesBefore(Edges(), Edges() + 16);
  form->PCMain()->setCurrentIndex(kPageBlend1);
  // Four frames go out but only three replies are needed, because the final marker write carries
  // no step.
  EXPECT_EQ(AnswerAll(), 3);
  EXPECT_EQ(link.Codes(),
            (std::vector<uint32_t>{FrameCode::PatternSelect, FrameCode::WarpSelect,
                                   FrameCode::SendCommand, FrameCode::RegisterWrite}));
  EXPECT_EQ(std::vector<uint8_t>(Edges(), Edges() + 16), edgesBefore);
  EXPECT_EQ(std::vector<uint8_t>(Gamma(), Gamma() + 16), std::vector<uint8_t>(gamma, gamma + 16));
  const struct {
    Bar bar;
    int position;
    const char* readout;
  } shown[] = {
      {Bar::kEdgeLeft, 1000, "1000"},    {Bar::kEdgeRight, 1000, "1000"},
      {Bar::kEdgeTop, 1200, "5000"},     {Bar::kEdgeBottom, 49, "30"},
      {Bar::kShiftLeft, 200, "-300"},    {Bar::kShiftRight, 800, "600"},
      {Bar::kShiftTop, 200, "-250"},     {Bar::kShiftBottom, 800, "500"},
      {Bar::kTransR, 237, "2.4"},        {Bar::kTransG, 300, "655.4"},
      {Bar::kTransB, 90, "0.1"},         {Bar::kGammaGainR, 100, "200"},
      {Bar::kBias, 250, "2.55"},         {Bar::kColourGainR, 100, "101"},
      {Bar::kColourOffsetR, 100, "255"}, {Bar::kColourOffsetB, 1, "1"},
  };
  // Each bar is placed within its own range while the read-out tells the stored value. A top of
  // 5000 shows 5000 on a bar at 1200, a transition of 0xFFFF (65535) shows 655.4 and a left shift
  // of 0 shows -300 on a bar at 200.
  for (const auto& s : shown) {
    EXPECT_EQ(B(s.bar)->value(), s.position) << B(s.bar)->objectName().toStdString();
    EXPECT_EQ(Readout(s.bar), s.readout) << B(s.bar)->objectName().toStdString();
  }

  // A touched bar sends only what its rule allows: the left edge against
  // the right's 1000, the top within its bar, the shift within its range.
  link.frames.clear();
  // An empty move ends a touch at the bar's current position, which applies the bar's rule to the
  // loaded value. The left edge is cut to 1920 - 1000 = 920, the top at 1200 to 1080 - 30 = 1050,
  // the shift at 200 is sent as -100, and 237 snaps to 230.
  B(Bar::kEdgeLeft)->UserMove({});
  B(Bar::kEdgeTop)->UserMove({});
  B(Bar::kShiftLeft)->UserMove({});
  B(Bar::kTransR)->UserMove({});
  EXPECT_EQ(Commands(), (std::vector<std::string>{"s00LEB+920\r\n", "s00TEB1050\r\n",
                                                  "s00EFL-100\r\n", "s00EBR+230\r\n"}));
  EXPECT_EQ(Word(Edges(), 0), 920);
  EXPECT_EQ(Word(Edges(), 4), 1050);
  // The right edge was never touched and keeps its loaded 1000.
  EXPECT_EQ(Word(Edges(), 2), 1000);
  EXPECT_EQ(B(Bar::kEdgeLeft)->value(), 920);
  EXPECT_EQ(B(Bar::kTransR)->value(), 230);
}

TEST_F(Blend1PageTest, AStoredWidthOfFiftyShowsOnTheFirstLoad) {
  // No connection and no FormTest::Load: a width of 50, one step past the no-blend point, has to
  // show as 50 and not as 0.
  WriteU16(Edges() + 0, 50);
  page->Show();
  EXPECT_EQ(B(Bar::kEdgeLeft)->value(), 50);
  EXPECT_EQ(Readout(Bar::kEdgeLeft), "50");
  EXPECT_EQ(Readout(Bar::kBias), "2.2");
}

// One exchange at a time: while a reply is awaited the page takes no edit
// and sends nothing; what it shows goes back to the image.
TEST_F(Blend1PageTest, NothingIsTakenWhileAReplyIsAwaited) {
  Connect();
  Open();
  page->ResetButton(TabBlend1::kResetEdges)->click();
  // The edge reset has sent its first command and now waits at step 1044.
  ASSERT_EQ(S().ConversationStep, 1044u);
  ASSERT_EQ(link.frames.size(), 1u);
  // A move during the wait is refused, and the bar returns to the stored left width of 0, which
  // shows at 49.
  B(Bar::kEdgeLeft)->UserMove({400, 500});
  EXPECT_EQ(B(Bar::kEdgeLeft)->value(), 49);
  EXPECT_EQ(Readout(Bar::kEdgeLeft), "0");
  EXPECT_EQ(Word(Edges(), 0), 0);
  // Bytes poked directly into the store must survive the refused resets below, which proves those
  // resets stored nothing.
  Gamma()[10] = 7;
  Gamma()[9] = 99;
  page->ResetButton(TabBlend1::kResetColourGains)->click();
  page->ResetButton(TabBlend1::kResetGammaOffset)->click();
  page->BlendMarkerEn()->click();
  // The refused marker click leaves the box unchecked and the flag clear.
  EXPECT_FALSE(page->BlendMarkerEn()->isChecked());
  EXPECT_EQ(S().Tools[0].MarkerFlag, 0);
  EXPECT_EQ(link.frames.size(), 1u);
  EXPECT_EQ(S().ConversationStep, 1044u);
  EXPECT_EQ(Gamma()[10], 7);
  EXPECT_EQ(Gamma()[9], 99);
  // Answering the pending reply completes all four edge commands; the refused edits left no
  // commands in between.
  AnswerAll();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"s00LEB+000\r\n", "s00REB+000\r\n",
                                                  "s00TEB+000\r\n", "s00BEB+000\r\n"}))
      << "the edge chain goes on by itself";
}

// A window switch reloads the page from the window's own entry, after the
// box has answered, and runs the page's exchange again.
TEST_F(Blend1PageTest, AWindowSwitchShowsThatWindowsEntry) {
  Connect();
  // Only window 1's entry has a right width of 640 and a bias of 150.
  WriteU16(Edges(1) + 2, 640);
  Gamma(1)[9] = 150;
  Open();
  form->WindowButton(1)->click();
  // Until the box answers the switch, the page still shows window 0's values.
  EXPECT_EQ(Readout(Bar::kEdgeRight), "0");
  Answer();
  EXPECT_EQ(Readout(Bar::kEdgeRight), "640");
  EXPECT_EQ(Readout(Bar::kBias), "1.5");
  // After the switch reply the page reloads from window 1's entry and starts its show exchange
  // again at step 2017.
  EXPECT_EQ(S().ConversationStep, 2017u);
  EXPECT_EQ(AnswerAll(), 3);
  link.frames.clear();
  // Window 1's right width of 640 cuts a left move to 1500 down to 1920 - 640 = 1280, and window
  // 0's entry is left as it was.
  B(Bar::kEdgeLeft)->UserMove({1500});
  EXPECT_EQ(Only(), "s00LEB1280\r\n");
  EXPECT_EQ(Word(Edges(1), 0), 1280);
  EXPECT_EQ(Word(Edges(0), 0), 0);
}

}  // namespace
}  // namespace lumera
