#include "PreferencesDomain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QMap>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <map>
#include <memory>

#include "platform/app/Exceptions.h"
#include "platform/app/ProcessState.h"
#include "platform/storage/PreferencesFormat.h"
#include "platform/system/SystemLog.h"

namespace Framework::Preferences {
namespace {

const QString kFolderName = QStringLiteral("merivane");
const QString kFileName = QStringLiteral("preferences.json");
// How long to wait for another process that is writing the same file.
constexpr int kLockWaitMilliseconds = 5000;

// One scope's file, as loaded in memory plus the changes not yet written.
class DomainFile {
public:
    explicit DomainFile(QString path) : mPath(std::move(path)) {}

    std::optional<QVariant> Value(const QString& key) {
        EnsureLoaded();
        auto it = mValues.constFind(key);
        if (it == mValues.cend()) return std::nullopt;
        return *it;
    }

    void Set(const QString& key, const QVariant& value) {
        if (value.isValid()) {
            const QString why = PreferencesFormat::WhyNotStorable(value);
            if (!why.isEmpty()) throw RuntimeException(QStringLiteral("Cannot store \"%1\": %2").arg(key, why).toStdString());
        }
        EnsureLoaded();
        if (value.isValid())
            mValues.insert(key, value);
        else
            mValues.remove(key);
        mPending.insert(key, value.isValid() ? std::optional<QVariant>(value) : std::nullopt);
    }

    bool Synchronize() {
        mError.clear();
        // The folder must exist before its lock file can.
        if (!mPending.isEmpty()) QDir().mkpath(QFileInfo(mPath).absolutePath());
        Lock lock(mPath);
        if (!lock.ok) return Fail(QStringLiteral("another process is writing %1").arg(mPath));
        QVariantMap disk;
        if (!ReadDisk(disk)) {
            Merge(disk);
            return Fail(QStringLiteral("%1 is damaged and could not be moved aside").arg(mPath));
        }
        Merge(disk);
        if (!mPending.isEmpty()) {
            if (!Write(mValues)) return false;
            mPending.clear();
        }
        mError.clear();
        return true;
    }

    QString Error() const { return mError; }

private:
    // Holds an advisory lock (flock) on a lock file beside the settings while
    // a read or write runs, so two processes never interleave. The kernel
    // drops it when its process dies, so a killed writer never leaves a stale
    // lock. Where no lock file can be opened (a read-only system folder, a
    // missing one) reading goes on without it.
    struct Lock {
        int fd = -1;
        bool ok = true;
        explicit Lock(const QString& path) {
            const QByteArray name = QFile::encodeName(path + QStringLiteral(".lock"));
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return;
            QDeadlineTimer deadline(kLockWaitMilliseconds);
            while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK && errno != EINTR) return; // locks not supported here
                if (deadline.hasExpired()) {
                    ok = false;
                    return;
                }
                QThread::msleep(5);
            }
        }
        ~Lock() {
            if (fd >= 0) ::close(fd);
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    };

    QString mPath;
    QVariantMap mValues;
    QMap<QString, std::optional<QVariant>> mPending;
    bool mLoaded = false;
    // Set when a damaged file could not be moved aside: it is never written over.
    bool mBlocked = false;
    QString mError;

    bool Fail(const QString& why) {
        mError = why;
        return false;
    }

    void EnsureLoaded() {
        if (mLoaded) return;
        Lock lock(mPath);
        QVariantMap disk;
        ReadDisk(disk);
        Merge(disk);
    }

    // Disk values plus the changes not yet written become the values in memory.
    void Merge(QVariantMap disk) {
        for (auto it = mPending.cbegin(); it != mPending.cend(); ++it) {
            if (it.value())
                disk.insert(it.key(), *it.value());
            else
                disk.remove(it.key());
        }
        mValues = std::move(disk);
        mLoaded = true;
    }

    // Fills values from the file (nothing when there is none). False when the
    // file is damaged and had to be left in place.
    bool ReadDisk(QVariantMap& values) {
        values.clear();
        if (mBlocked) return false;
        const QFileInfo info(mPath);
        if (!info.exists() && !info.isSymLink()) return true;
        QString damage;
        QFile file(mPath);
        if (!info.isFile()) {
            damage = QStringLiteral("not a regular file");
        } else if (info.size() > PreferencesFormat::MaxFileBytes) {
            damage = QStringLiteral("larger than %1 bytes").arg(PreferencesFormat::MaxFileBytes);
        } else if (!file.open(QIODevice::ReadOnly)) {
            damage = QStringLiteral("cannot be read: %1").arg(file.errorString());
        } else {
            const auto decoded = PreferencesFormat::Decode(file.read(PreferencesFormat::MaxFileBytes + 1));
            if (decoded.ok) {
                values = decoded.values;
                return true;
            }
            damage = decoded.error;
        }
        file.close();
        return SetAside(damage);
    }

    bool SetAside(const QString& damage) {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString backup = mPath + QStringLiteral(".damaged-") + stamp;
        for (int n = 1; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
            backup = mPath + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
        QFile file(mPath);
        if (!file.rename(backup)) {
            mBlocked = true;
            SystemLog::Write(QStringLiteral("The preferences file %1 is damaged (%2) and could not be moved aside (%3); "
                                            "it is left as it is and its settings read as their defaults.")
                                 .arg(mPath, damage, file.errorString()));
            return false;
        }
        SystemLog::Write(QStringLiteral("The preferences file %1 is damaged (%2); it was moved aside to %3 and its "
                                        "settings start from their defaults.")
                             .arg(mPath, damage, backup));
        Write(QVariantMap()); // a fresh file; failing here loses nothing
        return true;
    }

    bool Write(const QVariantMap& values) {
        const QByteArray bytes = PreferencesFormat::Encode(values);
        if (bytes.size() > PreferencesFormat::MaxFileBytes)
            return Fail(QStringLiteral("the settings would exceed %1 bytes").arg(PreferencesFormat::MaxFileBytes));
        const QString folder = QFileInfo(mPath).absolutePath();
        if (!QDir().mkpath(folder)) return Fail(QStringLiteral("cannot create the folder %1").arg(folder));
        QSaveFile file(mPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return Fail(QStringLiteral("cannot write %1: %2").arg(mPath, file.errorString()));
        return true;
    }
};

struct Registry {
    QMutex mutex;
    QString userFolder;
    QString systemFolder;
    std::map<QString, std::unique_ptr<DomainFile>> files;
};

Registry& TheRegistry() { return ProcessState::Get<Registry>(); }

bool IsAllUsers(PreferencesUser user, PreferencesHost host) {
    if (user == PreferencesUser::Current && host == PreferencesHost::Any) return false;
    if (user == PreferencesUser::Any && host == PreferencesHost::Current) return true;
    throw RuntimeException("Preferences are kept only for the current user on any host or for all users on this host");
}

QString DefaultUserFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + kFolderName;
}

QString DefaultSystemFolder() {
    // The writable location comes first; the system folders (XDG_CONFIG_DIRS) follow.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const QString writable = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : all)
        if (folder != writable) return folder + u'/' + kFolderName;
    return QStringLiteral("/etc/xdg/") + kFolderName;
}

QString PathLocked(Registry& r, bool allUsers) {
    const QString& chosen = allUsers ? r.systemFolder : r.userFolder;
    const QString folder = !chosen.isEmpty() ? chosen : allUsers ? DefaultSystemFolder() : DefaultUserFolder();
    return folder + u'/' + kFileName;
}

DomainFile& FileLocked(Registry& r, PreferencesUser user, PreferencesHost host) {
    const QString path = PathLocked(r, IsAllUsers(user, host));
    auto& slot = r.files[path];
    if (!slot) slot = std::make_unique<DomainFile>(path);
    return *slot;
}

} // namespace

std::optional<QVariant> CopyValue(const QString& key, PreferencesUser user, PreferencesHost host) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    return FileLocked(r, user, host).Value(key);
}

void SetValue(const QString& key, const QVariant& value, PreferencesUser user, PreferencesHost host) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    FileLocked(r, user, host).Set(key, value);
}

bool Synchronize(PreferencesUser user, PreferencesHost host) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    return FileLocked(r, user, host).Synchronize();
}

QString LastError(PreferencesUser user, PreferencesHost host) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    return FileLocked(r, user, host).Error();
}

QString FilePath(PreferencesUser user, PreferencesHost host) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    return PathLocked(r, IsAllUsers(user, host));
}

void SetUserFolder(const QString& folder) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    r.userFolder = folder;
}

void SetSystemFolder(const QString& folder) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    r.systemFolder = folder;
}

} // namespace Framework::Preferences
