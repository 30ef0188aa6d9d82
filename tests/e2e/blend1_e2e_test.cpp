/*
 * Runs the main form against a box simulator process over a pumped link. It checks that the Blend
 * 1 page's bars, resets, window buttons and marker all reach the simulated box. The image's blend
 * blocks are compared with what the simulator returns to standalone reads, and the simulator's
 * request log is checked for the page's show exchange. Edit drives one user action, requires that
 * it sent frames, and pumps until the conversation is back at step 0.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "blend/blend1_page.h"
#include "support/boxsim_process.h"
#include "support/fake_message_boxes.h"
#include "support/pumped_link.h"
#include "support/recording_pauser.h"

namespace lumera {
namespace {

using Bar = TabBlend1::Bar;
using test::PumpedLink;

// The tool against a simulated FamilyM box with a 1920x1080 output on every
// window, read in full and showing the Blend 1 page.
class Blend1E2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test is skipped when no simulator path is configured.
    if (test::BoxsimProcess::Path().empty()) GTEST_SKIP() << "LUMERA_BOXSIM is not set";
    // mkstemp creates a unique log file. Only the path is kept for the simulator, and TearDown
    // removes the file.
    char path[] = "/tmp/blend1-e2e-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    logPath = path;
    std::string error;
    ASSERT_TRUE(box.Start({"--model", "0x24", "--log", logPath}, &error)) << error;
    ASSERT_TRUE(link.Connect(box.Port()));
    form = std::make_unique<TMainForm>(std::vector<std::string>{}, messages, pauser);
    form->RBUSB()->setEnabled(false);  // as a TCP link leaves it
    ASSERT_TRUE(link.ConnectAndRead(*form));
    // The cast checks that the handler for this page index really is the Blend 1 page.
    page = dynamic_cast<TabBlend1*>(form->PageHandler(kPageBlend1));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(form->PCMain()->isTabVisible(kPageBlend1));
    form->PCMain()->setCurrentIndex(kPageBlend1);
    ASSERT_TRUE(link.Pump(*form));
    // Step 0 means the page's show exchange has finished before a test begins.
    ASSERT_EQ(S().ConversationStep, 0u);
  }
  void TearDown() override {
    if (!logPath.empty()) ::unlink(logPath.c_str());
  }
  BoxSession& S() { return form->Session(); }

  // What the simulator holds, asked for outside any chain.
  std::vector<uint8_t> BoxBlock(uint32_t code) {
    // The request goes out on its own, and the block is taken as 64 bytes from offset 8 of the
    // last reply frame.
    form->Sender().SendRequest(code);
    EXPECT_TRUE(link.Pump(*form));
    return {link.last.begin() + 8, link.last.begin() + 8 + 64};
  }
  void ExpectBoxInLine(const std::string& what) {
    EXPECT_EQ(
        BoxBlock(FrameCode::ReadBlendEdges),
        std::vector<uint8_t>(S().Image.BlendEdges.bytes.begin(), S().Image.BlendEdges.bytes.end()))
        << what;
    EXPECT_EQ(
        BoxBlock(FrameCode::ReadBlendGamma),
        std::vector<uint8_t>(S().Image.BlendGamma.bytes.begin(), S().Image.BlendGamma.bytes.end()))
        << what;
  }
  // One edit: its frames reach the box and every reply is handled.
  void Edit(const std::function<void()>& edit) {
    // Counting sent frames before the action shows whether the action sent anything.
    const int before = link.sent;
    edit();
    EXPECT_GT(link.sent, before) << "the edit sent nothing";
    ASSERT_TRUE(link.Pump(*form));
    EXPECT_EQ(S().ConversationStep, 0u);
  }
  // The requests the simulator logged from the given line on, without the
  // time stamp: "6100 SendCommand s00EBC+001".
  std::vector<std::string> LoggedRequests(std::size_t fromLine) {
    // Log lines read "time direction code name rest". Only requests, marked ">", are kept.
    std::ifstream in(logPath);
    std::vector<std::string> out;
    std::string line;
    // Lines before fromLine are skipped, so a LogLines count taken before an action marks where
    // that action's requests begin.
    for (std::size_t n = 0; std::getline(in, line); ++n) {
      if (n < fromLine) continue;
      std::istringstream fields(line);
      std::string time, direction, code, name, rest;
      fields >> time >> direction >> code >> name;
      if (direction != ">") continue;
      std::getline(fields >> std::ws, rest);
      out.push_back(code + " " + name + " " + rest);
    }
    return out;
  }
  std::size_t LogLines() {
    std::ifstream in(logPath);
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }

  std::string logPath;
  test::BoxsimProcess box;
  PumpedLink link;
  test::FakeMessageBoxes messages;
  test::RecordingPauser pauser;
  std::unique_ptr<TMainForm> form;
  TabBlend1* page = nullptr;
};

TEST_F(Blend1E2eTest, EveryBarAndEveryResetReachesTheBox) {
  ExpectBoxInLine("after the full read");
  const struct {
    Bar bar;
    int position;
  } moves[] = {
      {Bar::kEdgeLeft, 700},    {Bar::kEdgeRight, 1500},   {Bar::kEdgeTop, 300},
      {Bar::kEdgeBottom, 1000}, {Bar::kShiftLeft, 200},    {Bar::kShiftRight, 800},
      {Bar::kShiftTop, 450},    {Bar::kShiftBottom, 299},  {Bar::kTransR, 237},
      {Bar::kTransG, 90},       {Bar::kTransB, 300},       {Bar::kGammaGainR, 0},
      {Bar::kGammaGainG, 100},  {Bar::kGammaGainB, 61},    {Bar::kBias, 225},
      {Bar::kColourGainR, 12},  {Bar::kColourGainG, 100},  {Bar::kColourGainB, 0},
      {Bar::kColourOffsetR, 0}, {Bar::kColourOffsetG, 99}, {Bar::kColourOffsetB, 1},
  };
  // The box is compared after every single move, so a failure names the bar whose frames went
  // wrong.
  for (const auto& m : moves) {
    TScrollBarEx* bar = page->ScrollBar(m.bar);
    Edit([&] { bar->UserMove({m.position}); });
    ExpectBoxInLine(bar->objectName().toStdString());
  }
  // The pairs were cut to the output: 1920 - 700 and 1080 - 300.
  const uint8_t* edges = S().Image.BlendEdges.Entry(0);
  // Edges are 16-bit values: left at 0, right at 2, top at 4, bottom at 6. Right's 1500 was cut to
  // 1920 − 700 = 1220, and bottom's 1000 to 1080 − 300 = 780.
  EXPECT_EQ(ReadU16(edges + 2), 1220);
  EXPECT_EQ(ReadU16(edges + 6), 780);

  // The resets run in order, and after the last one window 0's blocks must equal the defaults
  // below.
  for (int r = 0; r < TabBlend1::kResetCount; ++r) {
    QPushButton* reset = page->ResetButton(TabBlend1::Reset(r));
    Edit([&] { reset->click(); });
    ExpectBoxInLine(reset->objectName().toStdString());
  }
  // The first 16 bytes are window 0's edge entry and the next 16 its gamma entry.
  const std::vector<uint8_t> defaults = {0,  0,  0,  0,   0,  0,   0,  0,   44, 1,   44,
                                         1,  44, 1,  44,  1,  220, 0,  220, 0,  220, 0,
                                         50, 50, 50, 220, 50, 50,  50, 50,  50, 50};
  std::vector<uint8_t> window0(S().Image.BlendEdges.Entry(0), S().Image.BlendEdges.Entry(0) + 16);
  window0.insert(window0.end(), S().Image.BlendGamma.Entry(0), S().Image.BlendGamma.Entry(0) + 16);
  EXPECT_EQ(window0, defaults);
}

TEST_F(Blend1E2eTest, EditsGoToTheSelectedWindowOnly) {
  // Button index 2 selects the third window.
  Edit([&] { form->WindowButton(2)->click(); });
  ASSERT_EQ(S().SelectedWindow, 2);
  Edit([&] { page->ScrollBar(Bar::kEdgeTop)->UserMove({640}); });
  Edit([&] { page->ScrollBar(Bar::kColourGainB)->UserMove({80}); });
  Edit([&] { page->BlendMarkerEn()->click(); });
  ExpectBoxInLine("window 3");
  EXPECT_EQ(ReadU16(S().Image.BlendEdges.Entry(2) + 4), 640);
  // Window 0's top edge stays 0, so the edit went only to the selected window.
  EXPECT_EQ(ReadU16(S().Image.BlendEdges.Entry(0) + 4), 0);
  EXPECT_EQ(S().Image.BlendGamma.Entry(2)[12], 80);

  // Switching windows reloads the read-outs and the marker from that window's image.
  Edit([&] { form->WindowButton(0)->click(); });
  EXPECT_EQ(page->Readout(Bar::kEdgeTop)->text(), "0");
  EXPECT_FALSE(page->BlendMarkerEn()->isChecked());
  Edit([&] { form->WindowButton(2)->click(); });
  EXPECT_EQ(page->Readout(Bar::kEdgeTop)->text(), "640");
  EXPECT_EQ(page->Readout(Bar::kColourGainB)->text(), "80");
  EXPECT_TRUE(page->BlendMarkerEn()->isChecked());
}

// Showing the page runs its exchange in order, one request per reply, and
// the marker follows the window's flag.
TEST_F(Blend1E2eTest, ShowExchangeInOrder) {
  Edit([&] { page->BlendMarkerEn()->click(); });
  // Counting lines before showing the Picture page lets the final check cover both page shows.
  const std::size_t from = LogLines();
  form->PCMain()->setCurrentIndex(kPagePicture);
  ASSERT_TRUE(link.Pump(*form));
  const std::size_t blendFrom = LogLines();
  form->PCMain()->setCurrentIndex(kPageBlend1);
  ASSERT_TRUE(link.Pump(*form));
  EXPECT_EQ(S().ConversationStep, 0u);
  const std::vector<std::string> expected = {
      "6201 PatternSelect A5 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
      "6200 WarpSelect A0 02 FF FF 00 00 00 00 00 00 00 00 00 00 00 00",
      "6100 SendCommand s00EBC+001",
      "6120 RegisterWrite 00 04 01 00 AE 02 01 00 00 00 00 00 00 00 00 00",
  };
  EXPECT_EQ(LoggedRequests(blendFrom), expected);
  // The Picture page of a FamilyM box sends nothing when shown.
  EXPECT_EQ(LoggedRequests(from).size(), expected.size());
}

// A box whose widths break the output limit is shown as it is: a full read
// and the page's show leave the image equal to the box.
TEST_F(Blend1E2eTest, AFullReadShowsTheBoxsWidthsUncut) {
  // Each raw command goes straight to the box and is pumped before the next. Left plus right comes
  // to 2000, which is more than 1920.
  for (const char* command : {"s00LEB1000\r\n", "s00REB1000\r\n", "s00TEB1200\r\n"}) {
    BoxCommand c;
    for (std::size_t i = 0; i < kBoxCommandSize; ++i) c.bytes[i] = command[i];
    form->Sender().SendBoxCommand(c);
    ASSERT_TRUE(link.Pump(*form));
  }
  // A fresh full read must take the widths from the box as they are.
  ASSERT_TRUE(link.ConnectAndRead(*form));
  EXPECT_EQ(ReadU16(S().Image.BlendEdges.Entry(0)), 1000);
  EXPECT_EQ(ReadU16(S().Image.BlendEdges.Entry(0) + 2), 1000);
  EXPECT_EQ(page->Readout(Bar::kEdgeLeft)->text(), "1000");
  EXPECT_EQ(page->Readout(Bar::kEdgeTop)->text(), "1200");
  ExpectBoxInLine("after the full read");

  // The first touch of the left bar brings the pair back within 1920.
  Edit([&] { page->ScrollBar(Bar::kEdgeLeft)->UserMove({}); });
  // The left edge is cut against the right: 1920 − 1000 = 920.
  EXPECT_EQ(ReadU16(S().Image.BlendEdges.Entry(0)), 920);
  ExpectBoxInLine("left touched");
}

}  // namespace
}  // namespace lumera
