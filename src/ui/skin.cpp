// skin.cpp: the skinned controls.
#include "ui/skin.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyleOptionGroupBox>

#include "host/dialogs.h"

namespace quilmora::ui {

namespace {

// A transparent picture never draws past this corner area, whatever the control's size.
constexpr int kMaskedSide = 200;
// A group's picture starts below the line that its title sits on.
constexpr int kGroupTitleHeight = 8;

// Text one pixel right and down of the control's corner, on no ground of its own.
QRect TextRect(const QWidget& widget) { return widget.rect().translated(1, 1); }

}  // namespace

// Load and SetTransparentColor may come in either order: whichever is second finds both the
// picture and the colour, and builds the mask.
void CornerPicture::Load(const QString& path) {
  if (QImage picture = LoadPicture(path); !picture.isNull()) {
    picture_ = std::move(picture);
    if (transparent_) mask_ = BuildMask(picture_, transparent_);
  }
}

void CornerPicture::SetTransparentColor(Transparent colour) {
  transparent_ = colour;
  if (transparent_ && !picture_.isNull()) mask_ = BuildMask(picture_, transparent_);
}

void CornerPicture::Draw(QPainter& painter, const QRect& area) const {
  if (picture_.isNull()) return;
  if (!transparent_) {
    // The source rectangle has the area's size, so the picture is copied pixel for pixel, cut at
    // the area's edge and not scaled.
    painter.drawImage(area.topLeft(), picture_, QRect(QPoint(0, 0), area.size()));
    return;
  }
  const QRect corner(0, 0, kMaskedSide, kMaskedSide);
  // The callers go on to draw their text with the same painter; without the restore below, the
  // mask would cut holes in that text.
  painter.save();
  // The mask is set where the ground shows through.
  painter.setClipRegion(QRegion(corner).subtracted(QRegion(mask_)));
  painter.drawImage(corner.topLeft(), picture_, corner);
  painter.restore();
}

Qt::Alignment AlignmentFromStyle(int style) {
  const auto side = [style](int first, int second, Qt::Alignment one, Qt::Alignment other,
                            Qt::Alignment centre) {
    // Reducing each masked bit to a bool lets a == b catch "both set" as well as "neither"; the
    // raw values of two different bits would compare unequal.
    const bool a = style & first, b = style & second;
    return a == b ? centre : a ? one : other;
  };
  // The two directions are decided apart: right and top bits give AlignRight | AlignTop, and a
  // style of 0 centres the text both ways.
  return side(host::kTextLeft, host::kTextRight, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter) |
         side(host::kTextTop, host::kTextBottom, Qt::AlignTop, Qt::AlignBottom, Qt::AlignVCenter);
}

void PictureButton::SetTextStyle(int style) {
  if (const Qt::Alignment alignment = AlignmentFromStyle(style); alignment != alignment_) {
    alignment_ = alignment;
    update();
  }
}

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) { setAttribute(Qt::WA_Hover); }

QSize PictureButton::sizeHint() const {
  if (loaded_[kNormal].isNull()) return QPushButton::sizeHint();
  const QSize picture = loaded_[kNormal].size();
  // A check box's picture is its box: its text needs room beside it.
  if (!isCheckable() || text().isEmpty()) return picture;
  constexpr int kGap = 6;
  // A 19 x 22 box picture with text 40 pixels wide asks for 19 + 40 + 6 = 65 pixels, and for the
  // font's height if that exceeds 22.
  const int width = fontMetrics().horizontalAdvance(text()) + kGap;
  return {picture.width() + width, std::max(picture.height(), fontMetrics().height())};
}

void PictureButton::SetImages(const std::array<QString, 4>& paths) {
  for (int look = 0; look < 4; ++look) {
    if (paths[look].isEmpty()) continue;
    // The path is kept even when the picture cannot be read, and paintEvent goes by the path: such
    // a look does not get the raised face.
    paths_[look] = paths[look];
    loaded_[look] = LoadPicture(paths[look]);
  }
  // Set even when all four paths are empty; from then on paintEvent draws the button itself
  // instead of leaving it to Qt.
  imagesSet_ = true;
  Rebuild();
}

void PictureButton::SetTransparentColor(QRgb colour) {
  transparentColour_ = colour;
  transparent_ = true;
  Rebuild();
}

void PictureButton::SetTransparent(bool on) {
  // The colour outlives switching off, so switching on again brings it back. If none was set, the
  // mask hides (1, 0, 0) while the shape leaves out white.
  transparent_ = on;
  Rebuild();
}

void PictureButton::SetHandCursor(bool on) {
  if (on)
    setCursor(HandCursor());
  else
    unsetCursor();
}

void PictureButton::Rebuild() {
  for (int look = 0; look < 4; ++look) {
    // Each rebuild starts from the picture as read, because BuildMask blackens the key pixels of
    // its argument. Working on images_ again would lose the pixels to compare with a new colour.
    // The copy shares its data until BuildMask writes to it, which leaves loaded_ unchanged.
    images_[look] = loaded_[look];
    masks_[look] = transparent_ ? BuildMask(images_[look], transparentColour_) : QBitmap();
  }
  // The shape follows the normal picture; a check-style button keeps its rectangle.
  if (transparent_ && !isCheckable() && !loaded_[kNormal].isNull())
    setMask(BuildRegion(loaded_[kNormal], transparentColour_));
  else
    clearMask();
  // sizeHint follows the normal picture, so layouts have to ask for it again.
  updateGeometry();
  update();
}

PictureButton::Look PictureButton::CurrentLook() const {
  if (isCheckable()) return !isEnabled() ? kDisabled : isChecked() ? kDown : kNormal;
  // The order sets the precedence: a disabled button under the pointer looks disabled, and a
  // pressed one looks pressed rather than hovered.
  if (!isEnabled()) return kDisabled;
  if (isDown()) return kDown;
  if (hoverTracking_ && hovering_) return kOver;
  return kNormal;
}

void PictureButton::enterEvent(QEnterEvent* event) {
  // Recorded even while hover tracking is off, so that CurrentLook is right at once if tracking is
  // switched on with the pointer already inside.
  hovering_ = true;
  update();
  QPushButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
  hovering_ = false;
  update();
  QPushButton::leaveEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event) {
  // Another window took the focus: the pointer may be gone without a leave. A check-style
  // button keeps its look, which is its checked value.
  if (!isCheckable()) {
    hovering_ = false;
    setDown(false);
  }
  update();
  QPushButton::focusOutEvent(event);
}

void PictureButton::PaintRaised(QPainter& painter) const {
  const QPalette& colours = palette();
  const QRect box = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), colours.color(QPalette::Midlight));
  const auto edge = [&](QColor colour, QPoint from, QPoint to) {
    painter.setPen(colour);
    painter.drawLine(from, to);
  };
  // Light from the top left: highlight outside and light inside there, shadows at the far edges.
  edge(colours.color(QPalette::Light), box.bottomLeft(), box.topLeft());
  edge(colours.color(QPalette::Light), box.topLeft(), box.topRight());
  edge(colours.color(QPalette::Midlight), box.bottomLeft() + QPoint(1, -1),
       box.topLeft() + QPoint(1, 1));
  edge(colours.color(QPalette::Midlight), box.topLeft() + QPoint(1, 1),
       box.topRight() + QPoint(-1, 1));
  // The shadows come after the light edges, so the top right and bottom left corners, which both
  // share, end up in shadow.
  edge(colours.color(QPalette::Shadow), box.topRight(), box.bottomRight());
  edge(colours.color(QPalette::Shadow), box.bottomLeft(), box.bottomRight());
  edge(colours.color(QPalette::Dark), box.topRight() + QPoint(-1, 1),
       box.bottomRight() + QPoint(-1, -1));
  edge(colours.color(QPalette::Dark), box.bottomLeft() + QPoint(1, -1),
       box.bottomRight() + QPoint(-1, -1));
  if (isDown()) {
    painter.setPen(colours.color(QPalette::Shadow));
    // A one-pixel pen makes drawRect cover one column more than the width: on a 30-pixel button
    // the box is 29 wide and its outline ends at column 29, the last. Both outlines cover the
    // raised edges' light sides.
    painter.drawRect(box);
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawRect(box.adjusted(1, 1, -1, -1));
  }
}

void PictureButton::paintEvent(QPaintEvent* event) {
  if (!imagesSet_) {
    QPushButton::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const Look look = CurrentLook();
  // A look without a path gets the raised face, but a check-style button without one draws no box
  // at all, just its text.
  if (paths_[look].isEmpty() && !isCheckable()) {
    PaintRaised(painter);
  } else if (transparent_) {
    painter.save();
    // The masked pixels are black in images_; without this clip they would show as black patches.
    painter.setClipRegion(QRegion(rect()).subtracted(QRegion(masks_[look])));
    painter.drawImage(QPoint(0, 0), images_[look], rect());
    painter.restore();
  } else {
    painter.drawImage(QPoint(0, 0), images_[look], rect());
  }
  if (text().isEmpty()) return;
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  // TextShowMnemonic draws "&Open" as "Open" with the O underlined.
  painter.drawText(TextRect(*this), alignment_ | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}

void PictureLabel::SetBackground(const QString& path) {
  picture_.Load(path);
  update();
}

void PictureLabel::SetTransparentColor(Transparent colour) {
  picture_.SetTransparentColor(colour);
  update();
}

void PictureLabel::SetEmbossed(bool on) {
  embossed_ = on;
  update();
}

// The cursor depends on the text at the time of the call, so set the text before turning the link
// on.
void PictureLabel::SetLink(bool on) {
  link_ = on;
  QFont underlined = font();
  underlined.setUnderline(on);
  setFont(underlined);
  if (on) {
    QPalette colours = palette();
    // The disabled group is left out, so a disabled link keeps its disabled colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      colours.setColor(group, QPalette::WindowText, QColor(0, 0, 255));
    setPalette(colours);
  }
  // A link with no text has nothing to point at.
  if (on && !text().trimmed().isEmpty())
    setCursor(HandCursor());
  else
    unsetCursor();
}

void PictureLabel::paintEvent(QPaintEvent* event) {
  if (picture_.Empty() && !embossed_) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  picture_.Draw(painter, rect());
  if (text().isEmpty()) return;
  const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
  // Just the horizontal part of the label's alignment is carried over; with no vertical flag the
  // text starts at the top.
  const int flags = Qt::TextWordWrap | (across & Qt::AlignHCenter ? Qt::AlignHCenter
                                        : across & Qt::AlignRight ? Qt::AlignRight
                                                                  : Qt::AlignLeft);
  const QRect box = TextRect(*this);
  if (embossed_) {
    painter.setPen(palette().color(QPalette::Light));
    // The light copy goes first, so the dark text lies over it. With TextRect's own shift, the
    // copy sits 2 pixels in from the corner and the dark text 1.
    painter.drawText(box.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::Dark));
  } else {
    painter.setPen(palette().color(QPalette::WindowText));
  }
  painter.drawText(box, flags, text());
}

void PictureGroup::SetBackground(const QString& path) {
  picture_.Load(path);
  update();
}

void PictureGroup::SetTransparentColor(Transparent colour) {
  picture_.SetTransparentColor(colour);
  update();
}

void PictureGroup::SetTitlePicture(const QString& path) {
  if (QImage picture = LoadPicture(path); !picture.isNull()) title_ = std::move(picture);
  update();
}

void PictureGroup::paintEvent(QPaintEvent* event) {
  // Without a frame picture the stock frame stays; the title is written again over its own.
  if (picture_.Empty()) QGroupBox::paintEvent(event);
  // The stock paint has already drawn the title here, so nothing is left to add.
  if (picture_.Empty() && title_.isNull()) return;
  QPainter painter(this);
  // Draws nothing when there is just a title picture. In a group 200 pixels high, an opaque
  // picture fills the 192 from y = 8 down.
  picture_.Draw(painter, rect().adjusted(0, kGroupTitleHeight, 0, 0));
  // The title picture is a ground for the title's text: without text it is not drawn either.
  if (title().isEmpty()) return;
  QStyleOptionGroupBox option;
  // The style places the label from the title, font metrics and alignment that this fills in.
  initStyleOption(&option);
  const QRect label =
      style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
  if (!title_.isNull()) {
    // As wide as the group but just as high as the label, the band hides the stock title before
    // the text is written again.
    const QRect band(0, label.top(), width(), label.height());
    painter.drawImage(band.topLeft(), title_, QRect(QPoint(0, 0), band.size()));
  }
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title());
}

}  // namespace quilmora::ui
