#pragma once
// What the parts of FolderItemExtension share among themselves.
#include <QString>
#include <cstddef>

#include "support/FolderItemExtension.h"

namespace FolderItemExtension {

// From the current FileServices, or the program's own.
bool DrawRandomBytes(unsigned char* buffer, std::size_t size);
QString TemporaryFolder();
void ReachStep(SaveStep step);

// Unicode characters, a surrogate pair counting once.
qsizetype CharacterCount(const QString& text);
QString LeftCharacters(const QString& text, qsizetype count);

// Tells the player (or, with logOnly, only the system log) what failed.
void Report(const QString& message, bool logOnly);

} // namespace FolderItemExtension
