#pragma once
// Where the committed resources are, and the names the program loads.
#include <QImage>
#include <QString>
#include <QStringList>

#include "platform/graphics/Picture.h"

#include <ostream>

// Readable test names and messages for QString parameters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace ResourceFiles {

// The committed support folder (resources/ in the source tree).
QString Root();
QString PicturePath(const QString& file);

// The 66 picture files, exactly as the program names them.
const QStringList& PictureFiles();
// The double-resolution file of a normal one, or "" when it has none.
QString TwinOf(const QString& file);

// The bytes of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);
// Reads a picture through the program's loader; fails the test when it cannot.
Framework::PicturePtr Load(const QString& file);
// Solid for the sprite engine: a masked picture is solid where its mask is
// darker than grey 127; an explicit collision mask where it is not pure white.
bool SolidByMask(const Framework::Picture& pic, int x, int y);
bool SolidByColour(const Framework::Picture& pic, int x, int y);

} // namespace ResourceFiles
