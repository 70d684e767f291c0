/*
 * Passes messages to whichever handler is installed, and stores on disk those that must wait for
 * the next start. Keep appends a message to a JSON array in the state folder; ShowKept in a later
 * run reads the array, deletes the file and sends each entry through Show. The handler should
 * therefore be set before ShowKept is called, because the file is gone afterwards whether or not
 * anyone was listening.
 */
#include "PlayerNotice.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <cerrno>

#include "platform/app/ProcessState.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FolderItem.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"

namespace Framework::PlayerNotice {
namespace {

struct NoticeState {
    Handler handler;
};

NoticeState& S() { return ProcessState::Get<NoticeState>(); }

// A few notices at most are ever kept; anything larger is not ours.
constexpr qint64 kMaxKeptBytes = 256 * 1024;

// The kept notices, or why they cannot be read.
QStringList ReadKept(const FolderItem& file, QString& problem) {
    // A missing file is the normal case and gives an empty list with no problem set. Other read
    // errors, including a file over the limit, give an empty list and a reason.
    const Files::FileRead read = Files::ReadRegularFile(file, kMaxKeptBytes);
    if (read.error == ENOENT) return {};
    if (read.error != 0) {
        problem = Files::ReadErrorText(read.error, kMaxKeptBytes);
        return {};
    }
    // Empty or broken JSON yields a document that is no array, so it ends up here as well. A valid
    // empty array is simply no notices.
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes);
    if (!document.isArray()) {
        problem = QStringLiteral("not a list of messages");
        return {};
    }
    // Entries that are not strings, or are empty, are skipped without spoiling the rest.
    QStringList notices;
    for (const QJsonValue& value : document.array())
        if (value.isString() && !value.toString().isEmpty()) notices << value.toString();
    return notices;
}

} // namespace

void SetHandler(Handler handler) { S().handler = std::move(handler); }

void Show(const QString& message) {
    // A copy: the handler may replace itself while it runs.
    if (const Handler handler = S().handler) handler(message);
}

QString KeptFile() { return Paths::StateFolder() + QStringLiteral("/unshown-notices.json"); }

void Keep(const QString& message) {
    // Logged before any file work, so the text is on record even if keeping it fails.
    SystemLog::Write(QStringLiteral("Merivane is ending; this message is shown at the next start: ") + message);
    const std::optional<FolderItem> file = FolderItem::FromPath(KeptFile());
    QString problem;
    int error = 0;
    if (!file || !QDir().mkpath(QFileInfo(KeptFile()).path())) {
        error = ENOENT;
    } else {
        // The whole list is read, extended at the end and written back, which keeps the oldest
        // notice first.
        QStringList notices = ReadKept(*file, problem);
        notices << message;
        error = Files::ReplaceContents(*file, QJsonDocument(QJsonArray::fromStringList(notices)).toJson(), 0600);
    }
    if (error != 0)
        SystemLog::Write(QStringLiteral("The message could not be kept in %1: %2")
                             .arg(KeptFile(), Files::ReadErrorText(error, kMaxKeptBytes)));
}

void ShowKept() {
    const std::optional<FolderItem> file = FolderItem::FromPath(KeptFile());
    // No kept file is the usual start, and nothing is logged for it.
    if (!file || !file->Occupied()) return;
    QString problem;
    // Read into memory first, since the file is removed before the first notice appears.
    const QStringList notices = ReadKept(*file, problem);
    if (!problem.isEmpty())
        SystemLog::Write(QStringLiteral("The messages kept from an earlier run in %1 cannot be read (%2); they are "
                                        "removed.")
                             .arg(KeptFile(), problem));
    // Gone before they show: a notice is never shown twice.
    if (Files::Remove(*file) != 0 && file->Occupied()) {
        SystemLog::Write(QStringLiteral("The messages kept from an earlier run in %1 cannot be removed; they are "
                                        "not shown again.")
                             .arg(KeptFile()));
        return;
    }
    for (const QString& notice : notices) Show(notice);
}

} // namespace Framework::PlayerNotice
