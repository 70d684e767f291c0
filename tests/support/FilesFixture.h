#pragma once
// Real files in a temporary folder of their own, with the messages the file
// operations tell the player and write to the log collected.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "harness/MessageCapture.h"
#include "platform/system/SystemLog.h"
#include "support/FolderItemExtension.h"

class FilesFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mRoot.isValid());
        ASSERT_TRUE(QDir(mRoot.path()).mkpath(QStringLiteral("tmp")));
        const QString temporary = Path(QStringLiteral("tmp"));
        FolderItemExtension::SetFileServices({{}, [temporary] { return temporary; }, {}, {}});
        mMessages = std::make_unique<MessageCapture>([this](const ShownMessage& message) {
            EXPECT_TRUE(message.modal) << "a file message waits for the player";
            mNotices << message.Text();
        });
        mLog = std::make_unique<Framework::LogCapture>();
    }

    QString Path(const QString& relative) const { return mRoot.path() + u'/' + relative; }
    Framework::FolderItem Item(const QString& relative) const {
        return *Framework::FolderItem::FromPath(Path(relative));
    }
    std::optional<Framework::FolderItem> Optional(const QString& relative) const { return Item(relative); }

    void MakeFolder(const QString& relative) const { ASSERT_TRUE(QDir(mRoot.path()).mkpath(relative)); }
    void WriteFile(const QString& relative, const QByteArray& bytes) const {
        QFile file(Path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray ReadFile(const QString& relative) const {
        QFile file(Path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    bool Occupied(const QString& relative) const { return QFileInfo(Path(relative)).exists() || QFileInfo(Path(relative)).isSymLink(); }
    // The names in a folder, hidden ones included.
    QStringList Entries(const QString& relative) const {
        return QDir(Path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                              QDir::Name);
    }
    // The line as the system log writes it.
    static QString Logged(const QString& message) { return Framework::SystemLog::Escape(message); }

    QTemporaryDir mRoot;
    // The texts of the messages shown, in order.
    QStringList mNotices;
    std::unique_ptr<MessageCapture> mMessages;
    std::unique_ptr<Framework::LogCapture> mLog;
};
