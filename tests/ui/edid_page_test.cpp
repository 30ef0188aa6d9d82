/*
 * Drives the EDID page of the main form through its widgets and checks two things: the bytes it
 * leaves in the session's EDID image, and the command frames it hands to the recording link. The
 * fixture finds the page through the form's page handler, shows it and selects its tab. Record and
 * SetRecord reach a group's record inside a window's entry. Choose picks a list item as a user
 * would. Commands drains the link and checks every frame on the way. Most tests set the model
 * before loading, since the model decides which groups show, how long their lists are and how far
 * their bars reach.
 */
#include "pages/edid_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "link/frame_codes.h"
#include "support/choose_item.h"
#include "support/form_test.h"
#include "support/scroll_thumb.h"

namespace lumera {
namespace {

// Model codes handed to Model(); the tests use them only to switch between box families.
constexpr uint8_t kFamilyU4 = 0x14;
constexpr uint8_t kFamilyM4 = 0x24;
constexpr uint8_t kFamilyG4 = 0x04;
constexpr uint8_t kFamilyG2 = 0x02;
constexpr uint8_t kFamilyG3Dp = 0x03;

class EdidPageTest : public test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The cast yields null, and the assert stops the test, if the handler for kPageEdid is not an
    // EdidPage; every helper below dereferences page.
    page = dynamic_cast<EdidPage*>(form->PageHandler(kPageEdid));
    ASSERT_NE(page, nullptr);
    form->show();
    form->PCMain()->setCurrentIndex(kPageEdid);
  }
  void Load() { FormTest::Load(*page); }
  // Points at record r of the EDID entry for window w; the tests read the byte at offset 1 as the
  // code the group's list stored.
  uint8_t* Record(unsigned r, unsigned w = 0) {
    return S().Image.EdidSettings.Entry(w) + EdidField::Record(r);
  }
  // Writes a record's preset code and size straight into the image without touching the page, so a
  // Load, Show or window switch is needed before the widgets reflect it.
  void SetRecord(unsigned r, uint8_t code, uint16_t width, uint16_t height, unsigned w = 0) {
    Set(Record(r, w), EdidField::Preset, code);
    Set(Record(r, w), EdidField::Width, width);
    Set(Record(r, w), EdidField::Height, height);
  }
  void Choose(EdidGroup g, int index) { test::ChooseItem(page->List(g), index); }
  // The width bar, height bar and Apply button must always share one enabled state; any split is
  // flagged, and the width bar's state is returned.
  bool CustomEnabled(EdidGroup g) {
    const bool w = page->WidthBar(g)->isEnabled();
    EXPECT_EQ(page->HeightBar(g)->isEnabled(), w);
    EXPECT_EQ(page->Apply(g)->isEnabled(), w);
    return w;
  }
  // Every frame must be a SendCommand whose bytes from 20 onward are zero, and its command string
  // is collected. Clearing the frames means the next call sees only what was sent since, so a call
  // whose result is dropped just empties the link.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < link.frames.size(); ++i) {
      EXPECT_EQ(link.Code(i), FrameCode::SendCommand);
      for (std::size_t b = 20; b < link.frames[i].size(); ++b)
        if (link.frames[i][b] != 0) ADD_FAILURE() << "frame byte " << b << " not cleared";
      out.push_back(link.Command(i));
    }
    link.frames.clear();
    return out;
  }
  // The captions of the groups shown, in reading order; the groups fill two
  // columns row by row, without a hole.
  std::vector<QString> ShownCaptions() {
    std::vector<QGroupBox*> shown;
    for (int g = 0; g < kEdidGroups; ++g) {
      QGroupBox* box = page->Group(static_cast<EdidGroup>(g));
      // A group is hidden exactly when it is disabled.
      EXPECT_EQ(box->isEnabled(), !box->isHidden()) << box->objectName().toStdString();
      if (!box->isHidden()) shown.push_back(box);
    }
    std::sort(shown.begin(), shown.end(), [](QGroupBox* a, QGroupBox* b) {
      return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    std::vector<QString> out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const QGroupBox* box = shown[i];
      // Rows hold two groups: clearing bit 0 maps index 3 to 2, the first of its row, while
      // shown[i % 2] is the left or right group of the first row and sets the column's x.
      const QGroupBox* rowStart = shown[i & ~std::size_t{1}];
      EXPECT_EQ(box->y(), rowStart->y()) << "two to a row";
      EXPECT_EQ(box->x(), shown[i % 2]->x()) << "two columns";
      if (i >= 2) {
        // From the second row on, each group must start below the bottom of the group two places
        // earlier, the one directly above it.
        EXPECT_GT(box->y(), shown[i - 2]->geometry().bottom()) << "no overlap";
      }
      out.push_back(box->title());
    }
    return out;
  }
  // Returns a copy of the 160 bytes, so comparing it with a later copy shows whether anything
  // wrote to the image.
  std::array<uint8_t, 160> Image() { return S().Image.EdidSettings.bytes; }

  EdidPage* page = nullptr;
};

TEST_F(EdidPageTest, ControlsAndTheirStartUpState) {
  for (int i = 0; i < kEdidGroups; ++i) {
    const auto g = static_cast<EdidGroup>(i);
    const EdidGroupDef& def = EdidDefOf(g);
    EXPECT_EQ(form->findChild<QGroupBox*>(def.group), page->Group(g));
    EXPECT_EQ(form->findChild<QComboBox*>(def.list), page->List(g));
    EXPECT_EQ(form->findChild<TScrollBarEx*>(def.widthBar), page->WidthBar(g));
    EXPECT_EQ(form->findChild<TScrollBarEx*>(def.heightBar), page->HeightBar(g));
    EXPECT_EQ(form->findChild<QLabel*>(def.widthReadout), page->WidthReadout(g));
    EXPECT_EQ(form->findChild<QLabel*>(def.heightReadout), page->HeightReadout(g));
    EXPECT_EQ(form->findChild<QPushButton*>(def.apply), page->Apply(g));
    EXPECT_EQ(page->Group(g)->title(), def.caption);
    // The VGA list has no 4K entry and starts on its first.
    EXPECT_EQ(page->List(g)->currentText(), g == kEdid4M ? "1920*1080p60" : "3840*2160p60")
        << def.list;
    // List lengths per group: 17 entries for kEdid3M, 6 for the VGA group and 14 for the rest.
    EXPECT_EQ(page->List(g)->count(), g == kEdid3M ? 17 : g == kEdid4M ? 6 : 14);
    for (TScrollBarEx* bar : {page->WidthBar(g), page->HeightBar(g)}) {
      EXPECT_EQ(bar->singleStep(), 8);
      EXPECT_EQ(bar->pageStep(), 32);
      EXPECT_FALSE(bar->accessibleName().isEmpty());
    }
    EXPECT_EQ(page->WidthBar(g)->value(), 1920);
    EXPECT_EQ(page->HeightBar(g)->value(), 1080);
    EXPECT_EQ(page->WidthBar(g)->minimum(), 1024);
    EXPECT_EQ(page->HeightBar(g)->minimum(), 720);
    // Groups from kEdid3M on have the narrower range of 3840 by 2400; the others reach 4080 by
    // 3840.
    EXPECT_EQ(page->WidthBar(g)->maximum(), g >= kEdid3M ? 3840 : 4080);
    EXPECT_EQ(page->HeightBar(g)->maximum(), g >= kEdid3M ? 2400 : 3840);
    EXPECT_EQ(page->WidthReadout(g)->text(), "1920");
    EXPECT_EQ(page->HeightReadout(g)->text(), "1080");
    EXPECT_EQ(page->Apply(g)->text(), "Apply");
    // With a preset selected at start-up, the custom size controls are locked.
    EXPECT_FALSE(CustomEnabled(g));
    EXPECT_FALSE(page->List(g)->accessibleName().isEmpty());
    EXPECT_FALSE(page->Apply(g)->accessibleName().isEmpty());
  }
  EXPECT_EQ(form->PCMain()->tabText(kPageEdid), "EDID");
  // Before a box is known, the groups of a three-input box.
  EXPECT_EQ(ShownCaptions(), (std::vector<QString>{"HDMI 1", "HDMI 2", "HDMI 3"}));
  // Building and showing the page sends nothing.
  EXPECT_TRUE(link.frames.empty());
}

// A preset is sent at once and locks the customised size; "Customize" sends
// nothing until "Apply". Each group edits its own record with its own
// mnemonics.
TEST_F(EdidPageTest, PresetsCustomizeAndApplyInEveryGroup) {
  // Each case gives the model, the group, the record it must write and the commands expected for
  // preset 8 and for Apply. On kFamilyM4 the first two groups use records 1 and 0, and Apply sends
  // 016 where the other families send 013.
  const struct {
    uint8_t model;
    EdidGroup group;
    unsigned record;
    const char* preset;
    const char* apply;
  } cases[] = {
      {kFamilyG3Dp, kEdid1, 0, "s00H1E+008\r\n", "s00H1E+013\r\n"},
      {kFamilyG3Dp, kEdid2, 1, "s00H2E+008\r\n", "s00H2E+013\r\n"},
      {kFamilyG3Dp, kEdid3, 2, "s00H3E+008\r\n", "s00H3E+013\r\n"},
      {kFamilyG3Dp, kEdid4, 3, "s00DPE+008\r\n", "s00DPE+013\r\n"},
      {kFamilyG3Dp, kEdid5, 4, "s00D2E+008\r\n", "s00D2E+013\r\n"},
      {kFamilyU4, kEdid4, 3, "s00DPE+008\r\n", "s00DPE+013\r\n"},
      {kFamilyM4, kEdid1, 1, "s00H1E+008\r\n", "s00H1E+016\r\n"},
      {kFamilyM4, kEdid2, 0, "s00H2E+008\r\n", "s00H2E+016\r\n"},
      {kFamilyM4, kEdid3M, 2, "s00DPE+008\r\n", "s00DPE+016\r\n"},
  };
  Connect();
  for (const auto& c : cases) {
    Model(c.model);
    Load();
    const std::string at = page->Group(c.group)->objectName().toStdString();
    // Index 8 is a preset: its command goes out at once and its index lands in byte 1 of the
    // record.
    Choose(c.group, 8);
    EXPECT_EQ(page->List(c.group)->currentText(), "2560*1440p60") << at;
    EXPECT_EQ(Commands(), std::vector<std::string>{c.preset}) << at;
    EXPECT_EQ(Record(c.record)[1], 8) << at;
    EXPECT_FALSE(CustomEnabled(c.group)) << at;

    // The list's last entry is Customize. Picking it stores its index as the code and unlocks the
    // bars and Apply, but sends nothing.
    const int customize = page->List(c.group)->count() - 1;
    EXPECT_EQ(page->List(c.group)->itemText(customize), "Customize");
    Choose(c.group, customize);
    EXPECT_TRUE(Commands().empty()) << at;
    EXPECT_EQ(Record(c.record)[1], customize) << at;
    EXPECT_TRUE(CustomEnabled(c.group)) << at;
    QTest::mouseClick(page->Apply(c.group), Qt::LeftButton);
    EXPECT_EQ(Commands(), std::vector<std::string>{c.apply}) << at;

    // Going back to the first preset locks the controls again; its command is drained so the next
    // case starts from an empty link.
    Choose(c.group, 0);
    EXPECT_FALSE(CustomEnabled(c.group));
    Commands();
  }
}

TEST_F(EdidPageTest, BarsStoreAndSendTheCustomisedSize) {
  Model(kFamilyU4);
  Connect();
  Load();
  // Index 13 is the last entry of the 14-entry list, Customize, which frees the bars.
  Choose(kEdid1, 13);
  TScrollBarEx* width = page->WidthBar(kEdid1);
  TScrollBarEx* height = page->HeightBar(kEdid1);
  // UserMove plays the listed values as one gesture. The bar keeps the last one, 1925, while the
  // width is stored, shown and sent cut to a multiple of eight: 1925 / 8 * 8 = 1920.
  width->UserMove({2000, 1925});
  EXPECT_EQ(width->value(), 1925) << "the bar itself is not moved";
  EXPECT_EQ(page->WidthReadout(kEdid1)->text(), "1920");
  EXPECT_EQ(Get(Record(0), EdidField::Width), 1920);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00H1W1920\r\n"});
  // The height is not cut to eight: 1081 is stored and sent as it is.
  height->UserMove({1081});
  EXPECT_EQ(page->HeightReadout(kEdid1)->text(), "1081");
  EXPECT_EQ(Get(Record(0), EdidField::Height), 1081);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00H1V1081\r\n"});

  // Keys step by 8 and 32 and send at the release.
  height->setFocus();
  // Left takes 8 from the height: 1081 gives 1073.
  QTest::keyClick(height, Qt::Key_Left);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00H1V1073\r\n"});
  width->setFocus();
  // PageUp adds 32; starting from either 1925 or the stored 1920, the cut result is 1952.
  QTest::keyClick(width, Qt::Key_PageUp);
  EXPECT_EQ(page->WidthReadout(kEdid1)->text(), "1952");
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00H1W1952\r\n"});

  // In these groups a width of 1030 is cut to 1024, and a height under four digits is padded with
  // a plus sign, as in +720.
  const struct {
    EdidGroup group;
    const char* width;
    const char* height;
  } others[] = {{kEdid2, "s00H2W1024\r\n", "s00H2V+720\r\n"},
                {kEdid3, "s00H3W1024\r\n", "s00H3V+720\r\n"},
                {kEdid4, "s00DPW1024\r\n", "s00DPV+720\r\n"}};
  for (const auto& o : others) {
    Choose(o.group, 13);
    page->WidthBar(o.group)->UserMove({1030});
    page->HeightBar(o.group)->UserMove({720});
    EXPECT_EQ(Commands(), (std::vector<std::string>{o.width, o.height}));
  }
  EXPECT_EQ(Get(Record(3), EdidField::Width), 1024);
  // The DP 2 group is not shown on this model, so record 4 keeps its 1920 width.
  EXPECT_EQ(Get(Record(4), EdidField::Width), 1920) << "DP 2 is not on this box";
}

// The thumb dragged with the mouse: the read-out and the image follow every
// move, and the box hears of it once, at the release.
TEST_F(EdidPageTest, ADragSendsOnceAtTheRelease) {
  Model(kFamilyG4);
  Connect();
  Load();
  Choose(kEdid2, 13);
  // Lets the freed bar finish its layout so its thumb has a valid rectangle to press.
  QApplication::processEvents();
  TScrollBarEx* bar = page->WidthBar(kEdid2);
  const QRect thumb = test::ScrollThumb(bar);
  ASSERT_TRUE(thumb.isValid());
  QPoint at = thumb.center();
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  for (int i = 0; i < 30; ++i) {
    at += QPoint(3, 0);
    QTest::mouseMove(bar, at);
    // Each move must already update the read-out and the record to the value cut to eight; for
    // example, 1925 shows as 1920.
    const int shown = bar->value() / 8 * 8;
    EXPECT_EQ(page->WidthReadout(kEdid2)->text(), QString::number(shown));
    EXPECT_EQ(Get(Record(1), EdidField::Width), shown);
  }
  EXPECT_GT(bar->value(), 1920);
  EXPECT_TRUE(link.frames.empty());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  char expected[32];
  // The single command carries the final value cut to eight, printed in four digits.
  std::snprintf(expected, sizeof expected, "s00H2W%04d\r\n", bar->value() / 8 * 8);
  EXPECT_EQ(Commands(), std::vector<std::string>{expected});
}

TEST_F(EdidPageTest, TheVgaListStoresItsCodes) {
  Model(kFamilyM4);
  Connect();
  Load();
  EXPECT_EQ(page->List(kEdid4M)->currentText(), "1920*1080p60") << "code 0 shows the first";
  // The VGA list maps entries to codes of its own: index 3 stores code 5.
  Choose(kEdid4M, 3);
  EXPECT_EQ(page->List(kEdid4M)->currentText(), "1280*800p60");
  EXPECT_EQ(Record(3)[1], 5);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00VGE+005\r\n"});
  // Index 5 stores code 16 and, like Customize in the other lists, sends nothing until Apply,
  // which then uses V1 rather than VGE.
  Choose(kEdid4M, 5);
  EXPECT_EQ(Record(3)[1], 16);
  EXPECT_TRUE(Commands().empty());
  QTest::mouseClick(page->Apply(kEdid4M), Qt::LeftButton);
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00V1E+016\r\n"});
  page->WidthBar(kEdid4M)->UserMove({1600});
  page->HeightBar(kEdid4M)->UserMove({1200});
  EXPECT_EQ(Commands(), (std::vector<std::string>{"s00V1W1600\r\n", "s00V1V1200\r\n"}));
  EXPECT_EQ(Get(Record(3), EdidField::Width), 1600);
  EXPECT_EQ(Get(Record(3), EdidField::Height), 1200);

  // Codes the VGA list has no entry for show its first entry, and stay.
  for (uint8_t code : {7, 200}) {
    // Codes 7 and 200 have no VGA entry: the load shows entry 0 but must leave the stored code and
    // every other byte as they were.
    Record(3)[1] = code;
    const auto before = Image();
    Load();
    EXPECT_EQ(page->List(kEdid4M)->currentIndex(), 0) << int(code);
    EXPECT_FALSE(CustomEnabled(kEdid4M));
    EXPECT_EQ(Image(), before);
  }
}

// A load shows the image, fires no list handler, sends nothing and writes
// nothing, whatever the image holds.
TEST_F(EdidPageTest, ALoadShowsTheImageAndWritesNothing) {
  Model(kFamilyG3Dp);
  Connect();
  SetRecord(0, 13, 2000, 1500);  // customised, both bars free
  SetRecord(1, 16, 1925, 1081);  // past the 14-entry list: no entry shown
  SetRecord(2, 13, 4000, 3000);  // both on "Customize"
  SetRecord(3, 255, 65535, 0);   // nonsense from the box
  SetRecord(4, 11, 9, 1080);
  // Bytes 0, 6 and 7 of record 0 get 0xA5, so the comparison below also covers bytes the page does
  // not show.
  for (std::size_t i : {0u, 6u, 7u}) Record(0)[i] = 0xA5;
  const auto before = Image();
  page->Show();
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(Image(), before);
  // The load also leaves the RefreshGuard flag clear.
  EXPECT_FALSE(S().Has(LinkFlag::RefreshGuard));

  EXPECT_EQ(page->List(kEdid1)->currentText(), "Customize");
  EXPECT_TRUE(CustomEnabled(kEdid1));
  EXPECT_EQ(page->WidthBar(kEdid1)->value(), 2000);
  EXPECT_EQ(page->WidthReadout(kEdid1)->text(), "2000");
  EXPECT_EQ(page->HeightReadout(kEdid1)->text(), "1500");
  // Code 16 has no entry in this 14-entry list, so no item is selected and the controls stay
  // locked.
  EXPECT_EQ(page->List(kEdid2)->currentIndex(), -1);
  EXPECT_FALSE(CustomEnabled(kEdid2));
  EXPECT_EQ(page->WidthReadout(kEdid2)->text(), "1925") << "the stored size, not a rounded one";
  EXPECT_TRUE(CustomEnabled(kEdid3));
  EXPECT_EQ(page->HeightBar(kEdid3)->value(), 3000);
  EXPECT_EQ(page->List(kEdid4)->currentIndex(), -1);
  // The bars clamp 65535 to the 4080 maximum and 0 to the 720 minimum, while the read-out keeps
  // the stored 65535.
  EXPECT_EQ(page->WidthBar(kEdid4)->value(), 4080);
  EXPECT_EQ(page->HeightBar(kEdid4)->value(), 720);
  EXPECT_EQ(page->WidthReadout(kEdid4)->text(), "65535");
  EXPECT_EQ(page->List(kEdid5)->currentText(), "3840*2400p60");
}

// GBEDID3M and GBEDID4M share records 2 and 3 with GBEDID3 and GBEDID4 but
// have narrower bars: hidden, they must not cut what the others hold.
TEST_F(EdidPageTest, NarrowGroupsNeverCutTheRecordsTheyShare) {
  Model(kFamilyU4);
  // Both shared records hold sizes beyond the 3840 by 2400 reach of the narrow groups.
  SetRecord(2, 13, 4000, 3000);
  SetRecord(3, 13, 4000, 3000);
  const auto before = Image();
  Load();
  // Loading must not write a clamped value back through a hidden narrow group.
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(page->WidthReadout(kEdid4)->text(), "4000");
  EXPECT_EQ(page->HeightReadout(kEdid4)->text(), "3000");

  // A FamilyM box narrows the first two groups' bars without an edit.
  Model(kFamilyG4);
  SetRecord(0, 13, 4000, 3000);
  Load();
  EXPECT_EQ(page->WidthBar(kEdid1)->value(), 4000);
  const auto loaded = Image();
  // A model change alone, with no load, rebuilds the lists and ranges, and the image must stay as
  // loaded.
  Model(kFamilyM4);
  EXPECT_EQ(page->WidthBar(kEdid1)->maximum(), 3840);
  EXPECT_EQ(page->HeightBar(kEdid2)->maximum(), 2400);
  EXPECT_EQ(page->List(kEdid1)->count(), 17);
  EXPECT_EQ(Image(), loaded);
  EXPECT_EQ(page->WidthReadout(kEdid2)->text(), "4000") << "record 0 is HDMI 2 on FamilyM";
  Load();
  EXPECT_EQ(Image(), loaded);
  // Back on kFamilyU4 the list and range widen again, still without a write.
  Model(kFamilyU4);
  EXPECT_EQ(page->List(kEdid1)->count(), 14);
  EXPECT_EQ(page->WidthBar(kEdid1)->maximum(), 4080);
  EXPECT_EQ(Image(), loaded);
}

TEST_F(EdidPageTest, GroupsAndCaptionsFollowTheModelAndWindow) {
  using Captions = std::vector<QString>;
  Model(kFamilyG2);
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 1", "HDMI 2", "HDMI 3"}));
  // On kFamilyG2 the window buttons choose the inputs shown: window 1 holds HDMI 4 and 5.
  QTest::mouseClick(form->WindowButton(1), Qt::LeftButton);
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 4", "HDMI 5"}));
  QTest::mouseClick(form->WindowButton(0), Qt::LeftButton);
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 1", "HDMI 2", "HDMI 3"}));

  Model(kFamilyG3Dp);
  QTest::mouseClick(form->WindowButton(2), Qt::LeftButton);
  // On kFamilyG3Dp both DP groups follow the HDMI groups in the two windows checked.
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 6", "HDMI 7", "HDMI 8", "DP 1", "DP 2"}));
  QTest::mouseClick(form->WindowButton(1), Qt::LeftButton);
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 4", "HDMI 5", "DP 1", "DP 2"}));

  // A four-window FamilyU box after it: its model set-up brings HDMI 3 back.
  Model(kFamilyU4);
  QTest::mouseClick(form->WindowButton(2), Qt::LeftButton);
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 7", "HDMI 8", "HDMI 9", "DP 3"}));

  Model(kFamilyM4);
  QTest::mouseClick(form->WindowButton(1), Qt::LeftButton);
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 3", "HDMI 4", "DP 2", "VGA 2"}));

  // Numbers left by another box do not stay on a FamilyG box above 15.
  Model(0x42);
  EXPECT_EQ(ShownCaptions(), (Captions{"HDMI 1", "HDMI 2", "HDMI 3"}));
  EXPECT_TRUE(link.frames.empty());
}

TEST_F(EdidPageTest, EveryWindowHasItsOwnRecords) {
  Model(kFamilyU4);
  // Window w's record 0 gets code w + 1, so the list index shown tells which window's record was
  // loaded.
  for (unsigned w = 0; w < 4; ++w) SetRecord(0, static_cast<uint8_t>(w + 1), 1024, 720, w);
  QTest::mouseClick(form->WindowButton(3), Qt::LeftButton);
  EXPECT_EQ(page->List(kEdid1)->currentIndex(), 4);
  Choose(kEdid1, 9);
  EXPECT_EQ(Record(0, 3)[1], 9);
  // Window 2's record keeps its code 3 after the choice made in window 3.
  EXPECT_EQ(Record(0, 2)[1], 3);
  QTest::mouseClick(form->WindowButton(2), Qt::LeftButton);
  EXPECT_EQ(page->List(kEdid1)->currentIndex(), 3);
}

TEST_F(EdidPageTest, OffLineTheImageChangesAndNothingLeaves) {
  Model(kFamilyG4);
  // The transport is set, but the session is never marked connected, so every edit below stays in
  // the image.
  form->Sender().SetTransport(&link);
  Load();
  Choose(kEdid3, 2);
  EXPECT_EQ(Record(2)[1], 2);
  Choose(kEdid3, 13);
  EXPECT_TRUE(CustomEnabled(kEdid3));
  page->WidthBar(kEdid3)->UserMove({1283});
  // 1283 is cut to 1280 before it is stored.
  EXPECT_EQ(page->WidthReadout(kEdid3)->text(), "1280");
  EXPECT_EQ(Get(Record(2), EdidField::Width), 1280);
  QTest::mouseClick(page->Apply(kEdid3), Qt::LeftButton);
  EXPECT_TRUE(link.frames.empty());
  EXPECT_TRUE(form->isEnabled());
  // Apply while offline sends nothing, starts no conversation step and leaves the form enabled.
  EXPECT_EQ(S().ConversationStep, 0u);
}

// While a reply is awaited the box is someone else's: a choice, a bar move
// or "Apply" sends nothing, and the page goes back to what the image holds.
TEST_F(EdidPageTest, NothingIsSentWhileAReplyIsAwaited) {
  Model(kFamilyU4);
  Connect();
  SetRecord(1, 13, 1600, 1200);
  Load();
  const auto before = Image();
  // 2020 is the step that page Show sets on kFamilyU4, as the last test shows.
  S().ConversationStep = 2020;

  Choose(kEdid1, 5);
  // The choice is undone: the list returns to what record 0 holds.
  EXPECT_EQ(page->List(kEdid1)->currentText(), "3840*2160p60");
  QTest::mouseClick(page->Apply(kEdid2), Qt::LeftButton);
  page->WidthBar(kEdid2)->UserMove({2000, 2400});
  // The bar and read-out return to the stored 1600.
  EXPECT_EQ(page->WidthBar(kEdid2)->value(), 1600);
  EXPECT_EQ(page->WidthReadout(kEdid2)->text(), "1600");
  EXPECT_TRUE(link.frames.empty());
  EXPECT_EQ(Image(), before);

  // A move begun while the box was free and ended while it is not is taken
  // back from the image too: the box never heard of it.
  S().ConversationStep = 0;
  TScrollBarEx* height = page->HeightBar(kEdid2);
  // setValue moves the bar without a UserMove gesture, and the record follows each value.
  height->setValue(1300);
  height->setValue(1400);
  EXPECT_EQ(Get(Record(1), EdidField::Height), 1400);
  S().ConversationStep = 2038;
  // The scroll end arrives while a reply is awaited, so the page restores the record, bar and
  // read-out to 1200 instead of sending.
  emit height->Scroll(TScrollBarEx::kScrollEnd);
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(height->value(), 1200);
  EXPECT_EQ(page->HeightReadout(kEdid2)->text(), "1200");
  EXPECT_TRUE(link.frames.empty());

  S().ConversationStep = 0;
  height->UserMove({1208});
  EXPECT_EQ(Commands(), std::vector<std::string>{"s00H2V1208\r\n"});
}

TEST_F(EdidPageTest, ShowingThePageTurnsOverlaysOffOnFamilyUAndM) {
  Connect();
  // Each model starts from an empty link and step 0, so the checks see only what Show did.
  for (uint8_t model : {kFamilyU4, kFamilyM4, kFamilyG4}) {
    Model(model);
    link.frames.clear();
    S().ConversationStep = 0;
    page->Show();
    if (model == kFamilyG4) {
      EXPECT_TRUE(link.frames.empty());
      EXPECT_EQ(S().ConversationStep, 0u);
    } else {
      ASSERT_EQ(link.frames.size(), 1u);
      EXPECT_EQ(link.Code(0), FrameCode::PatternSelect);
      EXPECT_EQ(S().ConversationStep, 2020u);
    }
  }
}

}  // namespace
}  // namespace lumera
