/*
 * Reads the system's name and version from os-release and the user's full name from the account
 * database. OSName and OSVersionString each read and parse the file anew, then fall back step by
 * step when a key is absent or empty. Parsing and the GECOS reading work on plain text, apart from
 * the calls that fetch it.
 */
#include "SystemInformation.h"

#include <QFile>
#include <QStringList>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace Framework::SystemInformation {
namespace {

// os-release files are a few hundred bytes; anything far larger is not one.
constexpr qint64 kMostOsReleaseBytes = 64 * 1024;

// Nullopt marks a malformed value, which drops its line; an empty string is a valid value and is
// kept.
std::optional<QString> Unquote(const QString& value) {
    if (value.isEmpty()) return value;
    const QChar quote = value.front();
    if (quote != u'"' && quote != u'\'') {
        // A plain value holds no blanks or quotes.
        for (const QChar c : value)
            if (c.isSpace() || c == u'"' || c == u'\'' || c == u'\\' || c == u'`' || c == u'$') return std::nullopt;
        return value;
    }
    if (value.size() < 2 || value.back() != quote) return std::nullopt;
    const QString inner = value.mid(1, value.size() - 2);
    if (quote == u'\'') return inner.contains(u'\'') ? std::nullopt : std::optional<QString>(inner);
    QString text;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        // Only the four escapable characters lose their backslash: a\$b becomes a$b, while a\nb
        // keeps its backslash. The index moves on here so the escaped character is not examined
        // again.
        if (c == u'\\' && i + 1 < inner.size() && QStringLiteral("$`\"\\").contains(inner[i + 1])) {
            text += inner[++i];
        } else if (c == u'"') {
            return std::nullopt;
        } else {
            text += c;
        }
    }
    return text;
}

QMap<QString, QString> SystemOsRelease() { return ParseOsRelease(ReadOsRelease()); }

} // namespace

QMap<QString, QString> ParseOsRelease(const QString& text) {
    QMap<QString, QString> values;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype equals = line.indexOf(u'=');
        // This covers both a line without "=" (-1) and one with nothing before it (0).
        if (equals <= 0) continue;
        const QString key = line.left(equals);
        bool keyOk = true;
        // isLetterOrNumber accepts letters of every script, so the code limit is what keeps keys
        // to ASCII.
        for (const QChar c : key) keyOk = keyOk && (c.isLetterOrNumber() || c == u'_') && c.unicode() < 128;
        if (!keyOk) continue;
        // Inserting replaces, so the last valid assignment of a repeated key wins.
        if (const auto value = Unquote(line.mid(equals + 1))) values.insert(key, *value);
    }
    return values;
}

QString ReadOsRelease() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        // The first file that opens settles the result, even if it is empty.
        return QString::fromUtf8(file.read(kMostOsReleaseBytes));
    }
    return QString();
}

QString OSName() {
    const QString name = SystemOsRelease().value(QStringLiteral("NAME"));
    if (!name.isEmpty()) return name;
    const QString product = QSysInfo::productType();
    if (!product.isEmpty() && product != QLatin1String("unknown")) return product;
    return QStringLiteral("Linux");
}

QString OSVersionString() {
    const QString version = SystemOsRelease().value(QStringLiteral("VERSION_ID"));
    if (!version.isEmpty()) return version;
    const QString product = QSysInfo::productVersion();
    if (!product.isEmpty() && product != QLatin1String("unknown")) return product;
    return QSysInfo::kernelVersion();
}

QString FullNameFromGecos(const QString& gecos, const QString& login) {
    QString name = gecos.section(u',', 0, 0).trimmed();
    // With the login "sam", the field "& Example,Room 4" gives "Sam Example".
    if (name.contains(u'&')) {
        QString capitalised = login;
        if (!capitalised.isEmpty()) capitalised[0] = capitalised[0].toUpper();
        name.replace(u'&', capitalised);
    }
    return name;
}

UserCard CurrentUserCard() {
    UserCard card;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no size, hence the fixed fallback.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing account is reported as success with a null result, so both must be tested. The
    // entry's strings lie in the buffer and are converted while it still exists.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return card;
    card.DisplayName = FullNameFromGecos(QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : ""),
                                         QString::fromLocal8Bit(found->pw_name ? found->pw_name : ""));
    return card;
}

} // namespace Framework::SystemInformation
