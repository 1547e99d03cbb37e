// skin_images.h: the pictures of the dialogs' skin, painted here rather than drawn by hand, so
// that each can be made again at any size and nothing of them has to be kept as a file.
#pragma once
#include <QString>
#include <QStringList>

namespace quilmora::ui {

// Paints every picture of the skin into `folder` under the names the dialogs load; the names
// that say .gif hold PNG, which the loader reads by content. False when one could not be saved.
bool PaintSkinImages(const QString& folder);

// The names PaintSkinImages writes.
QStringList SkinImageNames();

}  // namespace quilmora::ui
