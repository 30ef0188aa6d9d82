// The least a Qt Widgets program shows: an empty window of the tool's size.
// process_bench starts it beside the tool to tell Qt's own start-up and
// memory from the tool's.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setFixedSize(858, 600);
  window.show();
  return QApplication::exec();
}
