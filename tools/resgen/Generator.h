#pragma once
// Writes every shipped resource into a folder laid out as the program's
// support folder, and a contact sheet of the pictures for review.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace ResGen {

// Top-level items of the support folder, as the inventory lists them.
QStringList InventoryEntries();
QByteArray InventoryText();

// Encodes a picture into the bytes of its file (PNG or TIFF by extension).
QByteArray EncodePicture(const QImage& image, const QString& fileName);

// Writes everything under `root`; false with a message on the first failure.
bool GenerateAll(const QString& root, QString* error);

// Every picture at its own size and at double size, labelled, with a view of
// the assembled play field at the top.
QImage ContactSheet();

// Sizes of the application icon installed into the desktop's icon theme.
QList<int> DesktopIconSizes();

} // namespace ResGen
