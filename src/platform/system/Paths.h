#pragma once
// Where the program's shipped files live (the support folder: pictures,
// sounds, music, HTML): installed under <prefix>/share/merivane, or the
// source tree's resources/ folder when run from a build tree.
#include <QString>

namespace Framework::Paths {

// The support folder; MERIVANE_SUPPORT_FOLDER in the environment overrides
// it (tests use this).
QString SupportFolder();
// Replaces the support folder for this process (empty restores the lookup).
void SetSupportFolder(const QString& folder);

} // namespace Framework::Paths
