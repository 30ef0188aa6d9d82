/*
 * Builds the control tool's main window from fixed geometry: the connection and setting-file
 * groups, the window selector with its signal panels, a tab widget whose pages come from kPages,
 * and the Ethernet address entries. Page handlers are owned in ownedPages_ and looked up by tab
 * index. Device replies reach DispatchReply, which copies them into session_.RxBuffer and passes
 * control to the engine or to the handler for the current link mode. A tab change that arrives
 * while a conversation step is running is deferred. It runs once a reply brings ConversationStep
 * back to 0.
 */
#include "app/main_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cstring>

#include "app/connection_controller.h"
#include "app/file_dialogs.h"
#include "app/ip_address_edit.h"
#include "app/message_boxes.h"
#include "app/radio_group.h"
#include "app/scroll_bar.h"
#include "app/startup_rules.h"
#include "app/widget_name.h"
#include "blend/blend1_page.h"
#include "blend/blend2_page.h"
#include "conversation/conversation_chains.h"
#include "conversation/info_page.h"
#include "conversation/input_names.h"
#include "conversation/model_family.h"
#include "conversation/reply_watchdog.h"
#include "dialogs/wait_form.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"
#include "pages/about_page.h"
#include "pages/cus_output_dialog.h"
#include "pages/edid_page.h"
#include "pages/output_page.h"
#include "pages/overlay_tab_page.h"
#include "pages/picture_page.h"
#include "pages/pip_page.h"
#include "pages/sub_win_page.h"
#include "pages/wall_page.h"
#include "pages/window_selection.h"
#include "persistence/network_config.h"
#include "persistence/setting_file_buttons.h"
#include "persistence/system_page.h"
#include "second_family/k712_control.h"
#include "warp/form_shortcut.h"
#include "warp/warp_page.h"

namespace lumera {

namespace {

struct PageDef {
  const char* name;
  const char* caption;
};
// The array order is the tab order: BuildPages adds one tab per entry, so tab i gets kPages[i]'s
// object name and caption, and the kPage* indices refer to these entries by position.
constexpr PageDef kPages[kPageCount] = {
    {"TabPicture", "Picture"}, {"TabVideoWall", "Video Wall"},
    {"TCPIP", "PIP Setting"},  {"TabPIP", "Sub Win Setting"},
    {"TabOutput", "Output"},   {"TABWarpAdjust", "Warp Adjust"},
    {"TabBlend1", "Blend 1"},  {"TabBlend2", "Blend 2"},
    {"TABEDID", "EDID"},       {"TabSystem", "System"},
    {"TBInfo", "Information"}, {"TabFirmware", "Firmware Update"},
    {"TabAbout", "About"},
};

// Object names of the line edits that get the up/down hint tooltip; ApplyOverlapHints skips any
// name it cannot find.
constexpr const char* kOverlapEdits[] = {"EditOle", "EditOre", "EditOte", "EditObe",
                                         "PIPOLE",  "PIPORE",  "PIPOTE",  "PIPOBE"};

}  // namespace

// The function-local static registers the type once. Qt returns the hint only if it is free and
// otherwise picks another number, so callers must compare against EventType() and never against
// the raw hint.
QEvent::Type IspHintEvent::EventType() {
  static const int type = QEvent::registerEventType(QEvent::User + 0x047B);
  return static_cast<QEvent::Type>(type);
}

// sender_, engine_ and builders_ are all built on session_. builders_ gets a lambda rather than a
// byte, so the link type is read from the USB radio each time a frame is built.
TMainForm::TMainForm(const std::vector<std::string>& args, MessageBoxes& messages, Pauser& pauser,
                     QWidget* parent)
    : QWidget(parent),
      sender_(session_),
      engine_(session_),
      builders_(session_, sender_, [this] { return LinkTypeByte(); }),
      messages_(messages),
      pauser_(pauser),
      qtFileDialogs_(std::make_unique<QtFileDialogs>(this)) {
  setObjectName(QStringLiteral("MainForm"));
  // With the form as observer, sent frames reach FrameSent, which updates the step readout and the
  // watchdog.
  sender_.SetObserver(this);
  tmrStatus_ = new QTimer(this);
  tmrStatus_->setObjectName(QStringLiteral("TmrStatus"));
  // The status poll runs every 3 s; TmrStatusTimer stops the timer each time it sends a request.
  tmrStatus_->setInterval(3000);
  connect(tmrStatus_, &QTimer::timeout, this, &TMainForm::TmrStatusTimer);
  // FormCreate must come first: it creates the widgets, the pages and firmwareGroup_ that the
  // objects built below use.
  FormCreate(args);
  cusOutput_ = new TCusOutput(*this);
  waitForm_ = std::make_unique<TWaitForm>(*this);
  WireEngine();
  // The keyboard of the main window, before any control sees a key.
  new FormShortCut(*this);
  connection_ = std::make_unique<ConnectionController>(*this);
  // firmwareGroup_ was made in BuildPages during FormCreate, so it can be dereferenced here.
  firmwareDownload_ = std::make_unique<FirmwareDownload>(*this, *firmwareGroup_);
  // The second family's panel joins the download's lock.
  AddPage(-1, std::make_unique<K712Control>(*this));
  // Acts only on a live session, and then goes through the same path as pressing the link button.
  SetDisconnectHandler([this] {
    if (session_.Connected()) connection_->LinkBtnClick();
  });
  // Started last, once the disconnect handler and every page are in place.
  connection_->Start();
}

TMainForm::~TMainForm() {
  // busyCursor_ records whether this form pushed an override cursor, so only that one is popped
  // and Qt's cursor stack stays balanced.
  if (busyCursor_) QApplication::restoreOverrideCursor();
}

void TMainForm::FormCreate(const std::vector<std::string>& args) {
  setWindowTitle(QString::fromStdString(VersionCaption(__DATE__)));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  BuildShell();
  FormResize();

  const DiagnosticSwitches sw = ParseDiagnosticSwitches(args);
  if (sw.showReadouts) ShowDiagnostics();
  if (sw.showDebug) {
    gbDebug_->setEnabled(true);
    gbDebug_->show();
  }

  // Runs after BuildShell because each entry is positioned beside a label that BuildPages created.
  CreateIpEntries();

  ResetAllWindows();

  pcMain_->setTabEnabled(kPageAbout, false);
  pcMain_->setTabVisible(kPageAbout, false);
  ApplyOverlapHints();

  // The current tab is set before currentChanged is connected, so this does not call PCMainChange.
  // The first page show is then run directly.
  pcMain_->setCurrentIndex(kPagePicture);
  connect(pcMain_, &QTabWidget::currentChanged, this, &TMainForm::PCMainChange);
  // The visible page starts out showing the start-up image.
  RunVisiblePageShow();
  for (int i = 1; i < 4; ++i) WindowButton(i)->setEnabled(true);
  // The frame is cut to just below the fourth button. That button sits at y=100+46*3=238 with
  // height 40, so bottom() is 277 and the height becomes 277+1+8=286.
  btnFrame_->resize(btnFrame_->width(), WindowButton(3)->geometry().bottom() + 1 + 8);

  if (auto* orientation = findChild<TRadioGroup*>(QStringLiteral("RGPIPOrientation"))) {
    orientation->SetItemEnabled(1, false);
    orientation->SetItemEnabled(2, false);
  }
}

void TMainForm::BuildShell() {
  // The 8-point font is set on the form before any child exists, so every child created afterwards
  // inherits it.
  QFont f = font();
  f.setPointSize(8);
  setFont(f);

  BuildConnectGroup();
  BuildSettingFileGroup();
  BuildWindowSelector();
  BuildPages();
  AddPages();

  // The two readouts start at "0" and stay hidden unless the diagnostic switch calls
  // ShowDiagnostics.
  stStatus_ = Named(new QLabel(QStringLiteral("0"), this), "STStatus");
  stStatus_->setGeometry(792, 6, 60, 16);
  stStatus_->setAccessibleName(QStringLiteral("Link flags"));
  stStatus_->hide();
  stFlag_ = Named(new QLabel(QStringLiteral("0"), this), "STFlag");
  stFlag_->setGeometry(792, 26, 60, 16);
  stFlag_->setAccessibleName(QStringLiteral("Conversation step"));
  stFlag_->hide();

  // Below the visible area at the fixed height, as the log always was.
  tntMemo1_ = Named(new QPlainTextEdit(this), "TntMemo1");
  // FixedSize always returns kHeight as the height, so the log at kHeight+10 lies outside the
  // visible window.
  tntMemo1_->setGeometry(4, kHeight + 10, 770, 120);
  tntMemo1_->setEnabled(false);
  tntMemo1_->setAccessibleName(QStringLiteral("Log"));
  // A long session with a box that logs its status keeps the newest lines
  // only, so the log cannot grow without end.
  tntMemo1_->setMaximumBlockCount(kLogLines);
}

void TMainForm::BuildConnectGroup() {
  grop1_ = Named(new QGroupBox(QStringLiteral("Connect To"), this), "Grop1");
  grop1_->setGeometry(4, 2, 560, 54);
  rbTcp_ = Named(new QRadioButton(QStringLiteral("IP Address"), grop1_), "RBTCP");
  rbTcp_->setGeometry(10, 24, 84, 20);
  rbUsb_ = Named(new QRadioButton(QStringLiteral("USB"), grop1_), "RBUSB");
  rbUsb_->setGeometry(346, 24, 56, 20);
  // USB starts checked.
  rbUsb_->setChecked(true);
  linkBtn_ = Named(new QPushButton(QStringLiteral("Connect"), grop1_), "LinkBtn");
  linkBtn_->setGeometry(420, 18, 128, 28);
  linkBtn_->setEnabled(false);
}

void TMainForm::BuildSettingFileGroup() {
  slGroup_ = Named(new QGroupBox(QStringLiteral("Setting File"), this), "SLGroup");
  slGroup_->setGeometry(570, 2, 210, 54);
  auto* save = Named(new QPushButton(QStringLiteral("Save Setting"), slGroup_), "BtnSaveSetting");
  save->setGeometry(8, 18, 94, 28);
  auto* load = Named(new QPushButton(QStringLiteral("Load Setting"), slGroup_), "BtnLoadSetting");
  load->setGeometry(108, 18, 94, 28);
}

void TMainForm::BuildWindowSelector() {
  btnFrame_ = Named(new QGroupBox(this), "BtnFrame");
  btnFrame_->setGeometry(786, 58, 68, 300);
  btnFrame_->setAccessibleName(QStringLiteral("Window selector"));
  auto* in = new QLabel(QStringLiteral("In"), btnFrame_);
  in->setGeometry(8, 4, 24, 14);
  auto* out = new QLabel(QStringLiteral("Out"), btnFrame_);
  out->setGeometry(38, 4, 24, 14);
  for (int i = 0; i < 4; ++i) {
    auto makePanel = [this](const QString& name, const QString& label, int x, int y) {
      auto* p = new QFrame(btnFrame_);
      p->setObjectName(name);
      p->setFrameShape(QFrame::Panel);
      p->setFrameShadow(QFrame::Sunken);
      p->setAutoFillBackground(true);
      p->setGeometry(x, y, 22, 14);
      p->setAccessibleName(label);
      p->setToolTip(label);
      return p;
    };
    // Each row is 18 px lower than the last: panel 1 is at y=20, panel 4 at y=74. Inputs are in
    // the left column, outputs in the right.
    inputPanels_[static_cast<std::size_t>(i)] =
        makePanel(QStringLiteral("PnlIpt%1").arg(i + 1),
                  QStringLiteral("Input %1 signal").arg(i + 1), 8, 20 + 18 * i);
    outputPanels_[static_cast<std::size_t>(i)] =
        makePanel(QStringLiteral("PnlOpt%1").arg(i + 1),
                  QStringLiteral("Output %1 active").arg(i + 1), 38, 20 + 18 * i);
  }
  winGroup_ = new QButtonGroup(this);
  winGroup_->setExclusive(true);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(btnFrame_);
    b->setObjectName(QStringLiteral("BtnWin%1").arg(i + 1));
    b->setText(QString::number(i + 1));
    b->setCheckable(true);
    // The "Tag" property and the button-group id both hold the window index 0-3.
    b->setProperty("Tag", i);
    b->setGeometry(8, 100 + 46 * i, 52, 40);
    b->setAccessibleName(QStringLiteral("Window %1").arg(i + 1));
    QFont bf = b->font();
    bf.setPointSize(12);
    bf.setBold(true);
    b->setFont(bf);
    winGroup_->addButton(b, i);
    winButtons_[static_cast<std::size_t>(i)] = b;
  }
  // Window 1 starts checked, matching SelectedWindow = 0 set by ResetAllWindows.
  winButtons_[0]->setChecked(true);
}

void TMainForm::BuildPages() {
  gbLum_ = Named(new QGroupBox(this), "GBLum");
  gbLum_->setGeometry(4, 58, 778, 538);
  pcMain_ = Named(new QTabWidget(gbLum_), "PCMain");
  pcMain_->setGeometry(2, 2, 774, 532);
  pcMain_->setUsesScrollButtons(false);
  // Twelve captions share one row of the fixed-width window.
  pcMain_->setStyleSheet(QStringLiteral(
      "QTabBar::tab { padding: 4px 3px; border: 1px solid #a0a0a0; border-bottom: none; }"
      "QTabBar::tab:selected { background: palette(base); }"
      "QTabBar::tab:!selected { background: #dcdcdc; margin-top: 2px; }"));
  for (int i = 0; i < kPageCount; ++i) {
    // Created without a parent; addTab reparents the page into the tab widget.
    auto* page = new QWidget();
    page->setObjectName(QString::fromLatin1(kPages[i].name));
    page->setAccessibleName(QString::fromLatin1(kPages[i].caption));
    pcMain_->addTab(page, QString::fromLatin1(kPages[i].caption));
    pages_[static_cast<std::size_t>(i)] = page;
  }

  // The Ethernet entries need their anchor labels; the System page and the
  // second-family panel own them.
  auto* system = PageWidget(kPageSystem);
  auto* microcode = Named(new QGroupBox(QStringLiteral("Microcode"), system), "GroupBox1");
  microcode->setGeometry(380, 196, 320, 76);
  auto* mainVer = Named(new QLabel(microcode), "STMainVer");
  mainVer->setGeometry(12, 22, 296, 18);
  mainVer->setAccessibleName(QStringLiteral("Main version"));
  auto* mcuVer = Named(new QLabel(microcode), "STMCUVer");
  mcuVer->setGeometry(12, 46, 296, 18);
  mcuVer->setAccessibleName(QStringLiteral("MCU version"));
  // The empty suffix gives the labels LBIP, LBMask and LBGateway, the names CreateIpEntries looks
  // up for the System page entries.
  BuildNetworkGroup(system, "GBNet", "", "RBDHCP", "RBSTATICIP", "BtnSetNet");

  k712Control_ = Named(new QWidget(this), "K712Control");
  // The second-family panel covers exactly the area of the tab group and starts hidden.
  k712Control_->setGeometry(gbLum_->geometry());
  k712Control_->hide();
  // Suffix "2" yields LBIP2, LBMask2 and LBGateway2 for the second set of entries.
  BuildNetworkGroup(k712Control_, "GBNET2", "2", "RBDHCP1", "RBSTATICIP1", "BSetNet1");

  auto* firmware = PageWidget(kPageFirmware);
  auto* gbFirmware = Named(new QGroupBox(firmware), "GBFirmware");
  // The group also fits the second family's panel, beside its other groups.
  gbFirmware->setGeometry(8, 6, 390, 228);
  gbFirmware->setAccessibleName(QStringLiteral("Firmware"));
  firmwareGroup_ = std::make_unique<FirmwareGroup>(*this, gbFirmware);
  gbDebug_ = Named(new QGroupBox(QStringLiteral("Debug"), firmware), "GBDebug");
  gbDebug_->setGeometry(410, 10, 190, 150);
  for (int i = 0; i < 4; ++i) {
    auto* ch = new QLabel(QStringLiteral("FF-FF-FF"), gbDebug_);
    ch->setObjectName(QStringLiteral("STCh%1").arg(i + 1));
    ch->setAccessibleName(QStringLiteral("Channel %1 code").arg(i + 1));
    ch->setGeometry(12, 20 + 22 * i, 100, 16);
  }
  auto* check = Named(new QCheckBox(QStringLiteral("Check Only"), gbDebug_), "CBCheck");
  check->setGeometry(12, 112, 120, 20);
  check->setChecked(true);
  // The check box takes no mouse clicks and no focus, so it stays checked; it only shows state.
  check->setAttribute(Qt::WA_TransparentForMouseEvents);
  check->setFocusPolicy(Qt::NoFocus);
  // The debug group stays disabled and hidden unless the debug switch turns it on in FormCreate.
  gbDebug_->setEnabled(false);
  gbDebug_->hide();
}

void TMainForm::AddPages() {
  windowSelection_ = new WindowSelection(*this);
  // The About page is made first so PicturePage can hold a reference to it. Moving the unique_ptr
  // into ownedPages_ does not move the object, so the reference stays valid.
  auto about = std::make_unique<AboutPage>(*this);
  AboutPage& aboutPage = *about;
  AddPage(kPagePicture, std::make_unique<PicturePage>(*this, aboutPage));
  AddPage(kPageAbout, std::move(about));
  AddPage(kPageOutput, std::make_unique<OutputPage>(*this));
  AddPage(kPageInformation, std::make_unique<InfoPage>(*this));
  AddPage(kPageBlend1, std::make_unique<TabBlend1>(*this));
  AddPage(kPageBlend2, std::make_unique<TabBlend2>(*this));
  AddPage(kPageEdid, std::make_unique<EdidPage>(*this));
  AddPage(kPageWarpAdjust, std::make_unique<WarpPage>(*this));
  // The same pattern as About: PipPage is given the SubWinPage before that page's pointer is
  // handed to AddPage.
  auto subWin = std::make_unique<SubWinPage>(*this);
  SubWinPage& subWinPage = *subWin;
  AddPage(kPageVideoWall, std::make_unique<WallPage>(*this));
  AddPage(kPagePipSetting, std::make_unique<PipPage>(*this, subWinPage));
  AddPage(kPageSubWin, std::move(subWin));
  // Index -1 keeps the object alive in ownedPages_ without making it a tab's show handler.
  AddPage(-1, std::make_unique<SettingFileButtons>(*this));
  AddPage(kPageSystem, std::make_unique<SystemPage>(*this));
  // TabFirmwareShow: the common page load with nothing to load.
  AddPage(kPageFirmware, std::make_unique<OverlayTabPage>(*this, true));
}

// "Ethernet Config" with its labels and choices; the address entries are
// created beside the labels at start-up.
void TMainForm::BuildNetworkGroup(QWidget* parent, const char* name, const char* suffix,
                                  const char* dhcp, const char* staticIp, const char* update) {
  auto* group = Named(new QGroupBox(QStringLiteral("Ethernet Config"), parent), name);
  group->setGeometry(380, 10, 320, 176);
  const char* labels[3][2] = {
      {"LBIP", "IP : "}, {"LBMask", "SubNet Mask :"}, {"LBGateway", "GateWay : "}};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(QString::fromLatin1(labels[i][1]), group);
    l->setObjectName(QString::fromLatin1(labels[i][0]) + QString::fromLatin1(suffix));
    // Labels sit 32 px apart at y=58, 90 and 122; each entry's y is derived from these.
    l->setGeometry(12, 58 + 32 * i, 90, 16);
  }
  auto* rbDhcp = Named(new QRadioButton(QStringLiteral("DHCP"), group), dhcp);
  rbDhcp->setGeometry(12, 24, 70, 20);
  rbDhcp->setChecked(true);
  Named(new QRadioButton(QStringLiteral("Static IP"), group), staticIp)
      ->setGeometry(92, 24, 90, 20);
  Named(new QPushButton(QStringLiteral("Update"), group), update)->setGeometry(228, 20, 80, 26);
}

void TMainForm::CreateIpEntries() {
  struct EntryDef {
    const char* name;
    QWidget* anchor;
    int width;
    const char* text;
    const char* label;
  };
  auto find = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
  const EntryDef defs[7] = {
      {"IPEdit", rbTcp_, 220, "192.168.0.100", "Box IP address"},
      {"IPEditNet", find("LBIP"), 180, "192.168.0.100", "IP"},
      {"MaskEditNet", find("LBMask"), 180, "255.255.255.0", "SubNet Mask"},
      {"GatewayEditNet", find("LBGateway"), 180, "192.168.0.1", "GateWay"},
      {"IPEditNet2", find("LBIP2"), 180, "192.168.0.100", "IP"},
      {"MaskEditNet2", find("LBMask2"), 180, "255.255.255.0", "SubNet Mask"},
      {"GatewayEditNet2", find("LBGateway2"), 180, "192.168.0.1", "GateWay"},
  };
  for (std::size_t i = 0; i < 7; ++i) {
    const EntryDef& s = defs[i];
    auto* e = new TIpAddressEdit(s.anchor->parentWidget());
    e->setObjectName(QString::fromLatin1(s.name));
    // Each entry is placed right of its anchor and 4 px higher. LBIP at (12,58) with width 90
    // gives an entry at (106,54), 180 by 24. The entry shares the anchor's parent.
    e->setGeometry(s.anchor->x() + s.anchor->width() + 4, s.anchor->y() - 4, s.width, 24);
    e->SetText(QString::fromLatin1(s.text));
    e->SetAccessibleLabel(QString::fromLatin1(s.label));
    e->show();
    ipEntries_[i] = e;
  }
  // ipEntries_ follows the order of defs, so index 0 is the box address entry in the connect
  // group, which starts disabled.
  ipEntries_[0]->setEnabled(false);
  // The network configs are built after all seven entries exist.
  networkGroups_[0] = std::make_unique<NetworkConfig>(*this, kGBNetNames);
  networkGroups_[1] = std::make_unique<NetworkConfig>(*this, kGBNet2Names);
}

void TMainForm::ResetAllWindows() {
  // Defaults are written for every window before ApplyStatusReply paints them into the controls.
  // The status masks are cleared and window 0 is selected afterwards.
  for (unsigned w = 0; w < kWindows; ++w) ResetWindowDefaults(session_.Image, session_.Tools, w);
  ApplyStatusReply();
  session_.ClearStatusMasks();
  session_.SelectedWindow = 0;
}

void TMainForm::ApplyOverlapHints() {
  const QString hint = QStringLiteral(
      "Press up/down  key to adjust value ,enter to apply the setting.\r"
      "Doblue click to reset value.");
  for (const char* name : kOverlapEdits)
    if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name))) edit->setToolTip(hint);
}

QSize TMainForm::FixedSize() const {
  // For the second family the window is cut at the selector frame's x (786) plus 2. This gives a
  // width of 788 and hides the selector; otherwise the width is kWidth.
  const int width = session_.LinkMode == LinkMode::SecondFamily ? btnFrame_->x() + 2 : kWidth;
  return {width, kHeight};
}

void TMainForm::FormResize() {
  // setFixedSize can itself deliver a resize event; the flag stops resizeEvent from re-entering
  // here.
  if (resizing_) return;
  resizing_ = true;
  setFixedSize(FixedSize());
  resizing_ = false;
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Any resize that leaves the size from FixedSize, such as a link-mode change, snaps the window
  // back.
  if (size() != FixedSize()) FormResize();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The connection controller runs its close handling before the close is accepted.
  connection_->FormClose();
  event->accept();
}

void TMainForm::customEvent(QEvent* event) {
  if (event->type() == IspHintEvent::EventType()) {
    ShowIspHint(static_cast<IspHintEvent*>(event)->Argument());
    return;
  }
  QWidget::customEvent(event);
}

void TMainForm::ShowIspHint(int argument) {
  // Only argument 17 shows the hint; every other value is ignored.
  if (argument != 17) return;
  messages_.Info(QStringLiteral(
      "Please use ISP mode (hold reset key and turn on power ) to update firmware first !"));
}

void TMainForm::ShowWaitDialog(int intervalMs) {
  waitForm_->ShowWaitDialog(intervalMs);
}

void TMainForm::CloseWaitDialog() {
  waitForm_->CloseWaitDialog();
}

void TMainForm::AppendLog(const QString& line) {
  tntMemo1_->appendPlainText(line);
}

void TMainForm::SetBusy(bool busy) {
  SetBusyCursor(busy);
  busy_ = busy;
  // Disabling the form disables every child widget, so no input reaches it while busy.
  setEnabled(!busy);
}

void TMainForm::SetBusyCursor(bool busy) {
  // Nested calls push at most one override cursor, because busyCursor_ remembers whether one is
  // already pushed.
  if (busy && !busyCursor_) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!busy && busyCursor_) QApplication::restoreOverrideCursor();
  busyCursor_ = busy;
}

void TMainForm::SetPanelColour(QFrame* panel, unsigned rgb) {
  // Every status reply colours all eight panels; one already in its colour
  // is left alone rather than painted again.
  if (PanelColour(panel) == rgb) return;
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(rgb));
  panel->setPalette(pal);
  panel->setProperty("PanelColour", rgb);
}

unsigned TMainForm::PanelColour(const QFrame* panel) {
  return panel->property("PanelColour").toUInt();
}

void TMainForm::ShowDiagnostics() {
  stStatus_->show();
  stFlag_->show();
}

void TMainForm::ShowStepReadouts() {
  ShowStep(session_.ConversationStep);
  // Only the low 16 bits are shown, as four upper-case hex digits: 0x1A2B3 shows "A2B3" and 0x2F
  // shows "002F". The cached value avoids setting the same text again.
  const uint32_t flags = session_.LinkFlags & 0xFFFF;
  if (flags == shownFlags_) return;
  shownFlags_ = flags;
  stStatus_->setText(QStringLiteral("%1").arg(flags, 4, 16, QLatin1Char('0')).toUpper());
}

void TMainForm::ShowStep(uint32_t step) {
  if (step == shownStep_) return;
  shownStep_ = step;
  stFlag_->setText(QString::number(step));
}

void TMainForm::DispatchReply(const uint8_t* data, std::size_t size, bool withReportId) {
  if (watchdog_) watchdog_->ReplyArrived();
  // The buffer is cleared first so bytes from a longer earlier reply do not remain.
  ClearBuffer(session_.RxBuffer);
  // Without a report id, the data is shifted one byte right and byte 0 stays zero. Copying is
  // capped at the room left, so with offset 1 a reply as long as the buffer loses its last byte.
  const std::size_t offset = withReportId ? 0 : 1;
  const std::size_t room = kFrameBufferSize - offset;
  if (data && size > 0)
    std::memcpy(session_.RxBuffer.data() + offset, data, size < room ? size : room);
  ++repliesHandled_;
  // Each link mode has one consumer. Modes with no case, and handlers that are not set, leave the
  // reply unused apart from the copy and the count.
  switch (session_.LinkMode) {
    case LinkMode::Normal:
      engine_.HandleReply();
      break;
    case LinkMode::FirmwareLoader:
      if (loaderHandler_) loaderHandler_();
      break;
    case LinkMode::SecondFamily:
      if (secondFamilyHandler_) secondFamilyHandler_();
      break;
    default:
      break;
  }
  // The watchdog is told of arrival before handling and of completion after it. The deferred page
  // show runs last, once the handler may have brought the step back to 0.
  if (connection_) connection_->SyncReaderMode();
  if (watchdog_) watchdog_->ReplyHandled();
  RunDeferredPageShow();
}

bool TMainForm::TcpChosen() const {
  return rbTcp_->isChecked();
}

uint8_t TMainForm::LinkTypeByte() const {
  // This chooses by whether the USB radio is enabled, whereas TcpChosen reads whether the TCP
  // radio is checked.
  return rbUsb_->isEnabled() ? LinkType::Usb : LinkType::Tcp;
}

void TMainForm::TmrStatusTimer() {
  // Polls only when connected and no conversation step is running.
  if (!session_.Connected() || session_.ConversationStep != 0) return;
  // The loaders know only firmware frames; a status request would be taken
  // for part of a download.
  if (session_.LinkMode == LinkMode::FirmwareLoader || session_.LinkMode == LinkMode::SecondLoader)
    return;
  tmrStatus_->setInterval(3000);
  tmrStatus_->stop();
  // The outstanding flag is set before the request is sent.
  session_.Set(LinkFlag::StatusOutstanding);
  sender_.SendRequest(FrameCode::ReadStatus);
}

void TMainForm::AddPage(int index, std::unique_ptr<Page> page) {
  // An out-of-range index, such as -1, only adds ownership; the page never becomes a tab handler.
  if (index >= 0 && index < kPageCount) pageHandlers_[static_cast<std::size_t>(index)] = page.get();
  ownedPages_.push_back(std::move(page));
}

bool TMainForm::RunVisiblePageShow() {
  // The deferral is cleared even when the tab has no handler, so it cannot fire twice.
  pageShowDeferred_ = false;
  Page* page = PageHandler(pcMain_->currentIndex());
  if (!page) return false;
  page->Show();
  return true;
}

void TMainForm::PCMainChange() {
  // During a running step, showing the page now would interleave its requests; the show waits for
  // RunDeferredPageShow.
  if (session_.Connected() && session_.ConversationStep != 0) {
    pageShowDeferred_ = true;
    return;
  }
  RunVisiblePageShow();
}

void TMainForm::RunDeferredPageShow() {
  if (pageShowDeferred_ && session_.ConversationStep == 0) RunVisiblePageShow();
}

void TMainForm::TabRefresh(const std::function<void()>& load, bool overlaysForThisModel,
                           uint32_t entryStep) {
  // RefreshGuard is set only while load runs, and cleared before the connection check.
  session_.Set(LinkFlag::RefreshGuard);
  load();
  session_.Clear(LinkFlag::RefreshGuard);
  if (!session_.Connected()) return;
  // For models with overlays, a conversation starts at entryStep by sending pattern 0. Otherwise
  // the step returns to 0, so deferred shows and the status poll can proceed.
  if (overlaysForThisModel) {
    session_.ConversationStep = entryStep;
    builders_.SendPattern(0);
  } else {
    session_.ConversationStep = 0;
  }
}

void TMainForm::SendDroppedLinkDown() {
  // Clearing busy restores the cursor and re-enables the form when a send was dropped because the
  // link is down.
  SetBusy(false);
}

void TMainForm::FrameSent(uint32_t step) {
  ShowStep(step);
  if (watchdog_) watchdog_->FrameSent(step);
}

}  // namespace lumera
