/*
 * Builds and runs the EDID page: seven groups, each with a preset list, width and height bars with
 * read-outs, and an Apply button. Every handler reads and writes the record that Record picks in
 * the session image: the selected window's entry, at the record index for the model's family.
 * Commands leave through the form's Sender. ConfigureForModel sets visibility, lists and bar
 * maxima for the current model byte, and RefreshEdidTab redraws every group from the image with
 * bar signals blocked. All connections use context_ as their receiver, so no handler outlives the
 * page.
 */
#include "pages/edid_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/main_form.h"
#include "app/scroll_bar.h"
#include "app/widget_name.h"
#include "conversation/model_family.h"

namespace lumera {

namespace {

// Groups fill places in two columns, row by row, in the order of the
// inputs; 3M and 4M stand where 3 and 4 would.
constexpr int kGroupWidth = 370;
// Each group is 124 high; a row pitch of 130 leaves 6 pixels between rows.
constexpr int kGroupHeight = 124;
constexpr int kColumnX[2] = {8, 392};
constexpr int kRowPitch = 130;
constexpr EdidGroup kPlaceOrder[kEdidGroups] = {kEdid1, kEdid2,  kEdid3, kEdid3M,
                                                kEdid4, kEdid4M, kEdid5};

// Shown on the bars and read-outs until the first refresh puts the image's sizes there.
constexpr int kStartWidth = 1920;
constexpr int kStartHeight = 1080;
// Line and page steps of both bars. The width still rounds down to 8 in EdidWidthOfPosition.
constexpr int kSmallStep = 8;
constexpr int kLargeStep = 32;

// Maps a Size, or the loop counter of ShowSizes, to the image field: 0 is the width, any other
// value the height.
U16 SizeField(int size) {
  return size == 0 ? EdidField::Width : EdidField::Height;
}

}  // namespace

// Builds all seven groups, then shows only those set up for model byte 0 before any box is known.
EdidPage::EdidPage(TMainForm& form) : form_(form) {
  QWidget* page = form_.PageWidget(kPageEdid);
  for (int g = 0; g < kEdidGroups; ++g) BuildGroup(page, static_cast<EdidGroup>(g));
  // Until a box is known the page shows the groups of the three-input boxes.
  for (int g = 0; g < kEdidGroups; ++g) {
    const EdidGroupSetup setup = EdidSetupFor(static_cast<EdidGroup>(g), 0);
    groups_[g].box->setVisible(setup.shown);
    groups_[g].box->setEnabled(setup.shown);
  }
  ArrangeGroups();
}

// A box with fewer inputs leaves no hole between the groups it has.
void EdidPage::ArrangeGroups() {
  // Counts only the visible groups. For example, five visible groups take the places (8,4),
  // (392,4), (8,134), (392,134) and (8,264).
  int place = 0;
  for (EdidGroup g : kPlaceOrder) {
    QGroupBox* box = groups_[g].box;
    if (box->isHidden()) continue;
    // The column alternates with place parity and the row advances every two places; place 3 gives
    // x 392, y 4 + 130 = 134.
    box->move(kColumnX[place % 2], 4 + kRowPitch * (place / 2));
    ++place;
  }
}

// The list and the bar maxima come from the model-0 setup; ConfigureForModel changes them once the
// model is known.
void EdidPage::BuildGroup(QWidget* page, EdidGroup g) {
  const EdidGroupDef& def = EdidDefOf(g);
  const EdidGroupSetup setup = EdidSetupFor(g, 0);
  Controls& c = groups_[g];

  c.box = Named(new QGroupBox(QString::fromLatin1(def.caption), page), def.group);
  c.box->resize(kGroupWidth, kGroupHeight);

  c.list = Named(new QComboBox(c.box), def.list);
  c.list->setGeometry(12, 24, 150, 24);
  c.list->setMaxVisibleItems(17);
  // The first call always fills the list, since a new combo box has no entries.
  SetItems(g, setup.list);
  // activated, unlike currentIndexChanged, is the operator's choice only: a
  // load sets the index without running the handler.
  QObject::connect(c.list, &QComboBox::activated, &context_,
                   [this, g](int index) { CBEIDIDChange(g, index); });

  c.readouts[kWidth] = Named(new QLabel(QString::number(kStartWidth), c.box), def.widthReadout);
  c.readouts[kWidth]->setGeometry(170, 24, 44, 24);
  c.readouts[kWidth]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  c.readouts[kWidth]->setAccessibleName(QStringLiteral("Customised width"));
  auto* times = new QLabel(QStringLiteral("x"), c.box);
  times->setObjectName(QString::fromLatin1(def.group) + QStringLiteral("_X"));
  times->setGeometry(216, 24, 12, 24);
  times->setAlignment(Qt::AlignCenter);
  c.readouts[kHeight] = Named(new QLabel(QString::number(kStartHeight), c.box), def.heightReadout);
  c.readouts[kHeight]->setGeometry(230, 24, 44, 24);
  c.readouts[kHeight]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  c.readouts[kHeight]->setAccessibleName(QStringLiteral("Customised height"));

  c.apply = Named(new QPushButton(QStringLiteral("Apply"), c.box), def.apply);
  c.apply->setGeometry(282, 23, 76, 26);
  QObject::connect(c.apply, &QPushButton::clicked, &context_, [this, g] { BTNEDIDClick(g); });

  const char* labels[kSizes] = {"Width", "Height"};
  const char* names[kSizes] = {def.widthBar, def.heightBar};
  const int minima[kSizes] = {kEdidMinWidth, kEdidMinHeight};
  const int maxima[kSizes] = {setup.widthMax, setup.heightMax};
  const int starts[kSizes] = {kStartWidth, kStartHeight};
  for (int s = 0; s < kSizes; ++s) {
    const int rowY = 60 + 32 * s;
    auto* label = new QLabel(QString::fromLatin1(labels[s]), c.box);
    // Skips the first two characters of the bar's name, so "SBEDID_W1" gives the label name
    // "LBEDID_W1".
    label->setObjectName(QStringLiteral("LB") + QString::fromLatin1(names[s] + 2));
    label->setGeometry(12, rowY, 50, 18);
    auto* bar = Named(new TScrollBarEx(Qt::Horizontal, c.box), names[s]);
    bar->setGeometry(66, rowY, 292, 18);
    bar->setRange(minima[s], maxima[s]);
    bar->setSingleStep(kSmallStep);
    bar->setPageStep(kLargeStep);
    // Set before the connections below exist, so the start value reaches no handler and writes
    // nothing to the image.
    bar->setValue(starts[s]);
    bar->setAccessibleName(QString::fromLatin1(labels[s]));
    label->setBuddy(bar);
    c.bars[static_cast<std::size_t>(s)] = bar;
    const Size size = static_cast<Size>(s);
    // One lambda per bar passes the group and size to the width or height handler.
    QObject::connect(bar, &TScrollBarEx::Change, &context_, [this, g, size](int p) {
      size == kWidth ? SBEDID_WChange(g, p) : SBEDID_HChange(g, p);
    });
    QObject::connect(bar, &TScrollBarEx::Scroll, &context_, [this, g, size](int code) {
      size == kWidth ? SBEDID_WScroll(g, code) : SBEDID_HScroll(g, code);
    });
  }
  // Sets the accessible names of the box, list and Apply from the caption.
  SetCaption(g, QString::fromLatin1(def.caption));
  // The bars and Apply stay disabled until the list shows "Customize".
  SetCustomEnabled(g, false);
}

void EdidPage::SetItems(EdidGroup g, EdidList list) {
  Controls& c = groups_[g];
  // Rebuilds only when the list kind or its entry count changed, so the current selection survives
  // repeated model set-ups. clear, addItems and setCurrentIndex do not raise activated, so a
  // rebuild stores nothing.
  if (c.list->count() == EdidListCount(list) && c.items == list) return;
  c.items = list;
  QStringList items;
  for (int i = 0; i < EdidListCount(list); ++i) {
    const std::string_view item = EdidListItem(list, i);
    items << QString::fromLatin1(item.data(), static_cast<qsizetype>(item.size()));
  }
  c.list->clear();
  c.list->addItems(items);
  c.list->setCurrentIndex(0);
}

void EdidPage::SetCaption(EdidGroup g, const QString& text) {
  Controls& c = groups_[g];
  // The first call from BuildGroup gets past this check even though the title already equals the
  // caption, because the accessible name is still empty.
  if (c.box->title() == text && !c.box->accessibleName().isEmpty()) return;
  c.box->setTitle(text);
  c.box->setAccessibleName(text);
  c.list->setAccessibleName(text + QStringLiteral(" EDID"));
  c.apply->setAccessibleName(QStringLiteral("Apply ") + text + QStringLiteral(" customised EDID"));
}

// Pointer to the group's record inside the window's EdidSettings entry. On FamilyM, groups 1 and 2
// edit records 1 and 0 instead of 0 and 1.
uint8_t* EdidPage::Record(EdidGroup g, unsigned window) {
  const int record = EdidRecordOf(g, FamilyOf(form_.Session().ModelByte));
  return form_.Session().Image.EdidSettings.Entry(window) +
         EdidField::Record(static_cast<unsigned>(record));
}

uint8_t* EdidPage::Record(EdidGroup g) {
  return Record(g, form_.Session().SelectedWindow);
}

// True while a page load holds the refresh guard.
bool EdidPage::Loading() const {
  return form_.Session().Has(LinkFlag::RefreshGuard);
}

bool EdidPage::Busy() const {
  return form_.Session().ConversationStep != 0;
}

void EdidPage::SetCustomEnabled(EdidGroup g, bool on) {
  Controls& c = groups_[g];
  c.bars[kWidth]->setEnabled(on);
  c.bars[kHeight]->setEnabled(on);
  c.apply->setEnabled(on);
}

void EdidPage::SendPreset(EdidGroup g, const CommandTemplate& command, int index) {
  // Groups 1 and 2 send the list index; the others send the stored code. For example, VGA entry 1
  // sends code 3.
  const int value = EdidDefOf(g).sendsListIndex ? index : Get(Record(g), EdidField::Preset);
  form_.Sender().SendBoxCommand(EncodedCommand(command, value));
}

void EdidPage::CBEIDIDChange(EdidGroup g, int index) {
  Controls& c = groups_[g];
  if (index < 0 || index >= EdidListCount(c.items)) return;
  // Puts the list back on the stored code and stores nothing.
  if (Busy()) {
    ShowList(g);
    return;
  }
  // Stored before any send, "Customize" included, so the image always holds the list's choice.
  Set(Record(g), EdidField::Preset, EdidCodeOfIndex(c.items, index));
  const bool custom = index == CustomizeIndex(c.items);
  SetCustomEnabled(g, custom);
  // "Customize" waits for the sizes and "Apply".
  if (custom) return;
  SendPreset(g, *EdidDefOf(g).preset, index);
}

void EdidPage::BTNEDIDClick(EdidGroup g) {
  const int index = groups_[g].list->currentIndex();
  // Ignored with no current entry or while busy; the command is "select" rather than "preset".
  if (index < 0 || Busy()) return;
  SendPreset(g, *EdidDefOf(g).select, index);
}

void EdidPage::SizeChange(EdidGroup g, Size size, int position) {
  Controls& c = groups_[g];
  // Width is rounded down to a multiple of 8, e.g. position 1925 gives 1920; height is taken as it
  // is.
  const uint16_t value =
      size == kWidth ? EdidWidthOfPosition(position) : static_cast<uint16_t>(position);
  c.readouts[size]->setText(QString::number(value));
  // A load shows the image as it stands; a bar moved while the box is busy
  // is put back when the move ends.
  if (Loading() || Busy()) return;
  const uint8_t window = form_.Session().SelectedWindow;
  uint8_t* record = Record(g);
  MoveOrigin& origin = c.origins[size];
  // Only the first change of a move records the window and the value before it; later changes keep
  // that origin.
  if (!origin.active) origin = {true, window, Get(record, SizeField(size))};
  Set(record, SizeField(size), value);
}

void EdidPage::SizeScroll(EdidGroup g, Size size, int code) {
  if (code != TScrollBarEx::kScrollEnd) return;
  Controls& c = groups_[g];
  // Copied and cleared first, so the next move records its own origin whatever happens below.
  const MoveOrigin origin = c.origins[size];
  c.origins[size] = {};
  if (Busy()) {
    // Written back into the window where the move began, even if the selected window has changed
    // since.
    if (origin.active) Set(Record(g, origin.window), SizeField(size), origin.value);
    ShowSizes(g);
    return;
  }
  const EdidGroupDef& def = EdidDefOf(g);
  const CommandTemplate& command = size == kWidth ? *def.width : *def.height;
  // Sends the value now in the image, which for width is already rounded.
  form_.Sender().SendBoxCommand(EncodedCommand(command, Get(Record(g), SizeField(size))));
}

void EdidPage::SBEDID_WChange(EdidGroup g, int position) {
  SizeChange(g, kWidth, position);
}
void EdidPage::SBEDID_WScroll(EdidGroup g, int code) {
  SizeScroll(g, kWidth, code);
}
void EdidPage::SBEDID_HChange(EdidGroup g, int position) {
  SizeChange(g, kHeight, position);
}
void EdidPage::SBEDID_HScroll(EdidGroup g, int code) {
  SizeScroll(g, kHeight, code);
}

void EdidPage::ShowList(EdidGroup g) {
  Controls& c = groups_[g];
  // A code past a non-VGA list gives -1, which leaves the combo box with no current entry.
  c.list->setCurrentIndex(EdidIndexOfCode(c.items, Get(Record(g), EdidField::Preset)));
}

// The bars show the stored sizes as near as their ranges allow; the read-outs
// show the stored sizes themselves, and nothing is written back.
void EdidPage::ShowSizes(EdidGroup g) {
  Controls& c = groups_[g];
  const uint8_t* record = Record(g);
  for (int s = 0; s < kSizes; ++s) {
    const uint16_t value = Get(record, SizeField(s));
    TScrollBarEx* bar = c.bars[static_cast<std::size_t>(s)];
    // Without the blocker, setValue would run SizeChange and write the bar's clamped value into
    // the image.
    const QSignalBlocker quiet(bar);
    bar->setValue(value);
    c.readouts[static_cast<std::size_t>(s)]->setText(QString::number(value));
  }
}

void EdidPage::RefreshEdidTab() {
  const BoxSession& s = form_.Session();
  for (int i = 0; i < kEdidGroups; ++i) {
    const auto g = static_cast<EdidGroup>(i);
    ShowList(g);
    ShowSizes(g);
    // The custom controls are enabled exactly when the list shows "Customize".
    SetCustomEnabled(g, groups_[g].list->currentIndex() == CustomizeIndex(groups_[g].items));
  }
  const EdidCaptions captions = EdidCaptionsFor(s.ModelByte, s.SelectedWindow);
  for (int i = 0; i < kEdidGroups; ++i) {
    const auto& text = captions.text[static_cast<std::size_t>(i)];
    // Only groups with a caption are renamed; the others keep their titles.
    if (text) SetCaption(static_cast<EdidGroup>(i), QString::fromStdString(*text));
  }
  // Only three-input boxes set this; other families leave group 3's visibility to
  // ConfigureForModel.
  if (captions.group3Shown) {
    groups_[kEdid3].box->setVisible(*captions.group3Shown);
    groups_[kEdid3].box->setEnabled(*captions.group3Shown);
  }
  ArrangeGroups();
}

void EdidPage::Show() {
  const Family family = FamilyOf(form_.Session().ModelByte);
  // The refresh runs through TabRefresh. The second argument is true on FamilyU and FamilyM only.
  form_.TabRefresh([this] { RefreshEdidTab(); }, family == Family::U || family == Family::M);
}

void EdidPage::ConfigureForModel() {
  const uint8_t modelByte = form_.Session().ModelByte;
  for (int i = 0; i < kEdidGroups; ++i) {
    const auto g = static_cast<EdidGroup>(i);
    Controls& c = groups_[g];
    const EdidGroupSetup setup = EdidSetupFor(g, modelByte);
    // Visibility is set only when it changes; the enabled state is always set.
    if (c.box->isHidden() == setup.shown) c.box->setVisible(setup.shown);
    c.box->setEnabled(setup.shown);
    SetItems(g, setup.list);
    // A narrower range moves the thumb; that is no edit and must not reach
    // the image.
    const QSignalBlocker quietWidth(c.bars[kWidth]);
    const QSignalBlocker quietHeight(c.bars[kHeight]);
    c.bars[kWidth]->setMaximum(setup.widthMax);
    c.bars[kHeight]->setMaximum(setup.heightMax);
    // Clears the origins, so a move begun under another model is not put back after the change.
    c.origins = {};
  }
  // The page shows the image as this model reads it: the records of the
  // first two groups trade places on FamilyM, and the lists may have changed.
  RefreshEdidTab();
}

}  // namespace lumera
