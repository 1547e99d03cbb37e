// paint_skin FOLDER: paints the skin's pictures into FOLDER at build time.
#include <QGuiApplication>
#include <cstdio>

#include "ui/skin_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: paint_skin FOLDER\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  if (quilmora::ui::PaintSkinImages(QString::fromLocal8Bit(argv[1]))) return 0;
  std::fprintf(stderr, "paint_skin: cannot write the pictures into %s\n", argv[1]);
  return 1;
}
