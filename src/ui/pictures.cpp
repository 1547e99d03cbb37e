// pictures.cpp: loading pictures, their masks and their regions.
#include "ui/pictures.h"

#include <QDir>
#include <QImageReader>

namespace quilmora::ui {

namespace {

// Turns picture files into images, and images into two forms of transparency: a bitmap that marks
// the hidden pixels and a region that covers the drawn ones. A failed load is a null image, for
// which both builders return an empty result. BuildMask changes the image it is given, so a region
// of the same picture has to come from an unmasked copy.
QImage Read(const QString& path) {
  QImageReader reader(path);
  // The dialogs' names say .jpg or .gif; what the file holds decides.
  reader.setDecideFormatFromContent(true);
  return reader.read();
}

}  // namespace

QImage LoadPicture(const QString& path) {
  if (path.isEmpty()) return {};
  const QString native = QString(path).replace('\\', '/');
  if (QImage image = Read(native); !image.isNull()) return image;
  // A path that starts at the root is tried again below the current folder.
  return Read(QDir::currentPath() + '/' + native);
}

QBitmap BuildMask(QImage& image, Transparent transparent) {
  if (image.isNull()) return {};
  image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb key = transparent.value_or(qRgb(1, 0, 0));
  QImage mask(image.size(), QImage::Format_MonoLSB);
  mask.setColor(0, qRgb(255, 255, 255));
  mask.setColor(1, qRgb(0, 0, 0));
  mask.fill(0);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // The top byte is alpha and takes no part: 0xffff00ff and 0x00ff00ff match.
      if ((line[x] & 0xffffff) != (key & 0xffffff)) continue;
      mask.setPixel(x, y, 1);
      line[x] = qRgb(0, 0, 0);
    }
  }
  return QBitmap::fromImage(mask);
}

QRegion BuildRegion(const QImage& image, Transparent transparent) {
  QRegion region;
  if (image.isNull()) return region;
  const int depth = image.depth();
  // At other depths a line is not an array of QRgb; its pixels are then not read, and each row
  // becomes one full-width run.
  const bool compared = depth == 24 || depth == 32;
  const QRgb key = transparent.value_or(qRgb(255, 255, 255)) & 0xffffff;
  const QImage pixels = compared ? image.convertToFormat(QImage::Format_RGB32) : image;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width();) {
      if (compared && (line[x] & 0xffffff) == key) {
        ++x;
        continue;
      }
      // With the key colour at x 0-1 and 7-9 of a 10-pixel row, the run starts at 2 and is 5 wide.
      const int start = x;
      while (x < pixels.width() && !(compared && (line[x] & 0xffffff) == key)) ++x;
      region += QRect(start, y, x - start, 1);
    }
  }
  return region;
}

QCursor HandCursor() { return QCursor(Qt::PointingHandCursor); }

}  // namespace quilmora::ui
