// pictures.h: the pictures of the skinned dialogs: loading them, and the mask and the region
// that let a picture with a transparent colour be drawn over any ground.
#pragma once
#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QRegion>
#include <QString>
#include <optional>

namespace quilmora::ui {

// A colour that a picture does not draw; none draws every pixel.
using Transparent = std::optional<QRgb>;

// The picture at `path` as given, else at the current folder and `path`; a null image when
// neither reads. Backslashes separate folders too, as the dialogs' paths are written.
QImage LoadPicture(const QString& path);

// Set where `image` has the transparent colour, clear elsewhere; those pixels of `image` turn
// black, so that clearing through the mask and adding the image draws it over any ground.
// With no transparent colour the colour value 1 (a near black) stands for it.
QBitmap BuildMask(QImage& image, Transparent transparent);

// Where `image` draws: runs of pixels that differ from the transparent colour, row by row.
// Only 24- and 32-bit pixels are compared; with no transparent colour white is transparent.
QRegion BuildRegion(const QImage& image, Transparent transparent);

// The hand shown over links and over buttons that ask for it.
QCursor HandCursor();

}  // namespace quilmora::ui
