#pragma once
// The text files that ship: release notes, the desktop entry and the
// licence agreement the setup assistant shows.
#include <QByteArray>

namespace ResGen {

QByteArray ReleaseNotesHtml();
QByteArray DesktopEntry();
// The AppStream data, with the content rating and every release.
QByteArray MetaInfo();
// Whether the newest release the AppStream data lists is this version.
bool ReleaseIsListed(const QByteArray& version);
// The agreement made from the licence text of LICENSE.
QByteArray LicenseAgreement(const QByteArray& license);

} // namespace ResGen
