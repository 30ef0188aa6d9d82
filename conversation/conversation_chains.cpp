/*
 * Registers the reply-driven chains of the conversation engine: the full read after identify, the
 * status and wall rereads, the page and patterns-off chains, and the profile reload. Each step's
 * action stores parts of the current reply into the settings image. It then sets ConversationStep
 * to the step that will take the next reply and sends the next request. Setting the step to 0 ends
 * a chain. The full read runs 990, 1000 to 1010, the eight warp halves at 1011 to 1018, then 1019
 * and the four raw grids at 1020 to 1023. It stops at 1005 when the model has no warp pages.
 */
#include "conversation/conversation_chains.h"

#include <QString>
#include <QTimer>

#include "app/main_form.h"
#include "app/message_boxes.h"
#include "conversation/model_family.h"
#include "conversation/system_info.h"

namespace lumera {

namespace {
constexpr uint32_t kInputExtraMarker = 0x12345678;
}  // namespace

ConversationChains::ConversationChains(TMainForm& form) : form_(form) {
  RegisterFullRead();
  RegisterStatusReread();
  RegisterWallReread();
  RegisterPageChains();
  RegisterPatternsOff();
  RegisterProfileReload();
}

// Clears the first 512 bytes of the transmit buffer and writes only the frame code. The step is
// set before sending, so the reply is run under that step's action.
void ConversationChains::Next(uint32_t step, uint32_t frameCode) {
  BoxSession& s = form_.Session();
  ClearBuffer(s.TxBuffer, 512);
  s.TxFrame().SetCode(frameCode);
  s.ConversationStep = step;
  form_.Sender().SendFrame();
}

void ConversationChains::StoreInputInfo() {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  rx.CopyOut(8, s.Image.InputInfo.Data(), 128);
  // The extra block is stored only when the reply carries the marker at byte 136. Otherwise
  // InputExtra keeps what it held.
  if (rx.U32(136) == kInputExtraMarker) rx.CopyOut(140, s.Image.InputExtra.Data(), 128);
}

void ConversationChains::StoreSubWindows(bool colourAlways) {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  rx.CopyOut(8, s.Image.SubWindowLayout.Data(), 216);
  // The colour block is copied in the status reread, or when the firmware is newer than
  // kLastVersionWithoutSubColour. Otherwise SubWindowColour keeps its previous bytes.
  if (colourAlways || s.VersionNumber > kLastVersionWithoutSubColour)
    rx.CopyOut(224, s.Image.SubWindowColour.Data(), 96);
  // For family M the colour block is reset after the copy, whatever the reply held.
  if (FamilyOf(s.ModelByte) == Family::M) ResetSubWindowColour(s.Image);
}

// The warp grid comes in halves of 85 points: (window 0, from 0), (0, 85),
// (1, 0) ... (3, 85), whatever the window count.
void ConversationChains::RequestWarpHalf(unsigned index) {
  BoxSession& s = form_.Session();
  FrameRef tx = s.TxFrame();
  tx.SetCode(FrameCode::ReadWarpGrid);
  // Index 5 asks for window 2 from point kHalf, and its reply is handled at step 1016.
  tx.SetU16(8, static_cast<uint16_t>(index / 2));
  tx.SetU16(10, static_cast<uint16_t>((index % 2) * WarpField::kHalf));
  s.ConversationStep = 1011 + index;
  form_.Sender().SendFrame();
}

void ConversationChains::RequestRawGrid(uint32_t window) {
  BoxSession& s = form_.Session();
  FrameRef tx = s.TxFrame();
  tx.SetCode(FrameCode::ReadRawGrid);
  tx.SetU32(8, window);
  // Window 3's reply lands on step 1023, which ends the full read.
  s.ConversationStep = 1020 + window;
  form_.Sender().SendFrame();
}

void ConversationChains::StoreRawGrid(unsigned window) {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  // A count the grid cannot hold reads as a full grid.
  const uint8_t count = rx.U8(8);
  // Only the count byte of the info entry is written. A count one above kMaxEntries stores
  // kMaxEntries.
  s.Image.RawGridInfo.Entry(window)[0] =
      count > RawGridField::kMaxEntries ? RawGridField::kMaxEntries : count;
  rx.CopyOut(12, s.Image.RawGrid.Entry(window), RawGridField::kUsedBytes);
}

void ConversationChains::Step990Identify() {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  // A reply whose byte 8 is not 1 leaves the step at 990 and sends nothing, so the chain stops
  // there.
  if (rx.U8(8) != 1) return;
  // Only the second-family marker in bytes 20 and 21 changes LinkMode, but the layout is told
  // either way.
  const bool secondFamily = rx.U8(20) == 0x77 && rx.U8(21) == 0x88;
  if (secondFamily) s.LinkMode = LinkMode::SecondFamily;
  form_.LayoutForSecondFamily(secondFamily);
  s.TxFrame().SetCode(FrameCode::ReadSystemInfo);
  s.ConversationStep = 1000;
  form_.Sender().SendFrame();
}

void ConversationChains::Step1000SystemInfo() {
  BoxSession& s = form_.Session();
  FrameRef rx = s.RxFrame();
  StoreSystemInfoBlocks(rx, s.Image);
  // The output status starts as a copy of the window setup block just stored.
  s.Image.OutputStatus = s.Image.WindowSetup;
  const SystemInfo info = ParseSystemInfo(rx);
  s.SelectedWindow = info.selectedWindow;
  s.ModelByte = info.modelByte;
  s.VersionNumber = info.versionNumber;
  form_.ShowVersions();
  form_.ShowNetworkInfo();
  // Firmware below the minimum ends the chain here, with the setting pages hidden and nothing more
  // requested.
  if (s.VersionNumber < kMinimumVersion) {
    form_.HideSettingPages();
    s.ConversationStep = 0;
    form_.Messages().Error(QStringLiteral("Firmware version is too old!!"));
    return;
  }
  form_.ShowSettingPages();
  form_.ConfigureForModel();
  s.WindowCount = UsableWindowCount(s.ModelByte);
  Next(1001, FrameCode::ReadInputInfo);
}

void ConversationChains::RegisterFullRead() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = form_.Session();
  e.Register(990, [this] { Step990Identify(); });
  e.Register(1000, [this] { Step1000SystemInfo(); });
  e.Register(1001, [this] {
    StoreInputInfo();
    Next(1002, FrameCode::ReadPicture);
  });
  e.Register(1002, [this, &s] {
    s.RxFrame().CopyOut(8, s.Image.PictureSettings.Data(), 48);
    Next(1003, FrameCode::ReadWall);
  });
  e.Register(1003, [this, &s] {
    s.RxFrame().CopyOut(8, s.Image.WallSettings.Data(), 64);
    Next(1004, FrameCode::ReadSubWindows);
  });
  e.Register(1004, [this] {
    StoreSubWindows(false);
    Next(1005, FrameCode::ReadEdid);
  });
  e.Register(1005, [this, &s] {
    s.RxFrame().CopyOut(8, s.Image.EdidSettings.Data(), 160);
    // Models without warp pages finish after EDID: the window count and status reply are applied
    // and the wait dialog is closed.
    if (HasWarpPages(s.ModelByte)) {
      Next(1006, FrameCode::ReadBlendEdges);
      return;
    }
    form_.ApplyWindowCount();
    s.ConversationStep = 0;
    form_.ApplyStatusReply();
    if (s.Has(LinkFlag::WaitShown)) form_.CloseWaitDialog();
  });
  struct BlockStep {
    uint32_t step;
    uint8_t* block;
    std::size_t size;
    uint32_t next;
  };
  // Steps 1006 to 1009 differ only in block, size and next code, so one table registers them. The
  // entry b is captured by value because this array lives only while the steps are being
  // registered.
  const BlockStep blend[] = {
      {1006, s.Image.BlendEdges.Data(), 64, FrameCode::ReadBlendGamma},
      {1007, s.Image.BlendGamma.Data(), 64, FrameCode::ReadBlackLevel},
      {1008, s.Image.BlackLevel.Data(), 120, FrameCode::ReadCornerPoints},
      {1009, s.Image.CornerPoints.Data(), 128, FrameCode::ReadMaskPoints},
  };
  for (const BlockStep& b : blend) {
    e.Register(b.step, [this, &s, b] {
      s.RxFrame().CopyOut(8, b.block, b.size);
      Next(b.step + 1, b.next);
    });
  }
  e.Register(1010, [this, &s] {
    s.RxFrame().CopyOut(8, s.Image.MaskPoints.Data(), 128);
    RequestWarpHalf(0);
  });
  e.RegisterRange(1011, 1018, [this, &s](uint32_t step) {
    const unsigned half = step - 1011;
    // Half 3 is window 1's second half: it goes kHalf * 4 bytes into that window's entry, copied
    // from reply byte 12.
    uint8_t* dst = s.Image.WarpGrid.Entry(half / 2) + (half % 2) * WarpField::kHalf * 4;
    s.RxFrame().CopyOut(12, dst, WarpField::kHalf * 4);
    // After half 7, window 3's second half, the warp extras are read at step 1019.
    if (half < 7) {
      RequestWarpHalf(half + 1);
    } else {
      s.TxFrame().SetCode(FrameCode::ReadWarpExtras);
      s.ConversationStep = 1019;
      form_.Sender().SendFrame();
    }
  });
  e.Register(1019, [this, &s] {
    FrameRef rx = s.RxFrame();
    rx.CopyOut(8, s.Image.WarpMode.Data(), 4);
    // CornerModeFlag is zeroed here, not taken from the reply.
    s.Image.CornerModeFlag.bytes.fill(0);
    rx.CopyOut(12, s.Image.WarpCorners.Data(), 64);
    rx.CopyOut(76, s.Image.WarpCurve.Data(), 192);
    RequestRawGrid(0);
  });
  // Steps 1020 to 1022 each store one window's grid and request the next window's.
  e.RegisterRange(1020, 1022, [this](uint32_t step) {
    StoreRawGrid(step - 1020);
    RequestRawGrid(step - 1020 + 1);
  });
  e.Register(1023, [this, &s] {
    StoreRawGrid(3);
    // The visible page is loaded once, at the end: loading it before the
    // buttons as well would start the page's exchange twice, two requests
    // waiting at once.
    form_.ApplyWindowButtons();
    s.ConversationStep = 0;
    if (s.Has(LinkFlag::WaitShown)) form_.CloseWaitDialog();
    form_.RunVisiblePageShow();
  });
}

void ConversationChains::RegisterStatusReread() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = form_.Session();
  // Rereads the status blocks in the order system info, wall, input info, sub-windows (with colour
  // always) and picture.
  e.Register(2038, [this, &s] {
    StoreSystemInfoBlocks(s.RxFrame(), s.Image);
    Next(2039, FrameCode::ReadWall);
  });
  e.Register(2039, [this, &s] {
    s.RxFrame().CopyOut(8, s.Image.WallSettings.Data(), 64);
    Next(2040, FrameCode::ReadInputInfo);
  });
  e.Register(2040, [this] {
    StoreInputInfo();
    Next(2041, FrameCode::ReadSubWindows);
  });
  e.Register(2041, [this, &s] {
    StoreSubWindows(true);
    s.TxFrame().SetCode(FrameCode::ReadPicture);
    s.ConversationStep = 2042;
    form_.Sender().SendFrame();
  });
  e.Register(2042, [this, &s] {
    s.RxFrame().CopyOut(8, s.Image.PictureSettings.Data(), 48);
    s.ConversationStep = 0;
    // The page show runs with StatusPageRefresh set, and the flag is cleared right after it
    // returns.
    s.Set(LinkFlag::StatusPageRefresh);
    form_.RunVisiblePageShow();
    s.Clear(LinkFlag::StatusPageRefresh);
    if (s.Has(LinkFlag::WaitShown)) form_.CloseWaitDialog();
  });
}

void ConversationChains::RegisterWallReread() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = form_.Session();
  // Step 2032 stores nothing and only starts the wall read.
  e.Register(2032, [this] { Next(2033, FrameCode::ReadWall); });
  e.Register(2033, [this, &s] {
    s.RxFrame().CopyOut(8, s.Image.WallSettings.Data(), 64);
    Next(2034, FrameCode::ReadSubWindows);
  });
  e.Register(2034, [this, &s] {
    StoreSubWindows(false);
    s.ConversationStep = 0;
    form_.SetBusy(false);
    form_.ApplyWindowCount();
  });
}

void ConversationChains::RegisterPageChains() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = form_.Session();
  e.Register(2024, [this, &s] {
    // Only a page show returning false ends the chain here. Otherwise the step stays as the page
    // show left it.
    if (!form_.RunVisiblePageShow()) s.ConversationStep = 0;
  });
  e.Register(2020, [this, &s] {
    // The step is set before the builder sends, so that request's reply runs step 2021.
    s.ConversationStep = 2021;
    form_.Builders().SendCursorOff();
  });
  e.Register(2021, [this, &s] {
    s.ConversationStep = 0;
    form_.Builders().BlendMarkerWrite(0);
  });
}

void ConversationChains::RegisterPatternsOff() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = form_.Session();
  e.Register(2025, [this, &s] {
    s.ConversationStep = 2026;
    form_.Builders().SendPattern(0);
  });
  e.Register(2026, [this, &s] {
    s.ConversationStep = 2027;
    form_.Builders().SendCursorOff();
  });
  e.Register(2027, [this, &s] {
    s.ConversationStep = 2028;
    form_.Builders().BlendMarkerWrite(0);
  });
  e.Register(2028, [this, &s] {
    // Each window gets pattern off, cursor off and marker hidden, then the next window is
    // selected. The loop is bounded by both WindowCount and kWindows, and after the last window,
    // window 0 is selected again.
    s.SelectedWindow = static_cast<uint8_t>(s.SelectedWindow + 1);
    if (s.SelectedWindow < s.WindowCount && s.SelectedWindow < kWindows) {
      s.ConversationStep = 2025;
      form_.Builders().SendSelectWindow(s.SelectedWindow);
    } else {
      s.ConversationStep = 2029;
      s.SelectedWindow = 0;
      form_.Builders().SendSelectWindow(0);
    }
  });
  e.Register(2029, [this, &s] {
    s.ConversationStep = 2030;
    form_.Builders().BlendControl(1);
  });
  // The reply to blend control on ends the chain.
  e.Register(2030, [&s] { s.ConversationStep = 0; });
}

void ConversationChains::RegisterProfileReload() {
  ConversationEngine& e = form_.Engine();
  BoxSession& s = form_.Session();
  e.Register(2011, [this, &s] {
    FrameRef tx = s.TxFrame();
    tx.SetCode(FrameCode::PostLoadRequest);
    tx.SetU8(9, 2);
    tx.SetU8(10, 0);
    tx.SetU8(11, 0);
    tx.SetU8(12, 0x3F);
    tx.SetU8(13, 0);
    s.ConversationStep = 2012;
    form_.Sender().SendFrame();
  });
  e.Register(2012, [this, &s] {
    // The frame the box sends unasked after an upload may come after the
    // wait for it ran out and PostLoadRequest went; it is not the answer.
    if (s.RxFrame().Code() == FrameCode::WriteBlocksDone) return;
    // Any other reply restarts the full read at identify, step 990.
    s.TxFrame().SetCode(FrameCode::Identify);
    s.ConversationStep = 990;
    form_.Sender().SendFrame();
  });
  e.Register(2037, [this, &s] {
    s.ConversationStep = 0;
    s.Set(LinkFlag::Restarting);
    // The disconnect stops the reader that is handing this reply over, so it
    // runs once the hand-over has returned.
    if (form_.TcpChosen()) QTimer::singleShot(0, &form_, [this] { form_.RequestDisconnect(); });
  });
}

}  // namespace lumera
