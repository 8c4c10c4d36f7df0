// vormel-icon: writes the program's icon, as the window and the tray draw it, into a PNG
// file for the desktop menu. The build runs it; it is not installed.
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "app/FormDDEMain.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: vormel-icon SIZE FILE.png\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int size = QString::fromLocal8Bit(argv[1]).toInt();
  if (size < 16 ||
      !vormel::ProgramIcon().pixmap(size, size).save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "vormel-icon: cannot write %s at %s pixels\n", argv[2], argv[1]);
    return 1;
  }
  return 0;
}
