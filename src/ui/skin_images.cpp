// skin_images.cpp: the painted pictures of the skin.
#include "ui/skin_images.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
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

// What a check box's picture shows of its state.
enum class Check { Empty, Ticked, Disabled };

// The little drawings that tell the kinds of entity apart.
enum class Glyph { None, Solid, Surface, Wireframe, Point, Axes, Face, Skin, Skd, Volume, Ditto };

void DrawGlyph(QPainter& painter, const QRect& box, Glyph glyph, const QColor& ink) {
  painter.setPen(QPen(ink, 1));
  painter.setBrush(Qt::NoBrush);
  const QRect b = box.adjusted(1, 1, -2, -2);
  switch (glyph) {
    case Glyph::None:
      break;
    case Glyph::Solid:
      painter.setBrush(ink.lighter(160));
      painter.drawRect(b.adjusted(0, 4, -4, 0));
      painter.drawPolygon(QPolygon({b.topLeft() + QPoint(0, 4), b.topLeft() + QPoint(4, 0),
                                    b.topRight(), b.topRight() + QPoint(-4, 4)}));
      painter.drawPolygon(
          QPolygon({b.topRight(), b.bottomRight() + QPoint(0, -4), b.bottomRight() + QPoint(-4, 0),
                    b.topRight() + QPoint(-4, 4)}));
      break;
    case Glyph::Surface:
    case Glyph::Skin:
      for (int row = 0; row < 3; ++row) {
        const int y = b.top() + 3 + 4 * row;
        painter.drawPolyline(QPolygon(
            {{b.left(), y + 2}, {b.left() + 4, y}, {b.left() + 9, y + 2}, {b.right(), y}}));
      }
      if (glyph == Glyph::Skin) painter.drawRect(b);
      break;
    case Glyph::Wireframe:
      painter.drawPolyline(QPolygon({b.bottomLeft(), b.topLeft() + QPoint(4, 3),
                                     b.bottomRight() + QPoint(-5, -3), b.topRight()}));
      break;
    case Glyph::Point:
      painter.setBrush(ink);
      for (const QPoint at :
           {b.center() + QPoint(-4, 3), b.center() + QPoint(3, -4), b.center() + QPoint(4, 4)})
        painter.drawRect(QRect(at, QSize(2, 2)));
      break;
    case Glyph::Axes:
      painter.drawLine(b.bottomLeft(), b.topLeft());
      painter.drawLine(b.bottomLeft(), b.bottomRight());
      painter.drawLine(b.bottomLeft(), b.center());
      break;
    case Glyph::Face:
      painter.setBrush(ink.lighter(180));
      painter.drawPolygon(QPolygon({b.bottomLeft(), b.topLeft() + QPoint(4, 2), b.topRight(),
                                    b.bottomRight() + QPoint(-4, -2)}));
      break;
    case Glyph::Skd:
      painter.drawRect(b);
      painter.drawLine(b.center().x(), b.top(), b.center().x(), b.bottom());
      painter.drawLine(b.left(), b.center().y(), b.right(), b.center().y());
      break;
    case Glyph::Volume:
      painter.drawRect(b);
      painter.drawRect(b.adjusted(3, 3, -3, -3));
      break;
    case Glyph::Ditto:
      painter.drawRect(b.adjusted(0, 0, -5, -5));
      painter.drawRect(b.adjusted(5, 5, 0, 0));
      break;
  }
}

// A check box: the box, ticked or not, greyed when it cannot be changed, and after it the
// entity's drawing, if any. Its text goes to the right of the picture.
QImage CheckPicture(Check check, Glyph glyph) {
  constexpr int kBox = 13, kHeight = 22;
  const QSize size(glyph == Glyph::None ? kBox + 6 : kBox + 28, kHeight);
  QImage image(size, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter painter(&image);
  const bool disabled = check == Check::Disabled;
  const QColor ink = disabled ? QColor(160, 160, 164) : kAccent;
  const QRect box(2, (kHeight - kBox) / 2, kBox, kBox);
  if (glyph != Glyph::None)
    DrawGlyph(painter, QRect(box.right() + 6, (kHeight - 16) / 2, 16, 16), glyph, ink);
  painter.setPen(disabled ? QColor(180, 180, 184) : QColor(132, 130, 132));
  painter.setBrush(disabled ? QColor(230, 230, 232) : QColor(255, 255, 255));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  if (check == Check::Ticked) {
    painter.setPen(QPen(kAccent, 2));
    painter.drawPolyline(QPolygon({box.topLeft() + QPoint(3, 6), box.topLeft() + QPoint(5, 9),
                                   box.topLeft() + QPoint(10, 3)}));
  }
  return image;
}

// A frame's ground: a lighter panel under an accent line, which reads as a frame at any size.
QImage Panel() {
  QImage image(kGroundWidth, kGroundHeight, QImage::Format_RGB32);
  image.fill(QColor(233, 233, 238));
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, kGroundWidth, 2), QColor(150, 172, 186));
  return image;
}

// A title's band: an accent bar at its start on a lighter ground that fades into the dialog's.
QImage Header(const QColor& bar) {
  constexpr int kHeight = 24;
  QImage image(kGroundWidth, kHeight, QImage::Format_RGB32);
  image.fill(kGround);
  QPainter painter(&image);
  QLinearGradient fade(0, 0, 400, 0);
  fade.setColorAt(0, QColor(200, 212, 222));
  fade.setColorAt(1, kGround);
  painter.fillRect(QRect(0, 0, 400, kHeight), fade);
  painter.fillRect(QRect(0, 0, 3, kHeight), bar);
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
  // Check boxes: 1 empty, 2 ticked, the last greyed.
  struct Entity {
    const char* stem;
    Glyph glyph;
    std::array<const char*, 3> numbers;
  };
  for (const Entity& entity : {Entity{"p_CheckBox", Glyph::None, {"1", "2", "3"}},
                               Entity{"p_solid", Glyph::Solid, {"1", "2", "4"}},
                               Entity{"p_surface", Glyph::Surface, {"1", "2", "4"}},
                               Entity{"p_wireframe", Glyph::Wireframe, {"1", "2", "4"}},
                               Entity{"p_refEntity", Glyph::Axes, {"1", "2", "4"}},
                               Entity{"p_face", Glyph::Face, {"1", "2", "4"}},
                               Entity{"p_skin", Glyph::Skin, {"1", "2", "4"}},
                               Entity{"p_skd", Glyph::Skd, {"1", "2", "4"}},
                               Entity{"p_volume", Glyph::Volume, {"1", "2", "4"}},
                               Entity{"p_ditto", Glyph::Ditto, {"1", "2", "4"}},
                               Entity{"p_point", Glyph::Point, {"_1", "2", "_4"}},
                               Entity{"p_coord", Glyph::Axes, {"_1", "_2", "_4"}}})
    for (int state = 0; state < 3; ++state)
      pictures.push_back({QStringLiteral("%1%2.jpg").arg(entity.stem).arg(entity.numbers[state]),
                          [glyph = entity.glyph, state] {
                            return CheckPicture(static_cast<Check>(state), glyph);
                          }});
  for (const char* name : {"p_fileselection.jpg", "box1.jpg"}) pictures.push_back({name, Panel});
  pictures.push_back({"header.jpg", [] { return Header(kAccent); }});
  pictures.push_back({"p_header.jpg", [] { return Header(QColor(150, 172, 186)); }});
  for (const char* name : {"p_header1.jpg", "p_header4.jpg"})
    pictures.push_back({name, [] { return Header(QColor(150, 172, 186)); }});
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
