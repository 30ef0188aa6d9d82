// lumera-page-shot: runs the real main window, connects it over TCP to a
// simulated box on 127.0.0.1, and saves a picture of each page asked for.
//
//   lumera-page-shot --port N [--window W] [--out DIR] [--prefix P]
//                    [--settle MS] [--choose LIST=INDEX]... [--click BUTTON]... PAGE...
//
// PAGE is a page's object name (TabVideoWall, TABEDID, ...) or its index;
// "all" takes every visible page; K712Control is the second family's panel. PAGE/INNER also turns a
// tab control inside the page to its page named INNER (TabBlend1/TabGammaGain). Without --port
// nothing is connected.
// --choose picks an entry of a list on the page shown, as the operator would;
// --click then presses a button of the page, in the order given.
// --settle waits that long after the full read, so that the status poll has
// coloured the panels.
// --firmware FILE chooses FILE on the firmware page and presses Start, then
// waits for the download to end, at most --firmware-wait MS (so that a box
// started with --stop-after-blocks is pictured in the middle).
// Message boxes are printed instead of shown, so that nothing waits for a
// click. Run it under Xvfb for the real platform, or with
// QT_QPA_PLATFORM=offscreen.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/ip_address_edit.h"
#include "app/main_form.h"
#include "app/message_boxes.h"
#include "app/qt_pauser.h"
#include "firmware/firmware_download.h"
#include "firmware/firmware_group.h"

namespace {

class PrintedMessageBoxes : public lumera::MessageBoxes {
 public:
  void Info(const QString& t) override { Print("info", t); }
  void Error(const QString& t) override { Print("error", t); }
  void Warning(const QString& t) override { Print("warning", t); }
  bool ConfirmOkCancel(const QString& t) override {
    Print("ok/cancel", t);
    return true;
  }
  bool ConfirmYesNo(const QString& t) override {
    Print("yes/no", t);
    return true;
  }
  bool Show(const QString& t, const QString& title, lumera::MessageIcon,
            lumera::MessageButtons) override {
    std::fprintf(stderr, "message [%s]: %s\n", qPrintable(title), qPrintable(t));
    return true;
  }

 private:
  static void Print(const char* kind, const QString& t) {
    std::fprintf(stderr, "message (%s): %s\n", kind, qPrintable(t));
  }
};

// Runs the event loop until the conversation is idle, at most limitMs.
bool WaitIdle(lumera::TMainForm& form, int limitMs) {
  QElapsedTimer t;
  t.start();
  // Let a chain start before looking for its end.
  QTest::qWait(50);
  while (t.elapsed() < limitMs) {
    if (form.Session().ConversationStep == 0) return true;
    QTest::qWait(20);
  }
  return false;
}

int Usage() {
  std::fprintf(stderr,
               "usage: lumera-page-shot [--port N] [--window W] [--out DIR] [--prefix P] "
               "[--settle MS] [--choose LIST=INDEX]... [--click BUTTON]... "
               "[--firmware FILE [--firmware-wait MS]] PAGE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int port = 0;
  int window = 0;
  int settleMs = 0;
  QString firmware;
  int firmwareWaitMs = 20000;
  QString out = QStringLiteral(".");
  QString prefix;
  std::vector<QString> pages;
  std::vector<std::pair<QString, int>> choices;
  std::vector<QString> clicks;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--port") {
      const char* v = next();
      if (!v) return Usage();
      port = std::atoi(v);
    } else if (a == "--window") {
      const char* v = next();
      if (!v) return Usage();
      window = std::atoi(v);
    } else if (a == "--settle") {
      const char* v = next();
      if (!v) return Usage();
      settleMs = std::atoi(v);
    } else if (a == "--out") {
      const char* v = next();
      if (!v) return Usage();
      out = QString::fromLocal8Bit(v);
    } else if (a == "--choose") {
      const char* v = next();
      const QStringList parts = QString::fromLocal8Bit(v ? v : "").split(QLatin1Char('='));
      if (parts.size() != 2) return Usage();
      choices.emplace_back(parts[0], parts[1].toInt());
    } else if (a == "--firmware") {
      const char* v = next();
      if (!v) return Usage();
      firmware = QString::fromLocal8Bit(v);
    } else if (a == "--firmware-wait") {
      const char* v = next();
      if (!v) return Usage();
      firmwareWaitMs = std::atoi(v);
    } else if (a == "--click") {
      const char* v = next();
      if (!v) return Usage();
      clicks.push_back(QString::fromLocal8Bit(v));
    } else if (a == "--prefix") {
      const char* v = next();
      if (!v) return Usage();
      prefix = QString::fromLocal8Bit(v);
    } else {
      pages.push_back(QString::fromLocal8Bit(argv[i]));
    }
  }
  if (pages.empty()) return Usage();

  if (port > 0) qputenv("LUMERA_TCP_PORT", QByteArray::number(port));
  lumera::QtPauser pauser;
  PrintedMessageBoxes messages;
  lumera::TMainForm form({}, messages, pauser);
  form.show();
  QTest::qWait(200);

  if (port > 0) {
    form.RBTCP()->click();
    form.IpEntry(0)->SetText(QStringLiteral("127.0.0.1"));
    form.LinkBtn()->click();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && !form.Session().Connected()) QTest::qWait(20);
    if (!form.Session().Connected() || !WaitIdle(form, 10000)) {
      std::fprintf(stderr, "lumera-page-shot: no full read from 127.0.0.1:%d\n", port);
      return 1;
    }
    if (settleMs > 0) {
      QTest::qWait(settleMs);
      WaitIdle(form, 5000);
    }
    if (window > 0 && window < 4 && form.WindowButton(window)->isEnabled()) {
      form.WindowButton(window)->click();
      WaitIdle(form, 5000);
    } else if (window != 0) {
      std::fprintf(stderr, "lumera-page-shot: the box has no window %d; pictures show window %d\n",
                   window + 1, form.Session().SelectedWindow + 1);
    }
  }

  if (!firmware.isEmpty() && form.Session().Connected()) {
    lumera::FirmwareGroup& group = form.FirmwareFiles();
    group.SetFileChooser([firmware] { return firmware; });
    group.BtnLoadClick();
    group.ProgBtn()->click();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < firmwareWaitMs && form.Firmware().Downloading()) QTest::qWait(20);
  }

  QTabWidget* tabs = form.PCMain();
  // A second-family box shows its one panel in place of the pages.
  auto* k712 = form.findChild<QWidget*>(QStringLiteral("K712Control"));
  if (pages.size() == 1 && pages[0] == QStringLiteral("all")) {
    pages.clear();
    if (k712 && k712->isVisible()) pages.push_back(k712->objectName());
    for (int i = 0; i < tabs->count() && tabs->isVisible(); ++i)
      if (tabs->isTabVisible(i)) pages.push_back(tabs->widget(i)->objectName());
  }
  int failures = 0;
  for (const QString& asked : pages) {
    const QString name = asked.section(QLatin1Char('/'), 0, 0);
    const QString inner = asked.section(QLatin1Char('/'), 1);
    bool isIndex = false;
    int index = name.toInt(&isIndex);
    if (!isIndex) {
      index = -1;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->objectName() == name) index = i;
    }
    QWidget* page = k712 && name == k712->objectName() && k712->isVisible() ? k712 : nullptr;
    if (!page && (index < 0 || index >= tabs->count())) {
      std::fprintf(stderr, "lumera-page-shot: no page %s\n", qPrintable(name));
      ++failures;
      continue;
    }
    if (!page) {
      tabs->setCurrentIndex(index);
      page = tabs->widget(index);
    }
    if (!form.Firmware().Downloading()) WaitIdle(form, 5000);
    if (!inner.isEmpty()) {
      auto* innerPage = page->findChild<QWidget*>(inner);
      QTabWidget* innerTabs = nullptr;
      for (QWidget* w = innerPage; w && !innerTabs; w = w->parentWidget())
        innerTabs = qobject_cast<QTabWidget*>(w);
      if (!innerTabs || innerTabs->indexOf(innerPage) < 0) {
        std::fprintf(stderr, "lumera-page-shot: no inner page %s\n", qPrintable(asked));
        ++failures;
        continue;
      }
      innerTabs->setCurrentWidget(innerPage);
    }
    for (const auto& [list, entry] : choices) {
      auto* combo = page->findChild<QComboBox*>(list);
      if (!combo || !combo->isEnabled() || entry < 0 || entry >= combo->count()) continue;
      combo->setCurrentIndex(entry);
      emit combo->activated(entry);
      WaitIdle(form, 5000);
    }
    for (const QString& button : clicks) {
      auto* b = page->findChild<QAbstractButton*>(button);
      if (!b || !b->isEnabled()) continue;
      b->click();
      WaitIdle(form, 5000);
    }
    QTest::qWait(100);
    QString shown = page->objectName();
    if (!inner.isEmpty()) shown += QLatin1Char('-') + inner;
    const QString file = QStringLiteral("%1/%2%3-w%4.png")
                             .arg(out, prefix, shown)
                             .arg(form.Session().SelectedWindow + 1);
    if (!form.grab().save(file)) {
      std::fprintf(stderr, "lumera-page-shot: cannot write %s\n", qPrintable(file));
      ++failures;
      continue;
    }
    std::printf("%s\n", qPrintable(file));
  }
  return failures == 0 ? 0 : 1;
}
