#include "PreferencesDomain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/app/Exceptions.h"
#include "platform/app/ProcessState.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FolderItem.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/storage/PreferencesFormat.h"
#include "platform/system/SystemLog.h"

namespace Framework::Preferences {
namespace {

using Clock = std::chrono::steady_clock;

const QString kFolderName = QStringLiteral("merivane");
const QString kFileName = QStringLiteral("preferences.json");
// How often a background write tries the lock again.
constexpr std::chrono::milliseconds kRetryStep{10};
// How much longer than the lock wait a waiting save gives a write under way.
constexpr std::chrono::milliseconds kWriteGrace{5000};

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What is at a path (not following a link), for a message: "a folder".
QString KindAt(const struct stat& info) {
    if (S_ISLNK(info.st_mode)) return QStringLiteral("a symbolic link");
    if (S_ISDIR(info.st_mode)) return QStringLiteral("a folder");
    if (S_ISREG(info.st_mode)) return QStringLiteral("a file");
    return QStringLiteral("a special file");
}

// A change not yet written: a new value (none removes the key), or edits
// made in order to whatever the file holds when it is written.
struct Change {
    bool replaces = false;
    std::optional<QVariant> value;
    QList<Edit> edits;

    static Change Replacing(std::optional<QVariant> value) { return Change{true, std::move(value), {}}; }
    std::optional<QVariant> AppliedTo(const std::optional<QVariant>& stored) const {
        std::optional<QVariant> result = replaces ? value : stored;
        for (const Edit& edit : edits) {
            std::optional<QVariant> edited = edit(result);
            // An edit that gives what cannot be kept changes nothing.
            if (!edited || PreferencesFormat::WhyNotStorable(*edited).isEmpty()) result = std::move(edited);
        }
        return result;
    }
};

// Log lines and notices found while a file's mutex is held, handed on once
// it is released: a notice handler may run a modal loop.
struct Reports {
    QStringList log;
    QStringList notices;
    // A notice that is shown only if still due when it arrives.
    QString lateNotice;
    std::function<bool()> stillDue;
    bool Empty() const { return log.isEmpty() && notices.isEmpty() && lateNotice.isEmpty(); }
    void Deliver() const {
        for (const QString& line : log) SystemLog::Write(line);
        for (const QString& notice : notices) PlayerNotice::Show(notice);
        if (!lateNotice.isEmpty() && stillDue()) PlayerNotice::Show(lateNotice);
    }
};

bool OnGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Delivers reports on the GUI thread; from another thread they are queued
// there and dropped if the process state was reset meanwhile.
void Deliver(Reports reports, const std::weak_ptr<int>& alive) {
    if (reports.Empty()) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || OnGuiThread()) {
        reports.Deliver();
        return;
    }
    QMetaObject::invokeMethod(
        app, [alive, reports = std::move(reports)] {
            if (!alive.expired()) reports.Deliver();
        },
        Qt::QueuedConnection);
}

// An advisory lock (flock) on a lock file beside the settings, held while a
// synchronisation reads, merges and writes, so two processes never
// interleave. The kernel drops it when its process dies, so a killed writer
// never leaves a stale lock.
class FileLock {
public:
    enum class State { Held, Busy, NotPossible, Refused };

    explicit FileLock(const QString& settingsPath) : mPath(settingsPath + QStringLiteral(".lock")) {
        const QByteArray name = QFile::encodeName(mPath);
        // Never through a symbolic link: the lock file is created in a folder
        // that others may be able to prepare.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        mFd = ::open(name.constData(), O_RDWR | O_CREAT | kFlags, 0600);
        if (mFd < 0 && (errno == EACCES || errno == EROFS)) mFd = ::open(name.constData(), O_RDONLY | kFlags);
        if (mFd < 0) {
            const int error = errno;
            if (const QString problem = Problem(mPath); !problem.isEmpty()) {
                Refuse(problem);
            } else if (error == ENOENT || error == EACCES || error == EROFS || error == ENOTDIR) {
                // A missing or read-only folder: nothing can be written there
                // anyway, and reading needs no lock.
                mState = State::NotPossible;
            } else {
                Refuse(QStringLiteral("the lock file %1 cannot be opened: %2").arg(mPath, ErrnoText(error)));
            }
            return;
        }
        struct stat info {};
        if (::fstat(mFd, &info) != 0 || !S_ISREG(info.st_mode))
            Refuse(QStringLiteral("the lock file %1 is %2, not a file").arg(mPath, KindAt(info)));
    }
    ~FileLock() {
        if (mFd >= 0) ::close(mFd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Never waits.
    State TryLock() {
        if (mFd < 0 || mState == State::Refused) return mState;
        for (;;) {
            if (::flock(mFd, LOCK_EX | LOCK_NB) == 0) return mState = State::Held;
            if (errno == EINTR) continue;
            // Where locks are not supported, go on without one.
            return mState = errno == EWOULDBLOCK ? State::Busy : State::NotPossible;
        }
    }

    const QString& Why() const { return mWhy; }
    const QString& Path() const { return mPath; }

    // Why a lock can never be taken at the path: something other than a
    // plain file is in its place. Empty when nothing or a file is there.
    static QString Problem(const QString& path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode)) return QString();
        return QStringLiteral("the lock file %1 is %2, not a file").arg(path, KindAt(info));
    }

private:
    void Refuse(const QString& why) {
        mState = State::Refused;
        mWhy = why;
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
    }

    QString mPath;
    int mFd = -1;
    State mState = State::NotPossible;
    QString mWhy;
};

// What a read of the file found.
struct DiskRead {
    enum class State { Missing, Good, Damaged, Unreadable, Blocked };
    State state = State::Missing;
    QVariantMap values;     // the well-formed values (Good, Damaged)
    bool partial = false;   // Damaged, but only some values were left out
    QString why;            // Damaged, Unreadable
    QString remedy;         // Unreadable: what the player can do
};

// One scope's file: its values in memory, the changes not yet written, and
// the background retry that writes them when another process holds the lock.
class DomainFile {
public:
    DomainFile(QString path, const std::atomic<std::chrono::milliseconds::rep>& lockWait, std::weak_ptr<int> alive)
        : mPath(std::move(path)), mLockWait(lockWait), mAlive(std::move(alive)) {}

    ~DomainFile() {
        mStop = true;
        if (mWorker.joinable()) mWorker.join();
    }
    DomainFile(const DomainFile&) = delete;
    DomainFile& operator=(const DomainFile&) = delete;

    std::optional<QVariant> Value(const QString& key, Reports& reports) {
        std::lock_guard lock(mMutex);
        EnsureLoaded(reports);
        auto it = mValues.constFind(key);
        if (it == mValues.cend()) return std::nullopt;
        return *it;
    }

    void Set(const QString& key, const QVariant& value, Reports& reports) {
        if (value.isValid()) {
            const QString why = PreferencesFormat::WhyNotStorable(value);
            if (!why.isEmpty()) throw RuntimeException(QStringLiteral("Cannot store \"%1\": %2").arg(key, why).toStdString());
        }
        std::lock_guard lock(mMutex);
        EnsureLoaded(reports);
        const std::optional<QVariant> stored = value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
        Store(key, stored);
        mPending.insert(key, Change::Replacing(stored));
    }

    void EditValue(const QString& key, const Edit& edit, Reports& reports) {
        std::lock_guard lock(mMutex);
        EnsureLoaded(reports);
        auto it = mValues.constFind(key);
        const std::optional<QVariant> edited = edit(it == mValues.cend() ? std::nullopt : std::optional(*it));
        if (edited) {
            const QString why = PreferencesFormat::WhyNotStorable(*edited);
            if (!why.isEmpty()) throw RuntimeException(QStringLiteral("Cannot store \"%1\": %2").arg(key, why).toStdString());
        }
        Store(key, edited);
        mPending[key].edits.append(edit);
    }

    SyncResult Synchronize(bool wait, Reports& reports) {
        std::unique_lock lock(mMutex);
        mError.clear();
        const bool gui = OnGuiThread();
        if (!gui) wait = true;
        bool ok = false;
        if (mWorkerBusy || !TrySyncNow(reports, ok)) {
            // Another process holds the lock (or a retry is under way
            // already): the retry writes this change too.
            const std::uint64_t ticket = ++mRequested;
            StartWorker();
            if (!wait) return SyncResult::Pending;
            ok = AwaitRetry(lock, ticket, gui);
        }
        if (wait) {
            // The caller reports the outcome: a retry's notice still on its
            // way is no longer shown.
            ++mReportEpoch;
            mRetryFailureNoticed = false;
        }
        return ok ? SyncResult::Done : SyncResult::Failed;
    }

    bool HasPending() {
        std::lock_guard lock(mMutex);
        return !mPending.isEmpty();
    }

    // Writes what is pending by the deadline, from any thread, without
    // handling events or telling the player: what it finds is logged.
    bool Flush(Clock::time_point deadline) {
        std::unique_lock lock(mMutex, std::defer_lock);
        for (;;) {
            if (lock.try_lock()) {
                if (mPending.isEmpty()) return true;
                // A background retry under way holds its own claim on the
                // lock: it is waited for, not raced.
                if (!mWorkerBusy) {
                    Reports reports;
                    const Attempt attempt = SyncNow(reports);
                    for (const QString& line : reports.log) SystemLog::Write(line);
                    if (attempt == Attempt::Done) return true;
                    if (attempt == Attempt::Failed) break;
                }
                lock.unlock();
            }
            if (Clock::now() >= deadline) {
                if (lock.try_lock() && mError.isEmpty())
                    mError = QStringLiteral("another program kept %1.lock locked").arg(mPath);
                break;
            }
            std::this_thread::sleep_for(kRetryStep);
        }
        SystemLog::Write(QStringLiteral("Settings changed in this session could not be written to %1: %2.")
                             .arg(mPath, lock.owns_lock() ? mError : QStringLiteral("the settings stayed busy")));
        return false;
    }

    QString Error() {
        std::lock_guard lock(mMutex);
        return mError;
    }

    void KeepDamagedCopy(const QString& what, Reports& reports) {
        std::lock_guard lock(mMutex);
        if (!mBackup.isEmpty()) {
            reports.log << QStringLiteral("%1 in %2 is left out; the file as it was is kept at %3.").arg(what, mPath, mBackup);
            return;
        }
        const QString backup = BackupName();
        if (!QFile::copy(mPath, backup)) {
            reports.log << QStringLiteral("%1 in %2 is left out; no copy of the file could be kept.").arg(what, mPath);
            reports.notices << PartlyResetNotice(QString());
            return;
        }
        mBackup = backup;
        reports.log << QStringLiteral("%1 in %2 is left out; the file as it was is kept at %3.").arg(what, mPath, backup);
        reports.notices << PartlyResetNotice(backup);
    }

private:
    enum class Attempt { Done, Failed, Busy };

    QString mPath;
    const std::atomic<std::chrono::milliseconds::rep>& mLockWait;
    std::weak_ptr<int> mAlive;

    std::mutex mMutex;
    QVariantMap mValues;
    QMap<QString, Change> mPending;
    bool mLoaded = false;
    // A damaged file is waiting to be moved aside and its good values written.
    bool mNeedsRepair = false;
    // Set when a damaged file could not be moved aside: it is never written over.
    bool mBlocked = false;
    // The dated copy made in this run, if any.
    QString mBackup;
    bool mUnreadableNoticed = false;
    // Stale unfinished copies were looked for.
    bool mCleaned = false;
    bool mRetryFailureNoticed = false;
    QString mError;

    // The background retry: requests are numbered, and mDone is the last one
    // a finished round covered.
    std::thread mWorker;
    bool mWorkerBusy = false;
    std::atomic<bool> mStop{false};
    std::uint64_t mRequested = 0;
    std::uint64_t mDone = 0;
    bool mLastRoundOk = true;
    int mWaiters = 0;
    std::uint64_t mReportEpoch = 0;
    std::condition_variable mDoneChanged;

    bool Fail(const QString& why) {
        mError = why;
        return false;
    }

    QString Folder() const { return QFileInfo(mPath).absolutePath(); }

    // --- Reading ---

    void EnsureLoaded(Reports& reports) {
        if (mLoaded) return;
        const Attempt read = Apply(ReadDisk(), reports);
        NoteLockProblem(reports);
        if (read == Attempt::Busy) {
            Repair(reports);
        } else if (read == Attempt::Done && !mCleaned) {
            // What a writer stopped mid-write left behind goes at the start,
            // when no other copy is writing.
            FileLock lock(mPath);
            if (lock.TryLock() == FileLock::State::Held) CleanUp(reports);
        }
    }

    // Something in place of the lock file keeps every write from happening:
    // said at the start, not first at a failing write.
    void NoteLockProblem(Reports& reports) {
        const QString problem = FileLock::Problem(mPath + QStringLiteral(".lock"));
        if (problem.isEmpty()) return;
        reports.log << QStringLiteral("Settings cannot be saved: %1.").arg(problem);
        reports.notices << QStringLiteral("Your settings cannot be saved.\n\n%1, so Merivane cannot make sure that "
                                          "no other copy writes them at the same time. Move it elsewhere, then "
                                          "start Merivane again.")
                               .arg(problem.left(1).toUpper() + problem.mid(1));
    }

    // With the lock held: removes the unfinished copies of the file that a
    // writer killed while it wrote left behind.
    void CleanUp(Reports& reports) {
        mCleaned = true;
        const std::optional<FolderItem> file = FolderItem::FromPath(mPath);
        if (!file) return;
        if (const int removed = Files::RemoveStaleReplacements(*file); removed > 0)
            reports.log << QStringLiteral("Removed %1 unfinished copies of %2 that a stopped writer left behind.")
                               .arg(removed)
                               .arg(mPath);
    }

    // Takes in what a read without the lock found. Busy means the file is
    // damaged and needs the lock to be repaired; its good values are in.
    Attempt Apply(const DiskRead& read, Reports& reports) {
        switch (read.state) {
        case DiskRead::State::Missing:
        case DiskRead::State::Good: Merge(read.values); return Attempt::Done;
        case DiskRead::State::Damaged:
            Merge(read.values);
            mNeedsRepair = true;
            return Attempt::Busy;
        case DiskRead::State::Unreadable:
            if (!mLoaded) Merge(QVariantMap());
            NoteUnreadable(read, reports);
            Fail(read.why);
            return Attempt::Failed;
        case DiskRead::State::Blocked:
            if (!mLoaded) Merge(QVariantMap());
            Fail(QStringLiteral("%1 is damaged and could not be moved aside").arg(mPath));
            return Attempt::Failed;
        }
        return Attempt::Failed;
    }

    void Store(const QString& key, const std::optional<QVariant>& value) {
        if (value)
            mValues.insert(key, *value);
        else
            mValues.remove(key);
    }

    // Disk values plus the changes not yet written become the values in memory.
    void Merge(QVariantMap disk) {
        for (auto it = mPending.cbegin(); it != mPending.cend(); ++it) {
            const auto stored = disk.constFind(it.key());
            const std::optional<QVariant> value =
                it->AppliedTo(stored == disk.cend() ? std::nullopt : std::optional(*stored));
            if (value)
                disk.insert(it.key(), *value);
            else
                disk.remove(it.key());
        }
        mValues = std::move(disk);
        mLoaded = true;
    }

    DiskRead ReadDisk() const {
        DiskRead read;
        if (mBlocked) {
            read.state = DiskRead::State::Blocked;
            return read;
        }
        const QByteArray native = QFile::encodeName(mPath);
        struct stat info {};
        if (::stat(native.constData(), &info) != 0) {
            const int error = errno;
            struct stat link {};
            if (error == ENOTDIR) {
                // A file stands where a folder on the way should be: the
                // settings can never be written, which the player must hear
                // now rather than when a write fails.
                read.state = DiskRead::State::Unreadable;
                const QString file = FileInTheWay();
                read.why = QStringLiteral("%1 cannot be written, as %2 is a file and not a folder").arg(mPath, file);
                read.remedy = QStringLiteral("Move %1 elsewhere, then start Merivane again.").arg(file);
                return read;
            }
            if (error == ENOENT) {
                if (::lstat(native.constData(), &link) != 0) return read; // no file yet
                read.state = DiskRead::State::Damaged;
                read.why = QStringLiteral("a link to nothing");
                return read;
            }
            read.state = DiskRead::State::Unreadable;
            read.why = QStringLiteral("%1 cannot be opened: %2").arg(mPath, ErrnoText(error));
            return read;
        }
        read.state = DiskRead::State::Damaged;
        if (!S_ISREG(info.st_mode)) {
            read.why = QStringLiteral("not a regular file");
            return read;
        }
        if (info.st_size > PreferencesFormat::MaxFileBytes) {
            read.why = QStringLiteral("larger than %1 bytes").arg(PreferencesFormat::MaxFileBytes);
            return read;
        }
        QFile file(mPath);
        if (!file.open(QIODevice::ReadOnly)) {
            read.state = DiskRead::State::Unreadable;
            read.why = QStringLiteral("%1 cannot be read: %2").arg(mPath, file.errorString());
            return read;
        }
        const auto decoded = PreferencesFormat::Decode(file.read(PreferencesFormat::MaxFileBytes + 1));
        if (!decoded.ok) {
            read.why = decoded.error;
            return read;
        }
        read.values = decoded.values;
        if (decoded.dropped.isEmpty()) {
            read.state = DiskRead::State::Good;
            return read;
        }
        read.partial = true;
        read.why = QStringLiteral("values that cannot be read: ") + decoded.dropped.join(QStringLiteral("; "));
        return read;
    }

    // The nearest folder on the settings file's way that is a file.
    QString FileInTheWay() const {
        QString path = Folder();
        for (QString up = path; !up.isEmpty() && up != QStringLiteral("/"); up = QFileInfo(up).path()) {
            struct stat info {};
            if (::stat(QFile::encodeName(up).constData(), &info) == 0) return S_ISDIR(info.st_mode) ? path : up;
            path = up;
        }
        return path;
    }

    void NoteUnreadable(const DiskRead& read, Reports& reports) {
        if (mUnreadableNoticed) return;
        mUnreadableNoticed = true;
        reports.log << QStringLiteral("The preferences file %1; the settings start from their defaults and are not "
                                      "written until it can be read.")
                           .arg(read.why);
        const QString remedy = !read.remedy.isEmpty()
                                   ? read.remedy
                                   : QStringLiteral("Make sure you may open and write the folder %1 (for example "
                                                    "with chmod u+rwx), then start Merivane again.")
                                         .arg(Folder());
        reports.notices << QStringLiteral("Your settings could not be read.\n\n%1. Merivane starts with its default "
                                          "settings and cannot save them. %2")
                               .arg(read.why, remedy);
    }

    // --- Synchronising ---

    // A synchronisation on this thread; false when the lock is taken.
    bool TrySyncNow(Reports& reports, bool& ok) {
        const Attempt attempt = SyncNow(reports);
        ok = attempt == Attempt::Done;
        return attempt != Attempt::Busy;
    }

    // Waits for the background retry to cover the ticket, handling events
    // meanwhile on the GUI thread.
    bool AwaitRetry(std::unique_lock<std::mutex>& lock, std::uint64_t ticket, bool gui) {
        const auto bound = std::chrono::milliseconds(mLockWait.load()) + kWriteGrace;
        const auto deadline = Clock::now() + bound;
        ++mWaiters;
        while (mDone < ticket && Clock::now() < deadline) {
            if (gui) {
                lock.unlock();
                QCoreApplication::processEvents();
                lock.lock();
            }
            mDoneChanged.wait_for(lock, kRetryStep, [&] { return mDone >= ticket; });
        }
        --mWaiters;
        if (mDone >= ticket) return mLastRoundOk;
        return Fail(QStringLiteral("%1 was still being written after %2 seconds")
                        .arg(mPath)
                        .arg(std::chrono::duration_cast<std::chrono::seconds>(bound).count()));
    }

    // A synchronisation on this thread that never waits for the lock.
    Attempt SyncNow(Reports& reports) {
        if (mPending.isEmpty() && !mNeedsRepair) {
            // Nothing to write: re-reading needs no lock.
            const Attempt read = Apply(ReadDisk(), reports);
            if (read != Attempt::Busy) return read;
        }
        if (!mPending.isEmpty()) QDir().mkpath(Folder()); // the lock file lives there
        FileLock lock(mPath);
        switch (lock.TryLock()) {
        case FileLock::State::Refused: Fail(lock.Why()); return Attempt::Failed;
        case FileLock::State::Busy: return Attempt::Busy;
        case FileLock::State::Held:
            if (!mCleaned) CleanUp(reports);
            break;
        case FileLock::State::NotPossible: break;
        }
        return Round(reports) ? Attempt::Done : Attempt::Failed;
    }

    // A damaged file found by a read: repaired now if the lock is free, else
    // by the background retry.
    void Repair(Reports& reports) {
        if (mWorkerBusy || SyncNow(reports) == Attempt::Busy) {
            ++mRequested;
            StartWorker();
        }
    }

    // Read, merge and write, with the lock held (or where none is possible).
    bool Round(Reports& reports) {
        const DiskRead read = ReadDisk();
        bool movedAside = false;
        switch (read.state) {
        case DiskRead::State::Missing:
        case DiskRead::State::Good: break;
        case DiskRead::State::Unreadable:
        case DiskRead::State::Blocked: return Apply(read, reports) == Attempt::Done;
        case DiskRead::State::Damaged:
            if (!SetAside(read, reports)) {
                Merge(read.values);
                return Fail(QStringLiteral("%1 is damaged and could not be moved aside").arg(mPath));
            }
            movedAside = true;
            break;
        }
        Merge(read.values);
        mNeedsRepair = false;
        if (movedAside || !mPending.isEmpty()) {
            if (!Write(mValues)) {
                // The file is gone: its good values now wait to be written.
                if (movedAside)
                    for (auto it = read.values.cbegin(); it != read.values.cend(); ++it)
                        if (!mPending.contains(it.key())) mPending.insert(it.key(), Change::Replacing(it.value()));
                return false;
            }
            mPending.clear();
        }
        mError.clear();
        return true;
    }

    QString BackupName() const {
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString backup = mPath + QStringLiteral(".damaged-") + stamp;
        for (int n = 1; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
            backup = mPath + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
        return backup;
    }

    static QString PartlyResetNotice(const QString& backup) {
        const QString kept = backup.isEmpty() ? QStringLiteral("No copy of the file could be kept.")
                                              : QStringLiteral("The settings file as it was is kept at %1.").arg(backup);
        return QStringLiteral("Some of your settings or high scores could not be read and were reset.\n\n"
                              "Everything else was kept. %1 Nothing else needs to be done.")
            .arg(kept);
    }

    bool SetAside(const DiskRead& read, Reports& reports) {
        const QString backup = BackupName();
        QFile file(mPath);
        if (!file.rename(backup)) {
            mBlocked = true;
            reports.log << QStringLiteral("The preferences file %1 is damaged (%2) and could not be moved aside (%3); "
                                          "it is left as it is and its settings read as their defaults.")
                               .arg(mPath, read.why, file.errorString());
            reports.notices << QStringLiteral("Your settings could not be read.\n\n%1 is damaged and could not be "
                                              "moved aside (%2), so Merivane leaves it as it is, starts with default "
                                              "settings and cannot save them. Move that file elsewhere, then start "
                                              "Merivane again.")
                                   .arg(mPath, file.errorString());
            return false;
        }
        // A copy kept earlier in this run was told of already.
        const bool told = !mBackup.isEmpty();
        mBackup = backup;
        if (read.partial) {
            reports.log << QStringLiteral("The preferences file %1 is damaged (%2); it was moved aside to %3, and "
                                          "every other setting was kept.")
                               .arg(mPath, read.why, backup);
            if (!told) reports.notices << PartlyResetNotice(backup);
        } else {
            reports.log << QStringLiteral("The preferences file %1 is damaged (%2); it was moved aside to %3 and its "
                                          "settings start from their defaults.")
                               .arg(mPath, read.why, backup);
            reports.notices << QStringLiteral("Your settings and high scores could not be read and were reset.\n\n"
                                              "The settings file was damaged (%1). It is kept at %2, and Merivane "
                                              "starts with its default settings. Nothing else needs to be done.")
                                   .arg(read.why, backup);
        }
        return true;
    }

    bool Write(const QVariantMap& values) {
        const QByteArray bytes = PreferencesFormat::Encode(values);
        if (bytes.size() > PreferencesFormat::MaxFileBytes)
            return Fail(QStringLiteral("the settings would exceed %1 bytes").arg(PreferencesFormat::MaxFileBytes));
        if (!QDir().mkpath(Folder())) return Fail(QStringLiteral("cannot create the folder %1").arg(Folder()));
        // Every write is checked before the file takes the old one's place: a
        // full disk keeps the old file whole and is reported.
        const QFileInfo info(mPath);
        // A settings file kept elsewhere through a link is written there.
        const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : mPath;
        const std::optional<FolderItem> file = FolderItem::FromPath(target);
        const int error = file ? Files::ReplaceContents(*file, bytes, Files::NewFilePermissions()) : EINVAL;
        if (error != 0) return Fail(QStringLiteral("cannot write %1: %2").arg(mPath, ErrnoText(error)));
        return true;
    }

    // --- The background retry ---

    void StartWorker() {
        if (mWorkerBusy) return;
        // A finished worker has left the mutex already; it only has to end.
        if (mWorker.joinable()) mWorker.join();
        mWorkerBusy = true;
        mWorker = std::thread([this] { WorkerLoop(); });
    }

    void WorkerLoop() {
        std::unique_lock lock(mMutex);
        while (!mStop && mDone < mRequested) {
            if (!mPending.isEmpty()) QDir().mkpath(Folder());
            lock.unlock();
            FileLock fileLock(mPath);
            const auto deadline = Clock::now() + std::chrono::milliseconds(mLockWait.load());
            FileLock::State state = fileLock.TryLock();
            while (state == FileLock::State::Busy && !mStop && Clock::now() < deadline) {
                std::this_thread::sleep_for(kRetryStep);
                state = fileLock.TryLock();
            }
            lock.lock();
            if (mStop) break;

            const std::uint64_t covered = mRequested;
            Reports reports;
            bool ok = false;
            if (state == FileLock::State::Busy)
                ok = Fail(QStringLiteral("another program kept %1 locked for %2 seconds")
                              .arg(fileLock.Path())
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::milliseconds(mLockWait.load()))
                                       .count()));
            else if (state == FileLock::State::Refused)
                ok = Fail(fileLock.Why());
            else {
                if (state == FileLock::State::Held && !mCleaned) CleanUp(reports);
                ok = Round(reports);
            }
            mDone = covered;
            mLastRoundOk = ok;
            if (!ok) reports.log << QStringLiteral("Failed to synchronize preferences between RAM and disk: %1.").arg(mError);
            // Told once until a write succeeds; a waiting caller reports its own failure.
            if (!ok && mWaiters == 0 && !mRetryFailureNoticed) {
                mRetryFailureNoticed = true;
                reports.lateNotice = QStringLiteral("Your settings could not be saved.\n\n%1. Close any other copy of "
                                                    "Merivane; your changes are kept and written again when a setting "
                                                    "changes and when you quit.")
                                         .arg(mError.left(1).toUpper() + mError.mid(1));
                reports.stillDue = [this, epoch = mReportEpoch] {
                    std::lock_guard guard(mMutex);
                    return mWaiters == 0 && mReportEpoch == epoch;
                };
            }
            if (ok) mRetryFailureNoticed = false;
            mDoneChanged.notify_all();
            Deliver(std::move(reports), mAlive);
        }
        mWorkerBusy = false;
        mDoneChanged.notify_all();
    }
};

struct Registry {
    QMutex mutex;
    QString userFolder;
    QString systemFolder;
    std::atomic<std::chrono::milliseconds::rep> lockWait{DefaultLockWait.count()};
    // Background reports posted to the GUI thread hold it weakly.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // Destroyed first: their background retries end before the rest goes.
    std::map<QString, std::unique_ptr<DomainFile>> files;
    // The file of each scope (user, all users), found once per folder setting.
    DomainFile* current[2] = {nullptr, nullptr};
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

DomainFile& File(PreferencesUser user, PreferencesHost host) {
    const bool allUsers = IsAllUsers(user, host);
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    DomainFile*& current = r.current[allUsers ? 1 : 0];
    if (!current) {
        auto& slot = r.files[PathLocked(r, allUsers)];
        if (!slot) slot = std::make_unique<DomainFile>(PathLocked(r, allUsers), r.lockWait, r.alive);
        current = slot.get();
    }
    return *current;
}

void Deliver(Reports reports) { Deliver(std::move(reports), TheRegistry().alive); }

} // namespace

std::optional<QVariant> CopyValue(const QString& key, PreferencesUser user, PreferencesHost host) {
    Reports reports;
    auto value = File(user, host).Value(key, reports);
    Deliver(std::move(reports));
    return value;
}

void SetValue(const QString& key, const QVariant& value, PreferencesUser user, PreferencesHost host) {
    Reports reports;
    File(user, host).Set(key, value, reports);
    Deliver(std::move(reports));
}

void EditValue(const QString& key, const Edit& edit, PreferencesUser user, PreferencesHost host) {
    Reports reports;
    File(user, host).EditValue(key, edit, reports);
    Deliver(std::move(reports));
}

SyncResult Synchronize(PreferencesUser user, PreferencesHost host) {
    Reports reports;
    const SyncResult result = File(user, host).Synchronize(false, reports);
    Deliver(std::move(reports));
    return result;
}

bool SynchronizeAndWait(PreferencesUser user, PreferencesHost host) {
    Reports reports;
    const SyncResult result = File(user, host).Synchronize(true, reports);
    Deliver(std::move(reports));
    return result == SyncResult::Done;
}

namespace {

// Every scope's file that is in use, under the registry's lock.
QList<DomainFile*> FilesInUse() {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    QList<DomainFile*> files;
    for (auto& [path, file] : r.files)
        if (file) files << file.get();
    return files;
}

} // namespace

bool HasPendingWrites() {
    for (DomainFile* file : FilesInUse())
        if (file->HasPending()) return true;
    return false;
}

bool FlushPending(std::chrono::milliseconds within) {
    const auto deadline = Clock::now() + within;
    bool flushed = true;
    for (DomainFile* file : FilesInUse()) flushed = file->Flush(deadline) && flushed;
    return flushed;
}

QString LastError(PreferencesUser user, PreferencesHost host) { return File(user, host).Error(); }

QString FilePath(PreferencesUser user, PreferencesHost host) {
    const bool allUsers = IsAllUsers(user, host);
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    return PathLocked(r, allUsers);
}

void KeepDamagedCopy(PreferencesUser user, PreferencesHost host, const QString& what) {
    Reports reports;
    File(user, host).KeepDamagedCopy(what, reports);
    Deliver(std::move(reports));
}

void SetUserFolder(const QString& folder) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    r.userFolder = folder;
    r.current[0] = nullptr;
}

void SetSystemFolder(const QString& folder) {
    Registry& r = TheRegistry();
    QMutexLocker locker(&r.mutex);
    r.systemFolder = folder;
    r.current[1] = nullptr;
}

void SetLockWait(std::chrono::milliseconds wait) { TheRegistry().lockWait = wait.count(); }

} // namespace Framework::Preferences
