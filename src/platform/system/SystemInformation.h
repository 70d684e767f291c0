#pragma once
// Facts about the running system and its user, read from the system's own
// files and calls, never by running a command.
#include <QList>
#include <QMap>
#include <QString>

namespace Framework::SystemInformation {

// The operating system's name and version as os-release(5) gives them
// (NAME and VERSION_ID, as in "Debian GNU/Linux" and "12"). Without the
// file, or where it leaves one out, Qt's view of the system stands in
// (QSysInfo), then "Linux" and the kernel's version.
QString OSName();
QString OSVersionString();

// The assignments of an os-release file: KEY=value lines, the value plain
// or in single or double quotes (in double quotes "\" escapes "$", "`",
// "\"" and "\\"); comments, blank lines and malformed lines are skipped.
QMap<QString, QString> ParseOsRelease(const QString& text);

// The text of the system's os-release file (/etc/os-release, else
// /usr/lib/os-release); empty when neither can be read.
QString ReadOsRelease();

// The user's own card: the name the account gives for its owner, and the
// labelled e-mail addresses known for them.
struct UserCard {
    QString DisplayName;
    struct Email {
        QString Label; // HomeLabel, WorkLabel or any other
        QString Value;
    };
    QList<Email> Emails;
};
inline constexpr char HomeLabel[] = "home";
inline constexpr char WorkLabel[] = "work";

// The running user's card: the full name of the account (the first field of
// its GECOS entry, where "&" stands for the login name capitalised) and no
// e-mail, as the system keeps none. Empty without an account entry.
UserCard CurrentUserCard();

// The full name in a GECOS field, as above.
QString FullNameFromGecos(const QString& gecos, const QString& login);

} // namespace Framework::SystemInformation
