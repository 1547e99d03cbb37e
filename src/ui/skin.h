// skin.h: the skinned controls: picture buttons, labels and groups that draw a picture under
// their text, and an edit that can act as a link.
#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "ui/pictures.h"

namespace quilmora::ui {

// A button drawn from one picture per look: normal, pressed, under the pointer, disabled.
// A checkable one is check-style: it shows its pressed look while checked.
class PictureButton final : public QPushButton {
 public:
  enum Look { kNormal = 0, kDown = 1, kOver = 2, kDisabled = 3 };

  explicit PictureButton(QWidget* parent = nullptr);

  // An empty path leaves that look's picture as it was.
  void SetImages(const std::array<QString, 4>& paths);
  void SetTransparentColor(QRgb colour);
  void SetTransparent(bool on);
  void SetHoverTracking(bool on) { hoverTracking_ = on; }
  // Places the text as the style's bits say (host::kTextLeft and the others).
  void SetTextStyle(int style);
  Qt::Alignment TextAlignment() const { return alignment_; }
  void SetHandCursor(bool on);

  // The look that a paint now draws.
  Look CurrentLook() const;
  const QImage& Image(Look look) const { return images_[look]; }
  // As large as its normal picture, which it is drawn for.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Rebuild();
  void PaintRaised(class QPainter& painter) const;

  std::array<QString, 4> paths_;
  std::array<QImage, 4> loaded_;  // As read, before a mask blackens them.
  std::array<QImage, 4> images_;
  std::array<QBitmap, 4> masks_;
  bool imagesSet_ = false;
  bool transparent_ = false;
  Transparent transparentColour_;
  bool hoverTracking_ = false;
  bool hovering_ = false;
  Qt::Alignment alignment_ = Qt::AlignCenter;
};

// Of a pair of bits, one alone puts the text at that side; both or neither centre it.
Qt::Alignment AlignmentFromStyle(int style);

// A picture drawn from a control's top left corner, with or without a transparent colour.
class CornerPicture {
 public:
  // A picture that cannot be read changes nothing.
  void Load(const QString& path);
  void SetTransparentColor(Transparent colour);
  bool Empty() const { return picture_.isNull(); }
  // Copied into `area`, from the picture's corner; a transparent one in its 200 x 200 corner.
  void Draw(class QPainter& painter, const QRect& area) const;

 private:
  QImage picture_;
  QBitmap mask_;
  Transparent transparent_;
};

// A label that may draw a picture under its text, and its text raised.
class PictureLabel final : public QLabel {
 public:
  explicit PictureLabel(QWidget* parent = nullptr) : QLabel(parent) {}

  // A picture that cannot be read changes nothing; true all the same.
  void SetBackground(const QString& path);
  void SetTransparentColor(Transparent colour);
  void SetEmbossed(bool on);
  void SetLink(bool on);
  bool Link() const { return link_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CornerPicture picture_;
  bool embossed_ = false;
  bool link_ = false;
};

// A group whose frame holds a picture in place of the stock frame.
class PictureGroup final : public QGroupBox {
 public:
  explicit PictureGroup(const QString& title = {}, QWidget* parent = nullptr)
      : QGroupBox(title, parent) {}

  void SetBackground(const QString& path);
  void SetTransparentColor(Transparent colour);
  // A picture under the title, as wide as the group; one that cannot be read changes nothing.
  void SetTitlePicture(const QString& path);
  const QImage& TitlePicture() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CornerPicture picture_;
  QImage title_;
};

}  // namespace quilmora::ui
