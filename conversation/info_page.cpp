/*
 * Builds and fills the Information page: five group boxes, one for the output mode and one for
 * each window, each with a large resolution label and a detail line. RefreshInfoTab copies the
 * latest status blocks into the settings image while connected. It then reads the selected
 * window's entries, handing group 0 to ShowOutputMode and the window groups to ShowSignal, with
 * SetWindowCaption naming the input in each title. Show refreshes and then either sends pattern 0
 * at kOverlaysOffStep or clears the step. ConfigureForModel hides the last two window groups for
 * family M, and a refresh leaves those groups blank.
 */
#include "conversation/info_page.h"

#include <QGroupBox>
#include <QLabel>
#include <string>

#include "app/main_form.h"
#include "app/radio_group.h"
#include "conversation/input_names.h"
#include "conversation/model_family.h"
#include "pages/overlap_rules.h"
#include "pages/timing_table.h"

namespace lumera {

namespace {

// The step that Show leaves the conversation at when it sends pattern 0.
constexpr uint32_t kOverlaysOffStep = 2020;

// One group box of the page: object names for the box and its two labels, the caption the title
// starts with, the labels' accessible names, and the top-left position on the page.
struct GroupDef {
  const char* name;
  const char* caption;
  const char* res;
  const char* detail;
  const char* resLabel;
  const char* detailLabel;
  int x, y;
};
// Index 0 is the output mode and 1 to 4 are windows 1 to 4, in two columns at x 8 and 390.
// SetWindowCaption indexes this table by group number, so the order must match groups_, res_ and
// detail_.
constexpr GroupDef kGroups[5] = {
    {"GroupBox2", "Output Mode", "STInfoOutRes", "STInfoOutDetail", "Output timing",
     "Output signal", 8, 8},
    {"GBWin1Info", "WINDOW 1", "STInfoWin1Res", "STInfoWin1Detail", "Window 1 signal",
     "Window 1 signal format", 8, 112},
    {"GBWin2Info", "WINDOW 2", "STInfoWin2Res", "STInfoWin2Detail", "Window 2 signal",
     "Window 2 signal format", 390, 112},
    {"GBWin3Info", "WINDOW 3", "STInfoWin3Res", "STInfoWin3Detail", "Window 3 signal",
     "Window 3 signal format", 8, 216},
    {"GBWin4Info", "WINDOW 4", "STInfoWin4Res", "STInfoWin4Detail", "Window 4 signal",
     "Window 4 signal format", 390, 216},
};
constexpr int kGroupWidth = 370;
constexpr int kGroupHeight = 94;

// Codes 0 to 4 give 6, 8, 10, 12 and 16 bits. Any larger code gives an empty string, so the format
// text then ends in a slash, as in "RGB444/".
const char* BitDepthText(uint8_t code) {
  static constexpr const char* kTexts[] = {"6 bits", "8 bits", "10 bits", "12 bits", "16 bits"};
  return code < 5 ? kTexts[code] : "";
}

// "HDR/HDCP/YUV420/10 bits": the signal's flags, colour format and depth.
std::string FormatText(const uint8_t* record, const uint8_t* extra, Family family) {
  std::string text;
  // Family M shows the Hbr flag and other families show the Hdr flag. Each flag adds its own
  // segment ending in a slash.
  if (family == Family::M) {
    if (Get(record, InputField::Hbr)) text += "HBR/";
  } else if (Get(record, InputField::Hdr)) {
    text += "HDR/";
  }
  if (Get(extra, InputExtraField::Hdcp)) text += "HDCP/";
  // Colour 0 reads RGB444, 1 reads YUV422, 3 reads YUV420, and any other non-zero value reads
  // YUV444. For example, a non-M family without HDR, with HDCP set, colour 3 and depth code 2
  // gives "HDCP/YUV420/10 bits".
  const uint8_t colour = Get(record, InputField::ColourFormat);
  text += colour != 0 ? "YUV" : "RGB";
  text += colour == 1 ? "422/" : colour == 3 ? "420/" : "444/";
  text += BitDepthText(Get(extra, InputExtraField::BitDepth));
  return text;
}

}  // namespace

// The boxes and labels are children of the page, so Qt's parent ownership deletes them. The
// resolution labels use the page font made 3 points larger and bold.
InfoPage::InfoPage(TMainForm& form) : form_(form), page_(form.PageWidget(kPageInformation)) {
  QFont big = page_->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  for (std::size_t i = 0; i < 5; ++i) {
    const GroupDef& g = kGroups[i];
    auto* box = new QGroupBox(QString::fromLatin1(g.caption), page_);
    box->setObjectName(QString::fromLatin1(g.name));
    box->setGeometry(g.x, g.y, kGroupWidth, kGroupHeight);
    auto* res = new QLabel(QString::fromLatin1(kNothing), box);
    res->setObjectName(QString::fromLatin1(g.res));
    res->setAccessibleName(QString::fromLatin1(g.resLabel));
    res->setFont(big);
    // Labels are inset 12 px on each side of the 370 px box, so 346 px wide; the resolution line
    // sits at y 24 and the detail line at y 58.
    res->setGeometry(12, 24, kGroupWidth - 24, 28);
    auto* detail = new QLabel(QString::fromLatin1(kNothing), box);
    detail->setObjectName(QString::fromLatin1(g.detail));
    detail->setAccessibleName(QString::fromLatin1(g.detailLabel));
    detail->setGeometry(12, 58, kGroupWidth - 24, 22);
    groups_[i] = box;
    res_[i] = res;
    detail_[i] = detail;
  }
}

// Refreshes before touching the step. When the model byte has either bit of 0x30 set, it moves to
// kOverlaysOffStep and sends pattern 0; any other model ends with no step running.
void InfoPage::Show() {
  RefreshInfoTab();
  BoxSession& s = form_.Session();
  if (s.ModelByte & 0x30) {
    s.ConversationStep = kOverlaysOffStep;
    form_.Builders().SendPattern(0);
  } else {
    s.ConversationStep = 0;
  }
}

void InfoPage::ConfigureForModel() {
  // Only family M loses windows 3 and 4. Their groups are disabled and hidden for M, and enabled
  // and shown again for any other family.
  const bool subWindows = FamilyOf(form_.Session().ModelByte) != Family::M;
  for (int i : {3, 4}) {
    Group(i)->setEnabled(subWindows);
    Group(i)->setVisible(subWindows);
  }
}

void InfoPage::RefreshInfoTab() {
  BoxSession& s = form_.Session();
  SettingsImage& im = s.Image;
  const unsigned w = s.SelectedWindow;
  const uint8_t model = s.ModelByte;
  // The timing button is looked up before the status copy below, so it comes from the window setup
  // as it stood before this refresh.
  const unsigned t =
      FindTimingButton(model, Get(im.WindowSetup.Entry(w), WindowSetupField::TimingCode));

  // The page shows the latest status reply, and the image keeps it. Only
  // while a box is connected: offline the status blocks are stale or empty,
  // and copying them would overwrite the defaults or a loaded setting file.
  if (s.Connected()) {
    // Whole blocks are copied: the input status becomes InputInfo and the output status becomes
    // WindowSetup.
    im.InputInfo.bytes = im.InputStatus.bytes;
    im.WindowSetup.bytes = im.OutputStatus.bytes;
  }
  form_.SetInputNames();
  ShowOutputMode(t);

  const uint8_t* setup = im.WindowSetup.Entry(w);
  const uint8_t* layout = im.SubWindowLayout.Entry(w);
  const uint8_t* info = im.InputInfo.Entry(w);
  // signal(r) tests SignalPresent in record r of the window's input info. Record 0 is the main
  // input and records 1 to 3 are sub windows 0 to 2.
  auto signal = [info](unsigned r) {
    return Get(info + InputField::Record(r), InputField::SignalPresent) != 0;
  };
  auto subInput = [layout](unsigned sub) {
    return Get(layout + SubWindowField::Sub(sub), SubWindowField::Input);
  };
  auto subOrientation = [layout](unsigned sub) {
    return Get(layout + SubWindowField::Sub(sub), SubWindowField::Orientation);
  };
  // PipMode gates the sub windows: any non-zero value shows the first, above 4 also the second,
  // above 8 also the third. For example, PipMode 6 fills groups 2 and 3 and blanks group 4.
  const uint8_t pipMode = Get(layout, SubWindowField::PipMode);

  // Group 1 is titled from the window setup's input code through RGInput. Groups 2 to 4 are titled
  // from sub windows 0 to 2 through RGPIPSrc.
  SetWindowCaption(1, "RGInput", Get(setup, WindowSetupField::InputCode));
  // Only the main input and the first sub window log their vertical frequency; the other two pass
  // no memo label.
  ShowSignal(0, signal(0), Get(im.PictureSettings.Entry(w), PictureField::Orientation),
             "MAIN V FREQ:");
  SetWindowCaption(2, "RGPIPSrc", subInput(0));
  ShowSignal(1, signal(1) && pipMode != 0, subOrientation(0), "PIP1 V FREQ:");
  // Family M blanks the labels of groups 3 and 4 and returns before their titles are set, so those
  // titles keep what they last held.
  if (FamilyOf(model) == Family::M) {
    for (int i : {3, 4}) {
      ResText(i)->setText(QString::fromLatin1(kNothing));
      DetailText(i)->setText(QString::fromLatin1(kNothing));
    }
    return;
  }
  SetWindowCaption(3, "RGPIPSrc", subInput(1));
  ShowSignal(2, signal(2) && pipMode > 4, subOrientation(1), nullptr);
  SetWindowCaption(4, "RGPIPSrc", subInput(2));
  ShowSignal(3, signal(3) && pipMode > 8, subOrientation(2), nullptr);
}

// With OutputActive clear, both lines of group 0 read kNothing. Otherwise family G with the
// kCustomTag button shows the custom width, height and rate, and any other case shows the button's
// caption. A text without '@' gets "@60" appended, so "1920x1080" reads "1920x1080@60".
void InfoPage::ShowOutputMode(unsigned t) {
  const BoxSession& s = form_.Session();
  const uint8_t model = s.ModelByte;
  const Family family = FamilyOf(model);
  const uint8_t* setup = s.Image.WindowSetup.Entry(s.SelectedWindow);
  const uint8_t* extra = s.Image.InputExtra.Entry(s.SelectedWindow);
  if (Get(setup, WindowSetupField::OutputActive) == 0) {
    ResText(0)->setText(QString::fromLatin1(kNothing));
    DetailText(0)->setText(QString::fromLatin1(kNothing));
    return;
  }
  std::string res = family == Family::G && t == kCustomTag
                        ? CustomTimingText(Get(setup, WindowSetupField::CusWidth),
                                           Get(setup, WindowSetupField::CusHeight),
                                           Get(setup, WindowSetupField::CusRate))
                        : TimingCaption(model, t);
  if (res.find('@') == std::string::npos) res += "@60";
  ResText(0)->setText(QString::fromStdString(res));

  // The detail line needs the window's extra marker to equal kDetailValid. It then reads, for
  // example, "SYNC/HDCP/RGB-8bits/3D", and the 3D part never appears for family M.
  if (Get(extra, InputExtraField::DetailMarker) != InputExtraField::kDetailValid) {
    DetailText(0)->setText(QString::fromLatin1(kNothing));
    return;
  }
  std::string detail;
  if (Get(setup, WindowSetupField::OutSync)) detail += "SYNC/";
  if (Get(setup, WindowSetupField::OutHdcp)) detail += "HDCP/";
  detail += "RGB-" + std::to_string(Get(setup, WindowSetupField::OutBitDepth)) + "bits";
  if (family != Family::M && Get(setup, WindowSetupField::Out3D)) detail += "/3D";
  DetailText(0)->setText(QString::fromStdString(detail));
}

// r is the record index, and the labels written are those of group r + 1. A hidden signal blanks
// both lines.
void InfoPage::ShowSignal(unsigned r, bool shown, uint8_t orientation, const char* memoLabel) {
  QLabel* res = ResText(static_cast<int>(r) + 1);
  QLabel* detail = DetailText(static_cast<int>(r) + 1);
  if (!shown) {
    res->setText(QString::fromLatin1(kNothing));
    detail->setText(QString::fromLatin1(kNothing));
    return;
  }
  const BoxSession& s = form_.Session();
  const uint8_t* entry = s.Image.InputExtra.Entry(s.SelectedWindow);
  const uint8_t* record = s.Image.InputInfo.Entry(s.SelectedWindow) + InputField::Record(r);
  const uint8_t* extra = entry + InputField::Record(r);
  const bool interlaced = Get(extra, InputExtraField::Interlaced) != 0;
  const QString size = QString::fromStdString(ResolutionText(
      Get(record, InputField::Width), Get(record, InputField::Height), interlaced, orientation));

  // The marker is read at the start of the window's extra entry, not from record r, so one marker
  // decides the detail for all four signals. Without it, only the size is shown.
  if (Get(entry, InputExtraField::DetailMarker) != InputExtraField::kDetailValid) {
    res->setText(size);
    detail->setText(QString::fromLatin1(kNothing));
    return;
  }
  // Both frequencies are divided by 10: hFreq is truncated and vFreq rounded. For example, size S
  // with hFreq 675 and vFreq 599 gives "S" plus three spaces plus "67kHz/60Hz". An interlaced
  // signal puts 'i' in place of the first of those spaces.
  const int hFreq = Get(extra, InputExtraField::HFreq);
  const int vFreq = Get(extra, InputExtraField::VFreq);
  // The log gets the raw vFreq, before the division.
  if (memoLabel) form_.AppendLog(QString::fromLatin1(memoLabel) + QString::number(vFreq));
  res->setText(QStringLiteral("%1%2  %3kHz/%4Hz")
                   .arg(size)
                   .arg(QLatin1Char(interlaced ? 'i' : ' '))
                   .arg(hFreq / 10)
                   .arg((vFreq + 5) / 10));
  detail->setText(QString::fromStdString(FormatText(record, extra, FamilyOf(s.ModelByte))));
}

// The image holds input codes; the radio groups list inputs by index.
void InfoPage::SetWindowCaption(int group, const char* radioGroup, uint8_t inputCode) {
  // The image holds an input code, so it is turned into the radio group's index first. If the
  // named radio group is not found, the title is the caption followed by a lone space.
  QString item;
  if (auto* names = form_.findChild<TRadioGroup*>(QString::fromLatin1(radioGroup)))
    item = names->Item(InputIndexOfCode(form_.Session().ModelByte, inputCode));
  Group(group)->setTitle(QString::fromLatin1(kGroups[group].caption) + QLatin1Char(' ') + item);
}

}  // namespace lumera
