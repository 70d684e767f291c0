/*
 * Checks the sealing of short texts such as passwords under a key kept in a file. Encipher makes
 * the key file when there is none, and Decipher gives the text back only for unaltered bytes under
 * the same key. Both answer an empty optional on failure and leave an unusable key file as it is.
 * The key path is shared by the whole process, and the tests change it to reach another key or the
 * default place.
 */
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/storage/PreferencesCipher.h"
#include "platform/system/SystemLog.h"
#include "harness/PreferencesFixture.h"

using namespace Framework;

namespace {

class Cipher : public PreferencesFixture {
protected:
    QString KeyFile() const { return PreferencesCipher::KeyFilePath(); }
};

TEST_F(Cipher, RoundTripsTextsUnderAKeyFileMadeOnFirstUse) {
    LogCapture log;
    // The empty text must come back as a value and not as a failure. The others cover non-ASCII
    // bytes and a long text.
    const QList<QByteArray> texts{"", "p", "proxy-password", QString::fromUtf8("\u00e9t\u00e9 \u6f22").toUtf8(),
                                  QByteArray(5000, 'x')};
    for (const QByteArray& plain : texts) {
        const auto sealed = PreferencesCipher::Encipher(plain);
        ASSERT_TRUE(sealed.has_value());
        if (plain.size() >= 8) { // shorter texts may turn up in random bytes by chance
            EXPECT_FALSE(sealed->contains(plain));
        }
        EXPECT_EQ(PreferencesCipher::Decipher(*sealed), plain);
    }
    // The key is there only because Encipher made it: 32 bytes that the owner alone can read and
    // write.
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(KeyFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    // Making the key on first use is normal and is not logged.
    EXPECT_TRUE(log.Lines().isEmpty());
}

// Equal results would show an onlooker that two stored texts are the same.
TEST_F(Cipher, SealsTheSameTextDifferentlyEachTime) {
    const auto a = PreferencesCipher::Encipher("same");
    const auto b = PreferencesCipher::Encipher("same");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
}

TEST_F(Cipher, RefusesAlteredShortenedOrForeignBytes) {
    const auto sealed = PreferencesCipher::Encipher("secret");
    ASSERT_TRUE(sealed);
    // One bit is flipped at the start, near the front and at the very end, so a change in each of
    // these places must be noticed.
    for (qsizetype at : {qsizetype(0), qsizetype(14), sealed->size() - 1}) {
        QByteArray altered = *sealed;
        // Flipping a bit always gives a different byte, whereas writing a fixed value could by
        // chance leave it as it was.
        altered[at] = static_cast<char>(altered[at] ^ 0x01);
        EXPECT_FALSE(PreferencesCipher::Decipher(altered)) << "byte " << at;
    }
    EXPECT_FALSE(PreferencesCipher::Decipher(sealed->left(27)));
    EXPECT_FALSE(PreferencesCipher::Decipher(QByteArray()));

    // The sealed bytes are intact here; only the key path has changed.
    PreferencesCipher::SetKeyFilePath(Root() + QStringLiteral("/other.key"));
    EXPECT_FALSE(PreferencesCipher::Decipher(*sealed)) << "another key";
}

TEST_F(Cipher, KeepsAnExistingKeyAndNeverReplacesABadOne) {
    const auto sealed = PreferencesCipher::Encipher("kept");
    ASSERT_TRUE(sealed);
    // Deciphering must read the key and not renew it, since a new key would make everything sealed
    // before unreadable.
    const QByteArray key = ReadFile(KeyFile());
    EXPECT_EQ(PreferencesCipher::Decipher(*sealed), QByteArray("kept"));
    EXPECT_EQ(ReadFile(KeyFile()), key);

    // Nine bytes instead of 32. Replacing them would destroy what may be the remains of the user's
    // real key.
    const QByteArray shortKey = "too short";
    WriteFile(KeyFile(), shortKey);
    LogCapture log;
    EXPECT_FALSE(PreferencesCipher::Encipher("x"));
    EXPECT_FALSE(PreferencesCipher::Decipher(*sealed));
    EXPECT_EQ(ReadFile(KeyFile()), shortKey) << "a bad key file is left for the user to look at";
    ASSERT_FALSE(log.Lines().isEmpty());
    // The log names the path, so the user can find the file.
    EXPECT_TRUE(log.Lines()[0].contains(KeyFile()));
}

TEST_F(Cipher, NeverLogsTheKeyOrTheText) {
    LogCapture log;
    const auto sealed = PreferencesCipher::Encipher("hunter2");
    ASSERT_TRUE(sealed);
    const QByteArray key = ReadFile(KeyFile());
    // The real key is still in the file, followed by one byte too many, so a message quoting the
    // content would give it away.
    WriteFile(KeyFile(), key + "!"); // now unusable: every operation logs
    EXPECT_FALSE(PreferencesCipher::Decipher(*sealed));
    ASSERT_FALSE(log.Lines().isEmpty());
    for (const QString& line : log.Lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("hunter2")));
        // Raw key bytes would hardly appear in a text log, so the usual text forms are searched
        // for.
        EXPECT_FALSE(line.toLatin1().contains(key.toHex()));
        EXPECT_FALSE(line.toLatin1().contains(key.toBase64()));
    }
}

TEST_F(Cipher, KeyFileCanBeNamedByTheEnvironment) {
    // An empty path withdraws the explicit one, so the environment decides, and after it the XDG
    // folder.
    PreferencesCipher::SetKeyFilePath(QString());
    const QString fromEnvironment = Root() + QStringLiteral("/env.key");
    qputenv("MERIVANE_PREFERENCES_KEY_FILE", QFile::encodeName(fromEnvironment));
    EXPECT_EQ(PreferencesCipher::KeyFilePath(), fromEnvironment);
    // Enciphering must use the path from the environment too, so the key has to appear there.
    EXPECT_TRUE(PreferencesCipher::Encipher("x"));
    EXPECT_TRUE(QFileInfo::exists(fromEnvironment));
    qunsetenv("MERIVANE_PREFERENCES_KEY_FILE");
    EXPECT_EQ(PreferencesCipher::KeyFilePath(),
              qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/merivane/preferences.key"));
}

} // namespace
