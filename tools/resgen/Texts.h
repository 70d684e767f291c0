#pragma once
// The text files that ship: release notes and the desktop entry.
#include <QByteArray>

namespace ResGen {

QByteArray ReleaseNotesHtml();
QByteArray DesktopEntry();
QByteArray MetaInfo();

} // namespace ResGen
