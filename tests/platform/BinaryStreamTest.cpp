// The binary stream reads plain files only, and never waits on anything else.
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

#include "harness/FifoWatch.h"
#include "platform/files/BinaryStream.h"

namespace {

using Framework::BinaryStream;
using Framework::FolderItem;

TEST(BinaryStreamOpen, RefusesAnythingButAPlainFileAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifoPath = dir.filePath(QStringLiteral("fifo"));
    FifoWatch fifo(fifoPath);
    ASSERT_TRUE(fifo.Made());
    // A folder, a FIFO and a character device all exist, so the refusal cannot come from a missing
    // path.
    for (const QString& path : {dir.path(), fifoPath, QStringLiteral("/dev/null")}) {
        const std::optional<FolderItem> item = FolderItem::FromPath(path);
        ASSERT_TRUE(item) << path.toStdString();
        try {
            BinaryStream::Open(*item);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const Framework::IOException& e) {
            EXPECT_EQ(e.ErrorNumber(), EINVAL) << path.toStdString();
        }
    }
    // An ordinary open of a FIFO for reading blocks until a writer comes, so the exception alone
    // would not show that the refusal came at once.
    EXPECT_FALSE(fifo.Stop()) << "the opening waited for someone to write to the FIFO";
}

} // namespace
