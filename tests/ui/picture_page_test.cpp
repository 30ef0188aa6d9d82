/*
 * Tests the Picture page together with the About page's orientation radios, on the form that
 * test::FormTest sets up. The page covers the picture bars, the colour list, input, 3D input,
 * audio, scaling and orientation. Pic, Setup and Signal point at window w's entry in the
 * picture-settings, window-setup and input-info images. Tests write raw bytes there before Load to
 * see what the page shows, and read them after a click to see what was stored. Only asserts that
 * exactly one SendCommand frame went out, with every byte from index 20 on zero, and returns its
 * command text. The family constants below are fed to Model; Connect, Load, link and pauser are
 * inherited from test::FormTest.
 */
#include "pages/picture_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "app/main_form.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "dialogs/wait_form.h"
#include "link/frame_codes.h"
#include "pages/about_page.h"
#include "support/choose_item.h"
#include "support/form_test.h"
#include "support/scroll_thumb.h"

namespace lumera {
namespace {

// Model bytes for one box of each family, as the tests name them.
constexpr uint8_t kFamilyU4 = 0x14;
constexpr uint8_t kFamilyM4 = 0x24;
constexpr uint8_t kFamilyG4 = 0x04;

class PicturePageTest : public test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    page = dynamic_cast<PicturePage*>(form->PageHandler(kPagePicture));
    about = dynamic_cast<AboutPage*>(form->PageHandler(kPageAbout));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(about, nullptr);
  }
  uint8_t* Pic(unsigned w = 0) { return S().Image.PictureSettings.Entry(w); }
  uint8_t* Setup(unsigned w = 0) { return S().Image.WindowSetup.Entry(w); }
  uint8_t* Signal(unsigned w = 0) { return S().Image.InputInfo.Entry(w); }
  void Load() { FormTest::Load(*page); }
  TScrollBarEx* Bar(PicturePage::Bar b) { return page->ScrollBar(b); }
  QString Readout(PicturePage::Bar b) { return page->Readout(b)->text(); }
  std::string Only() {
    EXPECT_EQ(link.frames.size(), 1u);
    // Returns an empty string when nothing was sent, so the caller's comparison fails without
    // indexing an empty frame list.
    if (link.frames.empty()) return {};
    EXPECT_EQ(link.Code(0), FrameCode::SendCommand);
    // Bytes from 20 on must have been cleared, whatever command was written before them.
    for (std::size_t i = 20; i < link.frames[0].size(); ++i)
      if (link.frames[0][i] != 0) ADD_FAILURE() << "frame byte " << i << " not cleared";
    return link.Command(0);
  }

  PicturePage* page = nullptr;
  AboutPage* about = nullptr;
};

TEST_F(PicturePageTest, ControlsAndTheirStartUpState) {
  const struct {
    PicturePage::Bar bar;
    const char* name;
    const char* readout;
    int maximum;
  } bars[] = {
      {PicturePage::kBri, "SBBri", "STBri", 100}, {PicturePage::kCon, "SBCon", "STCon", 100},
      {PicturePage::kXha, "SBXha", "STXha", 10},  {PicturePage::kHue, "SBHUE", "STHUE", 100},
      {PicturePage::kXat, "SBXat", "STXat", 100}, {PicturePage::kRgn, "SBRGN", "STRGN", 255},
      {PicturePage::kGgn, "SBGGN", "STGGN", 255}, {PicturePage::kBgn, "SBBGN", "STBGN", 255}};
  for (const auto& b : bars) {
    EXPECT_EQ(form->findChild<TScrollBarEx*>(b.name), Bar(b.bar)) << b.name;
    EXPECT_EQ(page->Readout(b.bar)->objectName(), b.readout);
    EXPECT_EQ(Bar(b.bar)->maximum(), b.maximum) << b.name;
    EXPECT_FALSE(Bar(b.bar)->accessibleName().isEmpty()) << b.name;
  }
  // The page shows the start-up image: sharpness step 5 and "Custom".
  EXPECT_EQ(Bar(PicturePage::kBri)->value(), 50);
  EXPECT_EQ(Bar(PicturePage::kCon)->value(), 75);
  // The sharpness read-out is ten times the bar's step, so step 5 reads "50".
  EXPECT_EQ(Readout(PicturePage::kXha), "50");
  EXPECT_EQ(page->CBColor()->currentText(), "Custom");
  EXPECT_TRUE(Bar(PicturePage::kRgn)->isEnabled());
  EXPECT_EQ(page->CBColor()->count(), 4);
  EXPECT_EQ(page->RGInput()->Items(), (QStringList{"HDMI-1", "HDMI-2", "HDMI-3"}));
  EXPECT_EQ(page->RGInput()->ItemIndex(), 0);
  EXPECT_EQ(page->RB3DInput()->Items(),
            (QStringList{"Automatic", "Side by Side", "Top-bottom", "Line Alternative"}));
  EXPECT_EQ(page->RGAudio()->title(), "Audio ");
  EXPECT_EQ(page->RGAudio()->Items(), (QStringList{"MAIN", "PIP/POP", "MUTE On"}));
  EXPECT_EQ(page->RGScaling()->Items(), (QStringList{"Full Screen", "Original AR", "1 To 1"}));
  EXPECT_EQ(page->RGScaling()->ItemIndex(), 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(page->RotButtons()[i]->objectName(), QString("BtnRot%1").arg(i));
    EXPECT_EQ(page->RotButtons()[i]->isChecked(), i == 0);
    EXPECT_FALSE(page->RotButtons()[i]->icon().isNull());
    // The About radios are numbered from 1, so RotButtons[i] pairs with RBRot(i+1).
    EXPECT_EQ(about->RotRadios()[i]->objectName(), QString("RBRot%1").arg(i + 1));
    EXPECT_EQ(about->RotRadios()[i]->isChecked(), i == 0);
  }
  EXPECT_EQ(about->RBRotation()->title(), "Orientation");
}

TEST_F(PicturePageTest, SharpnessSevenShowsSeventySendsSeventyStoresSeven) {
  Connect();
  Bar(PicturePage::kXha)->UserMove({3, 5, 7});
  // The move passes 3 and 5 and ends at 7. Only the end is sent, as ten times the step, while the
  // stored byte is the step itself.
  EXPECT_EQ(Readout(PicturePage::kXha), "70");
  EXPECT_EQ(Only(), "s00XHA+070\r\n");
  EXPECT_EQ(Pic()[2], 7);
}

TEST_F(PicturePageTest, EveryBarStoresItsByteAndSendsItsCommandAtTheEndOfTheMove) {
  Connect();
  const struct {
    PicturePage::Bar bar;
    int position;
    const char* command;
    std::size_t byte;
  } cases[] = {
      {PicturePage::kBri, 60, "s00BRI+060\r\n", 0}, {PicturePage::kCon, 30, "s00CON+030\r\n", 1},
      {PicturePage::kXha, 10, "s00XHA+100\r\n", 2}, {PicturePage::kHue, 99, "s00HUE+099\r\n", 3},
      {PicturePage::kXat, 0, "s00XAT+000\r\n", 4},  {PicturePage::kRgn, 200, "s00RGN+200\r\n", 6},
      {PicturePage::kGgn, 1, "s00GGN+001\r\n", 7},  {PicturePage::kBgn, 128, "s00BGN+128\r\n", 8},
  };
  for (const auto& c : cases) {
    link.frames.clear();
    // Each move passes half the target first; only the final position may be sent.
    Bar(c.bar)->UserMove({c.position / 2, c.position});
    EXPECT_EQ(Only(), c.command);
    EXPECT_EQ(Pic()[c.byte], c.position) << c.command;
    // Windows 1 and 2 are both untouched, so they must still hold equal bytes.
    EXPECT_EQ(Pic(1)[c.byte], S().Image.PictureSettings.Entry(2)[c.byte]) << "other windows kept";
  }
}

// The thumb dragged with the mouse: the read-out and the image follow every
// move, and the box hears of it once, at the release.
TEST_F(PicturePageTest, ADragSendsOnceAtTheReleaseWhileTheReadoutFollows) {
  Model(kFamilyG4);
  Connect();
  form->show();
  QApplication::processEvents();
  TScrollBarEx* bar = Bar(PicturePage::kBri);
  // The thumb's rectangle is found on the shown bar, so presses and moves go where the operator's
  // would.
  const QRect thumb = test::ScrollThumb(bar);
  ASSERT_TRUE(thumb.isValid());
  QPoint at = thumb.center();
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  int moved = 0;
  for (int i = 0; i < 60; ++i) {
    // Forty moves of 2 px to the right, then twenty of 1 px back, so the value both rises and
    // falls during the drag.
    at += QPoint(i < 40 ? 2 : -1, 0);
    QTest::mouseMove(bar, at);
    EXPECT_EQ(Readout(PicturePage::kBri), QString::number(bar->value()));
    EXPECT_EQ(Pic()[0], bar->value());
    // Counts the moves that left the start value of 50, proving the drag really moved the bar.
    if (bar->value() != 50) ++moved;
  }
  EXPECT_GT(moved, 0);
  // While the button is held, the read-out and image follow, yet nothing is sent.
  EXPECT_TRUE(link.frames.empty());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  char expected[16];
  // The final value is padded to three digits, for example 57 gives "s00BRI+057\r\n". The 16-byte
  // buffer holds the 12 characters and the terminator.
  std::snprintf(expected, sizeof expected, "s00BRI+%03d\r\n", bar->value());
  EXPECT_EQ(Only(), expected);
}

TEST_F(PicturePageTest, PercentGainsOnFamilyM) {
  Model(kFamilyM4);
  Connect();
  Load();
  for (int i = PicturePage::kRgn; i <= PicturePage::kBgn; ++i)
    EXPECT_EQ(Bar(static_cast<PicturePage::Bar>(i))->maximum(), 100);
  EXPECT_EQ(Readout(PicturePage::kRgn), "100");

  Bar(PicturePage::kRgn)->UserMove({40, 100});
  EXPECT_EQ(Only(), "s00RGN+100\r\n");
  // 100 percent is stored as 255.
  EXPECT_EQ(Pic()[6], 255);
  link.frames.clear();
  Bar(PicturePage::kGgn)->UserMove({25});
  EXPECT_EQ(Only(), "s00GGN+025\r\n");
  // 25 percent is stored as 64, since 25 x 255 / 100 = 63.75 is rounded to 64.
  EXPECT_EQ(Pic()[7], 64);

  // Loading shows the percentage and leaves the box's byte as it was, even
  // where the percentage cannot say it exactly.
  Pic()[6] = 255;
  Pic()[7] = 129;
  Pic()[8] = 0;
  Load();
  EXPECT_EQ(Bar(PicturePage::kRgn)->value(), 100);
  // 129 shows as 51 percent, since 129 x 100 / 255 = 50.6 is rounded to 51. The byte keeps 129
  // rather than the 130 that 51 percent would store.
  EXPECT_EQ(Bar(PicturePage::kGgn)->value(), 51);
  EXPECT_EQ(Readout(PicturePage::kGgn), "51");
  EXPECT_EQ(Bar(PicturePage::kBgn)->value(), 0);
  EXPECT_EQ(Pic()[7], 129);

  // Back on a FamilyU box the gains are bytes again.
  Model(kFamilyU4);
  Load();
  EXPECT_EQ(Bar(PicturePage::kGgn)->maximum(), 255);
  // FamilyU shows the raw byte again, with the bars back at 255.
  EXPECT_EQ(Bar(PicturePage::kGgn)->value(), 129);
}

TEST_F(PicturePageTest, TheInputSignalDecidesWhatCanBeAdjusted) {
  const struct {
    uint8_t hdr, format, colour;
    bool hueSat, contrastAndList, gains;
  } cases[] = {
      {1, 2, 3, false, false, false},  // HDR: contrast, list and gains off whatever the list says
      {1, 0, 1, false, false, false}, {0, 0, 3, false, true, true},  // RGB: no hue or saturation
      {0, 2, 3, true, true, true},                                   // YUV
      {0, 1, 1, true, true, false},                                  // a preset locks the gains
  };
  for (const auto& c : cases) {
    // Input-info byte 3 is taken as HDR and byte 1 as the signal format; picture byte 5 is the
    // colour list's index.
    Signal()[3] = c.hdr;
    Signal()[1] = c.format;
    Pic()[5] = c.colour;
    Load();
    const std::string at =
        std::to_string(c.hdr) + "/" + std::to_string(c.format) + "/" + std::to_string(c.colour);
    EXPECT_EQ(Bar(PicturePage::kHue)->isEnabled(), c.hueSat) << at;
    EXPECT_EQ(Bar(PicturePage::kXat)->isEnabled(), c.hueSat) << at;
    EXPECT_EQ(Bar(PicturePage::kCon)->isEnabled(), c.contrastAndList) << at;
    EXPECT_EQ(page->CBColor()->isEnabled(), c.contrastAndList) << at;
    for (int i = PicturePage::kRgn; i <= PicturePage::kBgn; ++i)
      EXPECT_EQ(Bar(static_cast<PicturePage::Bar>(i))->isEnabled(), c.gains) << at;
    // Brightness stays adjustable in every case, and the list shows the stored colour even while
    // disabled.
    EXPECT_TRUE(Bar(PicturePage::kBri)->isEnabled());
    EXPECT_EQ(page->CBColor()->currentIndex(), c.colour);
  }
}

TEST_F(PicturePageTest, OnlyCustomColourFreesTheGains) {
  Connect();
  form->show();
  QComboBox* list = page->CBColor();
  list->setFocus();
  // Home picks the first item; End picks the last, index 3, which is "Custom".
  QTest::keyClick(list, Qt::Key_Home);  // the operator picks "Reddish"
  EXPECT_EQ(Only(), "s00CLR+000\r\n");
  EXPECT_EQ(Pic()[5], 0);
  // A preset colour disables the gains.
  EXPECT_FALSE(Bar(PicturePage::kRgn)->isEnabled());
  link.frames.clear();
  QTest::keyClick(list, Qt::Key_End);
  EXPECT_EQ(Only(), "s00CLR+003\r\n");
  EXPECT_EQ(Pic()[5], 3);
  for (int i = PicturePage::kRgn; i <= PicturePage::kBgn; ++i)
    EXPECT_TRUE(Bar(static_cast<PicturePage::Bar>(i))->isEnabled());
  // The gains themselves are never written by a colour choice.
  EXPECT_EQ(Pic()[6], 255);
}

TEST_F(PicturePageTest, ScalingOneToOneIsSentAsTwoAndStoredAsFive) {
  Model(kFamilyU4);
  Connect();
  Load();
  page->RGScaling()->Button(2)->click();
  EXPECT_EQ(Only(), "s00XCL+002\r\n");
  // The command carries the radio index, 2, while the image stores 5 for "1 To 1". Stored 5 loads
  // back as index 2 on FamilyU.
  EXPECT_EQ(Pic()[10], 5);
  link.frames.clear();
  page->RGScaling()->Button(1)->click();
  EXPECT_EQ(Only(), "s00XCL+001\r\n");
  EXPECT_EQ(Pic()[10], 1);

  Pic()[10] = 5;
  Load();
  EXPECT_EQ(page->RGScaling()->ItemIndex(), 2);
  Model(kFamilyM4);
  // FamilyM has no "1 To 1", so its two items take two columns and a stored 5 shows as "Original
  // AR".
  EXPECT_EQ(page->RGScaling()->Items(), (QStringList{"Full Screen", "Original AR"}));
  EXPECT_EQ(page->RGScaling()->Columns(), 2);
  Pic()[10] = 5;
  Load();
  EXPECT_EQ(page->RGScaling()->ItemIndex(), 1);
  // Neither the model switch nor the loads send anything.
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(PicturePageTest, MuteOnKeepsTheAudioSource) {
  Model(kFamilyG4);
  Connect();
  // Byte 17 at 1 loads as PIP/POP.
  Setup()[17] = 1;
  Load();
  EXPECT_EQ(page->RGAudio()->ItemIndex(), 1);
  page->RGAudio()->Button(2)->click();
  EXPECT_EQ(Only(), "s00MUT+002\r\n");
  // Mute sends 2 and sets byte 16 to 1, while byte 17 keeps the audio source.
  EXPECT_EQ(Setup()[16], 1);
  EXPECT_EQ(Setup()[17], 1);
  link.frames.clear();
  page->RGAudio()->Button(0)->click();
  EXPECT_EQ(Only(), "s00MUT+000\r\n");
  EXPECT_EQ(Setup()[16], 0);
  // Choosing MAIN clears both bytes.
  EXPECT_EQ(Setup()[17], 0);

  // With byte 16 at 9, the load shows "MUTE On".
  Setup()[16] = 9;
  Load();
  EXPECT_EQ(page->RGAudio()->ItemIndex(), 2);
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(PicturePageTest, InputChangeWaitsForTheBoxAndAsksForAReread) {
  Model(kFamilyU4);
  Connect();
  Load();
  // The FamilyU box has a fourth input, DP-1.
  EXPECT_EQ(page->RGInput()->Items(), (QStringList{"HDMI-1", "HDMI-2", "HDMI-3", "DP-1"}));
  page->RGInput()->Button(3)->click();
  EXPECT_EQ(Only(), "s00INP+003\r\n");
  EXPECT_EQ(Setup()[3], 3);
  EXPECT_TRUE(S().Has(LinkFlag::RereadRequested));
  EXPECT_TRUE(form->WaitForm()->isVisible());
  // A real change sends the input and stores it. It also asks for a re-read, shows the wait form
  // and sets the status timer to 4000 ms.
  EXPECT_EQ(form->TmrStatus()->interval(), 4000);
  // Closes the wait form so the next steps are not behind it.
  form->CloseWaitDialog();

  // The input already shown in the image is no change.
  S().Clear(LinkFlag::RereadRequested);
  link.frames.clear();
  Setup()[3] = 1;
  Load();
  // Setting the input the image already holds sends nothing and asks for no re-read.
  page->RGInput()->SetItemIndex(1);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_FALSE(form->WaitForm()->isVisible());
  EXPECT_FALSE(S().Has(LinkFlag::RereadRequested));
}

TEST_F(PicturePageTest, InputChangeOffLineStoresWithoutWaiting) {
  Model(kFamilyG4);
  Load();
  // Offline the click only stores the choice: no wait form is shown and the window stays enabled.
  page->RGInput()->Button(2)->click();
  EXPECT_EQ(Setup()[3], 2);
  EXPECT_FALSE(form->WaitForm()->isVisible());
  EXPECT_TRUE(form->isEnabled());
}

// FamilyM boxes number their inputs in another order. The image holds the
// box's code, the command carries the radio index, and a load without a
// re-read shows the input the operator chose.
TEST_F(PicturePageTest, FamilyMInputsRoundTripThroughTheCodes) {
  Model(kFamilyM4);
  Connect();
  // Radio index i is stored as codes[i]: 0 as 3, 1 as 1, 2 as 0 and 3 as 2.
  const uint8_t codes[4] = {3, 1, 0, 2};
  for (int index = 0; index < 4; ++index) {
    // Preloads the next index's code, so each click is a real change. For example, index 0 starts
    // from code 1 and must end stored as 3.
    Setup()[3] = codes[(index + 1) % 4];
    Load();
    page->RGInput()->Button(index)->click();
    char expected[16];
    std::snprintf(expected, sizeof expected, "s00INP+%03d\r\n", index);
    EXPECT_EQ(Only(), expected);
    EXPECT_EQ(Setup()[3], codes[index]);
    form->CloseWaitDialog();
    {
      const QSignalBlocker quiet(page->RGInput());  // something else on screen
      // Moves the radio with its signals blocked, so nothing is sent and the image keeps the
      // chosen code for the next load to show.
      page->RGInput()->SetItemIndex((index + 2) % 4);
    }
    Load();
    EXPECT_EQ(page->RGInput()->ItemIndex(), index);
    link.frames.clear();
  }
}

TEST_F(PicturePageTest, ThreeDInputStartsTheWallRereadAndHoldsTheWindow) {
  Model(kFamilyU4);
  Connect();
  Load();
  page->RB3DInput()->Button(2)->click();
  EXPECT_EQ(Only(), "s003DI+002\r\n");
  EXPECT_EQ(Setup()[14], 2);
  EXPECT_EQ(S().ConversationStep, 2032u);
  // The 3D input change starts step 2032, pauses 3000 ms and disables the window. SetBusy(false)
  // then frees the window.
  EXPECT_EQ(pauser.pauses, (std::vector<uint32_t>{3000}));
  EXPECT_FALSE(form->isEnabled());
  form->SetBusy(false);

  // Off line (the disconnect ended the chain): stored, nothing sent, no
  // pause, the window stays usable.
  S().Clear(LinkFlag::Connected);
  S().ConversationStep = 0;
  pauser.pauses.clear();
  page->RB3DInput()->Button(3)->click();
  EXPECT_EQ(Setup()[14], 3);
  EXPECT_TRUE(pauser.pauses.empty());
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(S().ConversationStep, 0u);
}

TEST_F(PicturePageTest, OrientationFromButtonsAndFromTheHiddenRadios) {
  Model(kFamilyU4);
  Connect();
  Load();
  page->RotButtons()[3]->click();
  EXPECT_EQ(Only(), "s00ORI+003\r\n");
  // Picture byte 9 holds the orientation.
  EXPECT_EQ(Pic()[9], 3);
  EXPECT_TRUE(page->RotButtons()[3]->isChecked());

  // The About page is never enabled, so its handlers run only from code.
  link.frames.clear();
  // The About handlers are called directly with the orientation number, and they send and store
  // like the buttons.
  about->RBRot1Click(4);
  EXPECT_EQ(Only(), "s00ORI+004\r\n");
  EXPECT_EQ(Pic()[9], 4);

  // A picture selects its radio, and only a new choice is sent.
  link.frames.clear();
  about->ImgRotClick(1);
  EXPECT_EQ(Only(), "s00ORI+001\r\n");
  EXPECT_TRUE(about->RotRadios()[1]->isChecked());
  EXPECT_EQ(Pic()[9], 1);
  link.frames.clear();
  about->ImgRotClick(1);
  // A second click on the same picture is no new choice, so nothing is sent.
  EXPECT_TRUE(link.frames.empty());

  // The load brings both selectors in line with the image.
  Load();
  EXPECT_TRUE(page->RotButtons()[1]->isChecked());
  EXPECT_TRUE(about->RotRadios()[1]->isChecked());
}

TEST_F(PicturePageTest, FamilyMPipLayoutShowsNormalAndLocksQuarterTurns) {
  Model(kFamilyM4);
  Connect();
  Pic()[9] = 1;
  // Window 0's sub-window layout byte is 2 here.
  S().Image.SubWindowLayout.Entry(0)[0] = 2;
  Load();
  // Under this layout the selectors show orientation 0 and lock 1 and 2, while the stored 1 is
  // kept and nothing is sent.
  EXPECT_TRUE(page->RotButtons()[0]->isChecked());
  EXPECT_TRUE(about->RotRadios()[0]->isChecked());
  EXPECT_FALSE(page->RotButtons()[1]->isEnabled());
  EXPECT_FALSE(page->RotButtons()[2]->isEnabled());
  for (int i : {0, 3, 4, 5}) EXPECT_TRUE(page->RotButtons()[i]->isEnabled()) << i;
  EXPECT_EQ(Pic()[9], 1);
  EXPECT_TRUE(link.frames.empty());

  S().Image.SubWindowLayout.Entry(0)[0] = 0;
  Load();
  // Layout 0 shows the stored orientation 1 again and frees every button.
  EXPECT_TRUE(page->RotButtons()[1]->isChecked());
  EXPECT_TRUE(page->RotButtons()[1]->isEnabled());
  EXPECT_TRUE(page->RotButtons()[2]->isEnabled());
}

TEST_F(PicturePageTest, LayoutsFromNineLockTheOrientationElsewhere) {
  Model(kFamilyG4);
  S().Image.SubWindowLayout.Entry(0)[0] = 9;
  Pic()[9] = 2;
  Load();
  // Layout 9 disables every orientation button and the About page's group, while the stored
  // orientation 2 is still shown checked.
  for (QToolButton* b : page->RotButtons()) EXPECT_FALSE(b->isEnabled());
  EXPECT_FALSE(about->RBRotation()->isEnabledTo(form->PageWidget(kPageAbout)));
  EXPECT_TRUE(page->RotButtons()[2]->isChecked());
  // Layout 8 leaves all of them enabled.
  S().Image.SubWindowLayout.Entry(0)[0] = 8;
  Load();
  for (QToolButton* b : page->RotButtons()) EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(about->RBRotation()->isEnabledTo(form->PageWidget(kPageAbout)));
}

TEST_F(PicturePageTest, ALoadShowsTheImageAndSendsNothing) {
  Model(kFamilyG4);
  Connect();
  const uint8_t picture[11] = {12, 34, 6, 78, 90, 2, 10, 20, 30, 4, 1};
  for (std::size_t i = 0; i < 11; ++i) Pic()[i] = picture[i];
  Setup()[3] = 2;
  Setup()[14] = 3;
  Setup()[16] = 0;
  Setup()[17] = 1;
  // Show loads the page itself; no frame, no exchange and no RefreshGuard may be left behind.
  page->Show();
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(S().ConversationStep, 0u);
  EXPECT_FALSE(S().Has(LinkFlag::RefreshGuard));
  EXPECT_EQ(Bar(PicturePage::kBri)->value(), 12);
  EXPECT_EQ(Readout(PicturePage::kCon), "34");
  // Sharpness step 6 reads "60", colour 2 is "Blueish", and orientation 4 checks RotButtons[4].
  EXPECT_EQ(Readout(PicturePage::kXha), "60");
  EXPECT_EQ(Bar(PicturePage::kHue)->value(), 78);
  EXPECT_EQ(Bar(PicturePage::kXat)->value(), 90);
  EXPECT_EQ(page->CBColor()->currentText(), "Blueish");
  EXPECT_EQ(Bar(PicturePage::kRgn)->value(), 10);
  EXPECT_EQ(Readout(PicturePage::kBgn), "30");
  EXPECT_TRUE(page->RotButtons()[4]->isChecked());
  EXPECT_EQ(page->RGScaling()->ItemIndex(), 1);
  EXPECT_EQ(page->RGInput()->ItemIndex(), 2);
  EXPECT_EQ(page->RB3DInput()->ItemIndex(), 3);
  EXPECT_EQ(page->RGAudio()->ItemIndex(), 1);
  // Loading writes no picture byte back.
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(Pic()[i], picture[i]) << "byte " << i;
}

// Bytes from the box are untrusted: anything out of range is shown as the
// nearest thing the controls can show, and only the orientation is repaired.
TEST_F(PicturePageTest, OutOfRangeBytesLoadSafely) {
  for (uint8_t model : {kFamilyU4, kFamilyM4, kFamilyG4}) {
    Model(model);
    Connect();
    // Every byte the page reads is set to 0xFF for each family.
    for (std::size_t i = 0; i < 12; ++i) Pic()[i] = 0xFF;
    for (std::size_t i = 0; i < 32; ++i) Setup()[i] = 0xFF;
    for (std::size_t i = 0; i < 32; ++i) Signal()[i] = 0xFF;
    S().Image.SubWindowLayout.Entry(0)[0] = 0xFF;
    Load();
    EXPECT_EQ(Bar(PicturePage::kBri)->value(), 100);
    EXPECT_EQ(Readout(PicturePage::kXha), "100");
    // Bars show their maximum; the colour list and the stored 3D byte show no match, and
    // orientation falls back to button 0.
    EXPECT_EQ(page->CBColor()->currentIndex(), -1);
    EXPECT_TRUE(page->RotButtons()[0]->isChecked());
    // The bytes stay 0xFF; the fallback is only on screen.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(Pic()[i], 0xFF) << "byte " << i;
    EXPECT_EQ(Pic()[10], 0xFF);
    EXPECT_EQ(Setup()[14], 0xFF);
    EXPECT_TRUE(link.frames.empty());

    // With a signal and no layout the controls take clicks: the operator's
    // pick while a reply is awaited shows the same again.
    form->show();
    for (std::size_t i = 0; i < 32; ++i) Signal()[i] = 0;
    S().Image.SubWindowLayout.Entry(0)[0] = 0;
    Load();
    // Step 2038 makes the colour and orientation picks below arrive while a reply is awaited.
    S().ConversationStep = 2038;
    test::ChooseItem(page->CBColor(), 1);
    QTest::mouseClick(page->RotButtons()[2], Qt::LeftButton);
    EXPECT_EQ(page->CBColor()->currentIndex(), -1);
    EXPECT_TRUE(page->RotButtons()[0]->isChecked());
    EXPECT_EQ(Pic()[5], 0xFF);
    EXPECT_EQ(Pic()[9], 0xFF);
    EXPECT_TRUE(link.frames.empty());
    S().ConversationStep = 0;
    // Resets the link so the next family starts offline with no exchange.
    S().Clear(LinkFlag::Connected);
  }
}

// While a reply is awaited the box is someone else's: no bar, list, radio or
// button sends, nothing is stored, and every control shows the image again.
TEST_F(PicturePageTest, NothingIsSentWhileAReplyIsAwaited) {
  Model(kFamilyG4);
  Connect();
  form->show();
  QApplication::processEvents();
  const uint8_t picture[11] = {12, 34, 6, 78, 90, 3, 10, 20, 30, 4, 1};
  for (std::size_t i = 0; i < 11; ++i) Pic()[i] = picture[i];
  Setup()[3] = 2;
  Setup()[14] = 3;
  Setup()[16] = 0;
  Setup()[17] = 1;
  Load();
  // The image as loaded, to check afterwards that no byte changed.
  const SettingsImage before = S().Image;
  S().ConversationStep = 2038;

  Bar(PicturePage::kBri)->UserMove({40, 45});
  Bar(PicturePage::kRgn)->UserMove({99});
  test::ChooseItem(page->CBColor(), 0);
  QTest::mouseClick(page->RotButtons()[2], Qt::LeftButton);
  for (TRadioGroup* group :
       {page->RGInput(), page->RB3DInput(), page->RGAudio(), page->RGScaling()})
    QTest::mouseClick(group->Button(0), Qt::LeftButton, {}, QPoint(4, 4));

  EXPECT_TRUE(link.frames.empty());
  // Every control is put back to the loaded image: bars, read-outs, list and radios.
  EXPECT_TRUE(S().Image == before) << "the image is untouched";
  EXPECT_EQ(Bar(PicturePage::kBri)->value(), 12);
  EXPECT_EQ(Readout(PicturePage::kBri), "12");
  EXPECT_EQ(Bar(PicturePage::kRgn)->value(), 10);
  EXPECT_EQ(page->CBColor()->currentText(), "Custom");
  EXPECT_TRUE(page->RotButtons()[4]->isChecked());
  EXPECT_EQ(page->RGInput()->ItemIndex(), 2);
  EXPECT_EQ(page->RB3DInput()->ItemIndex(), 3);
  EXPECT_EQ(page->RGAudio()->ItemIndex(), 1);
  EXPECT_EQ(page->RGScaling()->ItemIndex(), 1);
  // No control disabled the window, paused or showed the wait form.
  EXPECT_TRUE(form->isEnabled());
  EXPECT_TRUE(pauser.pauses.empty());
  EXPECT_FALSE(S().Has(LinkFlag::WaitShown));
  EXPECT_EQ(S().ConversationStep, 2038u);

  // A move begun while the box was free and ended while it is not is taken
  // back from the image too: the box never heard of it.
  S().ConversationStep = 0;
  TScrollBarEx* contrast = Bar(PicturePage::kCon);
  // setValue stores each value in the image as it goes, here 60 for contrast.
  contrast->setValue(50);
  contrast->setValue(60);
  EXPECT_EQ(Pic()[1], 60);
  S().ConversationStep = 2020;
  // Stands for the end of the move, which now arrives while a reply is awaited. The image byte,
  // bar and read-out go back to the loaded 34.
  emit contrast->Scroll(TScrollBarEx::kScrollEnd);
  EXPECT_EQ(Pic()[1], 34);
  EXPECT_EQ(contrast->value(), 34);
  EXPECT_EQ(Readout(PicturePage::kCon), "34");
  EXPECT_TRUE(link.frames.empty());

  S().ConversationStep = 0;
  contrast->UserMove({35});
  // With the link free again the same bar sends normally.
  EXPECT_EQ(Only(), "s00CON+035\r\n");
}

TEST_F(PicturePageTest, FamilyMHasNoThreeDInputOrAudio) {
  Model(kFamilyM4);
  EXPECT_TRUE(page->RB3DInput()->isHidden());
  // FamilyM hides and disables the 3D input and audio groups.
  EXPECT_FALSE(page->RB3DInput()->isEnabled());
  EXPECT_TRUE(page->RGAudio()->isHidden());
  EXPECT_FALSE(page->RGAudio()->isEnabled());
  Setup()[14] = 2;
  Setup()[16] = 1;
  Load();
  // The load leaves the hidden groups alone, so they keep the index the start-up load gave them.
  EXPECT_EQ(page->RB3DInput()->ItemIndex(), 0) << "still the start-up load's";
  EXPECT_EQ(page->RGAudio()->ItemIndex(), 0);
  Model(kFamilyG4);
  EXPECT_FALSE(page->RB3DInput()->isHidden());
  // Switching back to FamilyG shows and enables them again.
  EXPECT_TRUE(page->RGAudio()->isEnabled());
}

TEST_F(PicturePageTest, AConnectDoesNotMoveTheImageThroughTheGainRange) {
  // The gain byte is set to 200 and loaded before the switch to FamilyM.
  Pic()[6] = 200;
  Load();
  Model(kFamilyM4);  // narrows the gain bars to 100
  // Narrowing the bar to 100 clamps its value, yet the stored byte stays 200. The read-out still
  // matches whatever the bar now shows.
  EXPECT_EQ(Pic()[6], 200);
  EXPECT_EQ(Readout(PicturePage::kRgn), QString::number(Bar(PicturePage::kRgn)->value()));
}

}  // namespace
}  // namespace lumera
