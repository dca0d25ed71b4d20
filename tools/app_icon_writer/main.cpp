// Draws the application's mark at the sizes the Windows program's icon group needs and writes
// them as one .ico file: 256 pixels as PNG, then 48, 32 and 16 pixels at 4, 8 and 32 bits.
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "features/account/presentation/brand_marks.h"
#include "icon_file.h"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: app_icon_writer <file.ico>\n");
    return 2;
  }
  // The same corner rounding as the mark on the login gate (20 on 80).
  const auto mark = [](int side) { return brumelo::appIconMark(side, side / 4).toImage(); };
  QList<brumelo::IconFileImage> images{{mark(256), 32, true}};
  for (int side : {48, 32, 16})
    for (int bits : {4, 8, 32}) images.append({mark(side), bits});

  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(brumelo::iconFileBytes(images)) < 0) {
    std::fprintf(stderr, "app_icon_writer: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
