#pragma once
// Shared set-up for tests of the preferences: fresh folders for both scopes
// and the cipher key, and a record of what the player was told. The harness
// resets all process state between tests.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app/ProcessState.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/storage/PreferencesCipher.h"
#include "platform/storage/PreferencesDomain.h"
#include "platform/storage/PreferencesFormat.h"

class PreferencesFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mRoot.isValid());
        // Readable by others, so a test can look at it as an ordinary user.
        chmod(QFile::encodeName(mRoot.path()).constData(), 0755);
        UseFolders();
    }
    // The record of notices goes with the fixture.
    void TearDown() override { Framework::PlayerNotice::SetHandler(nullptr); }

    // A new run of the program: everything held in memory is dropped,
    // unsaved changes included, and the files stay. Notices start afresh.
    void Restart() {
        Framework::ProcessState::Reset();
        mNotices.clear();
        UseFolders();
    }

    // What the player was told, oldest first.
    const QStringList& Notices() const { return mNotices; }
    static QString Headline(const QString& notice) { return notice.section(QStringLiteral("\n\n"), 0, 0); }

    // Handles events until the condition holds; false if it never does
    // within a generous bound (work handed to a background thread ends far
    // sooner).
    template <typename Condition> static bool WaitUntil(Condition condition) {
        QDeadlineTimer deadline(30'000);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return true;
    }

    QString Root() const { return mRoot.path(); }
    QString UserFolder() const { return mRoot.path() + QStringLiteral("/user"); }
    QString SystemFolder() const { return mRoot.path() + QStringLiteral("/system"); }
    static QString UserFile() {
        return Framework::Preferences::FilePath(Framework::PreferencesUser::Current, Framework::PreferencesHost::Any);
    }
    static QString SystemFile() {
        return Framework::Preferences::FilePath(Framework::PreferencesUser::Any, Framework::PreferencesHost::Current);
    }

    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The files of a folder whose names start with the given text.
    static QStringList FilesStartingWith(const QString& folder, const QString& start) {
        return QDir(folder).entryList({start + u'*'}, QDir::Files | QDir::Hidden);
    }

    // Both scopes' folders and the cipher key in the root, as Root() holds them.
    static void UseSettingsIn(const QString& root) {
        Framework::Preferences::SetUserFolder(root + QStringLiteral("/user"));
        Framework::Preferences::SetSystemFolder(root + QStringLiteral("/system"));
        Framework::PreferencesCipher::SetKeyFilePath(root + QStringLiteral("/key/preferences.key"));
    }

private:
    void UseFolders() {
        UseSettingsIn(mRoot.path());
        Framework::PlayerNotice::SetHandler([this](const QString& message) { mNotices << message; });
    }

    QTemporaryDir mRoot;
    QStringList mNotices;
};

// Another writer in the middle of its write: holds the lock of a settings
// file (an open file description of its own, so the store's attempts
// conflict with it as with another process's).
class HeldLock {
public:
    explicit HeldLock(const QString& settingsFile) {
        QDir().mkpath(QFileInfo(settingsFile).absolutePath());
        mFd = ::open(QFile::encodeName(settingsFile + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                     0600);
        mHeld = mFd >= 0 && ::flock(mFd, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool Held() const { return mHeld; }
    void Release() {
        if (mFd >= 0) ::close(mFd);
        mFd = -1;
        mHeld = false;
    }

private:
    int mFd = -1;
    bool mHeld = false;
};

// Makes file access act as an ordinary user for its lifetime, even when the
// tests run as root (which otherwise ignores file permissions).
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : mWasRoot(geteuid() == 0) {
        if (mWasRoot) setfsuid(65534);
    }
    ~AsOrdinaryUser() {
        if (mWasRoot) setfsuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool mWasRoot;
};
