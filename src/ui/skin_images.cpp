// skin_images.cpp: the painted pictures of the skin.
#include "ui/skin_images.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

namespace quilmora::ui {

namespace {

// The dialogs' own grey and the accent of the skin.
const QColor kGround(219, 218, 224);
const QColor kAccent(58, 91, 109);
// The transparent colour of the round buttons.
const QColor kKey(255, 0, 255);

// Room for the largest dialog, so that a picture never ends inside a window.
constexpr int kGroundWidth = 1280, kGroundHeight = 1024;

struct Picture {
  QString name;
  std::function<QImage()> paint;
};

// A window's ground: the dialogs' grey under an accent rule, and a rule down the left edge for
// the advanced layouts. Flat colours, which stay clean in pictures of few colours.
QImage Ground(bool advanced) {
  QImage image(kGroundWidth, kGroundHeight, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, kGroundWidth, 4), kAccent);
  if (advanced) painter.fillRect(QRect(0, 4, 3, kGroundHeight - 4), QColor(150, 172, 186));
  return image;
}

// The four looks of a button face: normal, under the pointer, pressed, disabled.
enum class Look { Normal, Over, Pressed, Disabled };

// A flat face with a one-pixel border, its corners cut square or round. No antialiasing: a
// round face's edge must not blend into the transparent colour around it.
void Face(QPainter& painter, const QRect& box, Look look, int radius) {
  const auto [fill, border] = [look]() -> std::pair<QColor, QColor> {
    switch (look) {
      case Look::Over:
        return {QColor(206, 224, 240), kAccent};
      case Look::Pressed:
        return {QColor(172, 196, 214), kAccent};
      case Look::Disabled:
        return {QColor(230, 230, 232), QColor(180, 180, 184)};
      case Look::Normal:
        break;
    }
    return {QColor(245, 245, 247), QColor(132, 130, 132)};
  }();
  painter.setPen(border);
  painter.setBrush(fill);
  painter.drawRoundedRect(box.adjusted(0, 0, -1, -1), radius, radius, Qt::AbsoluteSize);
}

// A rectangular button face on the dialog's grey.
QImage Button(QSize size, Look look) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter painter(&image);
  Face(painter, image.rect(), look, 2);
  return image;
}

// A round-ended button on the transparent colour.
QImage RoundButton(QSize size, Look look) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kKey);
  QPainter painter(&image);
  Face(painter, image.rect(), look, size.height() / 2);
  return image;
}

std::vector<Picture> Pictures() {
  std::vector<Picture> pictures;
  for (const char* name : {"about.jpg", "add_rep_dialog.jpg", "Single_bg_solidworks_cat5.jpg",
                           "small_ batch_bg_solidworks_cat5.jpg", "Single_bg_cat5_solidworks.jpg",
                           "small_ batch_bg_cat5_solidworks.jpg"})
    pictures.push_back({name, [] { return Ground(false); }});
  for (const char* name : {"batch_bg_solidworks_cat5.jpg", "batch_bg_solidworks_catv5_advanced.jpg",
                           "single_bg_solidworks_catv5_advanced.jpg",
                           "batch_bg_cat5_solidworks.jpg", "Adv_batch_bg_cat5_solidworks.jpg",
                           "Advance_cat5_solidworks.jpg", "Advance_cat5_solidworks_asm.jpg"})
    pictures.push_back({name, [] { return Ground(true); }});
  const std::array looks{Look::Normal, Look::Over, Look::Pressed, Look::Disabled};
  // Each set: its names' stem and numbering, and the size of its face.
  struct Set {
    const char* stem;
    const char* suffix;
    QSize size;
    bool round;
    int count;
  };
  for (const Set& set :
       {Set{"p_button", ".jpg", {110, 26}, false, 4},
        Set{"p_Advbutton", ".jpg", {130, 26}, false, 4},
        Set{"p_NewSaveas_", ".jpg", {100, 26}, false, 3},
        Set{"p_Saveoption_", ".jpg", {40, 26}, false, 3},
        Set{"p_cross", ".jpg", {70, 26}, false, 3}, Set{"translate", ".gif", {100, 28}, true, 3},
        Set{"cancel", ".gif", {90, 28}, true, 3}})
    for (int look = 0; look < set.count; ++look)
      pictures.push_back({QStringLiteral("%1%2%3").arg(set.stem).arg(look + 1).arg(set.suffix),
                          [set, look = looks[look]] {
                            return set.round ? RoundButton(set.size, look) : Button(set.size, look);
                          }});
  return pictures;
}

}  // namespace

QStringList SkinImageNames() {
  QStringList names;
  for (const Picture& picture : Pictures()) names << picture.name;
  return names;
}

bool PaintSkinImages(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  for (const Picture& picture : Pictures()) {
    const bool gif = picture.name.endsWith(".gif");
    // Full quality: a JPEG's blur would move the transparent colour of no picture, but it
    // would smear the faces' one-pixel borders.
    if (!picture.paint().save(folder + '/' + picture.name, gif ? "PNG" : "JPG", 100)) return false;
  }
  return true;
}

}  // namespace quilmora::ui
