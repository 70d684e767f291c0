#pragma once
// Where the program's shipped files live (the support folder: pictures,
// sounds, music, HTML). It is looked for relative to the executable, never in
// the source tree: an installed copy (<prefix>/bin/merivane) finds
// <prefix>/share/merivane, a build tree finds resources/ beside the
// executable. A folder counts only when it holds ResourceInventory.txt.
#include <QString>
#include <QStringList>

namespace Framework::Paths {

// The support folder: the one set by SetSupportFolder, else
// MERIVANE_SUPPORT_FOLDER from the environment when it names a folder, else
// the first of SupportFolderPlaces that holds the inventory. Empty when none
// is found; the start-up then fails with a message.
QString SupportFolder();
// The folders support files are looked for in, in order: the one folder set
// by SetSupportFolder or MERIVANE_SUPPORT_FOLDER, alone; else every one of
// SupportFolderPlaces that holds the inventory. SupportFolder is the first.
QStringList SupportFolderSearch();
// Replaces the support folder for this process (empty restores the lookup).
void SetSupportFolder(const QString& folder);

// The folder of what the program keeps between runs that is not a setting
// (crash records, messages not yet shown): $XDG_STATE_HOME/merivane when
// that variable holds an absolute path, else ~/.local/state/merivane.
QString StateFolder();

// The places searched beside an executable in the given folder, in order.
QStringList SupportFolderPlaces(const QString& executableFolder);
// The first of those places that holds ResourceInventory.txt, or empty.
QString FindSupportFolder(const QString& executableFolder);

} // namespace Framework::Paths
