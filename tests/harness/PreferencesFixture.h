#pragma once
// Shared set-up for tests of the preferences: fresh folders for both scopes
// and the cipher key. The harness resets all process state between tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app/ProcessState.h"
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

    // A new run of the program: everything held in memory is dropped,
    // unsaved changes included, and the files stay.
    void Restart() {
        Framework::ProcessState::Reset();
        UseFolders();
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

private:
    void UseFolders() {
        Framework::Preferences::SetUserFolder(UserFolder());
        Framework::Preferences::SetSystemFolder(SystemFolder());
        Framework::PreferencesCipher::SetKeyFilePath(mRoot.path() + QStringLiteral("/key/preferences.key"));
    }

    QTemporaryDir mRoot;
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
