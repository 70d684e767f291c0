#pragma once
// The text files that ship: release notes, the desktop entry and the
// licence agreement the setup assistant shows.
#include <QByteArray>

namespace ResGen {

QByteArray ReleaseNotesHtml();
QByteArray DesktopEntry();
QByteArray MetaInfo();
// The agreement made from the licence text of LICENSE.
QByteArray LicenseAgreement(const QByteArray& license);

} // namespace ResGen
