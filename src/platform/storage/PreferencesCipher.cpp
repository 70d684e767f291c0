/*
 * Enciphers and deciphers byte arrays with ChaCha20-Poly1305 under a key kept in a file of its
 * own. Both directions load the key afresh through LoadKey, which creates the file on first use
 * and copes with another process creating it at the same moment. A sealed value is the nonce, then
 * the ciphertext, then the tag, so it needs nothing but the key to be opened. One mutex covers the
 * choice of path and the reading or creating of the key; the cipher work runs outside it. Failures
 * come back as nullopt.
 */
#include "PreferencesCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nettle/chacha-poly1305.h>
#include <nettle/memops.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app/ProcessState.h"
#include "platform/system/Random.h"
#include "platform/system/SystemLog.h"

namespace Framework::PreferencesCipher {
namespace {

constexpr int kKeySize = CHACHA_POLY1305_KEY_SIZE;
constexpr int kNonceSize = CHACHA_POLY1305_NONCE_SIZE;
constexpr int kTagSize = CHACHA_POLY1305_DIGEST_SIZE;

// Guards the key file: the report thread may read enciphered settings too.
QMutex gMutex;

struct CipherState {
    QString keyFilePath;
};

// Use only with gMutex held. Empty means that no override is set.
QString& KeyFileOverride() { return ProcessState::Get<CipherState>().keyFilePath; }

// Wipes what it holds when it goes, so key bytes do not linger in freed memory.
class SecretBytes {
public:
    explicit SecretBytes(int size = 0) : mBytes(size, '\0') {}
    ~SecretBytes() { Wipe(); }
    // Not copyable, so a second, unwiped copy of the key cannot arise by accident.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    QByteArray& Bytes() { return mBytes; }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(mBytes.constData()); }
    void Wipe() {
        // Volatile, because plain writes to memory about to be freed could be optimised away.
        volatile char* p = mBytes.data();
        for (qsizetype i = 0; i < mBytes.size(); ++i) p[i] = 0;
    }

private:
    QByteArray mBytes;
};

bool RandomBytes(char* out, size_t size) { return SystemRandomBytes(reinterpret_cast<unsigned char*>(out), size); }

// The caller must hold gMutex. LoadKey calls this rather than KeyFilePath, which would lock the
// same non-recursive mutex again and hang. An override wins over the environment variable, and an
// empty variable counts as unset.
QString PathLocked() {
    if (!KeyFileOverride().isEmpty()) return KeyFileOverride();
    if (const char* fromEnvironment = std::getenv("MERIVANE_PREFERENCES_KEY_FILE"); fromEnvironment && *fromEnvironment)
        return QString::fromLocal8Bit(fromEnvironment);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/merivane/preferences.key");
}

void LogKeyProblem(const QString& path, const QString& what) {
    SystemLog::Write(QStringLiteral("The preferences key file %1 %2; enciphered settings cannot be used.").arg(path, what));
}

// Succeeds only if the file holds exactly one key: with 32 bytes, a shorter file stops early and a
// longer one fills all 33 bytes of the buffer, and both are refused. The loop allows for short
// reads and for interruption by a signal.
bool ReadKey(int fd, SecretBytes& key) {
    // One byte more than a key, to notice a file that is too long.
    SecretBytes buffer(kKeySize + 1);
    ssize_t total = 0;
    while (total < buffer.Bytes().size()) {
        const ssize_t n = read(fd, buffer.Bytes().data() + total, buffer.Bytes().size() - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += n;
    }
    if (total != kKeySize) return false;
    std::memcpy(key.Bytes().data(), buffer.Bytes().constData(), kKeySize);
    return true;
}

// Publishes a new key atomically: written in full to a private temporary
// file, then linked to its name, which fails if another process got there
// first (its key is then the one to use).
bool CreateKey(const QString& path, SecretBytes& key, bool& lostRace) {
    lostRace = false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return false;
    if (!RandomBytes(key.Bytes().data(), kKeySize)) return false;
    // mkstemp writes the chosen name over the six X's, so this must be a modifiable buffer. Being
    // in the same folder as the final name keeps both on one file system, which link requires.
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".XXXXXX"));
    const int fd = mkstemp(temporary.data()); // mode 0600
    if (fd < 0) return false;
    // A short write counts as failure. The data is synced before the name is linked, so the final
    // name should not come to refer to an incomplete key.
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && write(fd, key.Bytes().constData(), kKeySize) == kKeySize &&
              fsync(fd) == 0;
    // close stands first so that it runs even after an earlier failure.
    ok = close(fd) == 0 && ok;
    // link refuses an existing name, where rename would replace it and make values sealed under
    // the other process's key unreadable.
    if (ok && link(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        lostRace = errno == EEXIST;
        ok = false;
    }
    // Runs on success too: the key file keeps its own link, and only the temporary name goes.
    unlink(temporary.constData());
    return ok;
}

bool LoadKey(SecretBytes& key) {
    QMutexLocker locker(&gMutex);
    const QString path = PathLocked();
    const QByteArray native = QFile::encodeName(path);
    // The second round serves one case: the file was missing, another process created it first,
    // and its key is now read in place of ours.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // With O_NOFOLLOW a symbolic link as the last part of the path is an error, not a missing
        // file, so it is logged and no key is created.
        const int fd = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            const bool ok = ReadKey(fd, key);
            close(fd);
            // A file of the wrong size is left as it is; replacing it would be irreversible for
            // values sealed under its key.
            if (!ok) LogKeyProblem(path, QStringLiteral("does not hold a key of %1 bytes").arg(kKeySize));
            return ok;
        }
        if (errno != ENOENT) {
            LogKeyProblem(path, QStringLiteral("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        bool lostRace = false;
        if (CreateKey(path, key, lostRace)) return true;
        if (!lostRace) {
            LogKeyProblem(path, QStringLiteral("cannot be created"));
            return false;
        }
    }
    return false;
}

} // namespace

QString KeyFilePath() {
    QMutexLocker locker(&gMutex);
    return PathLocked();
}

// Takes effect at the next Encipher or Decipher, as no key is cached. An empty path returns to the
// environment variable or the default location.
void SetKeyFilePath(const QString& path) {
    QMutexLocker locker(&gMutex);
    KeyFileOverride() = path;
}

std::optional<QByteArray> Encipher(const QByteArray& plain) {
    SecretBytes key(kKeySize);
    if (!LoadKey(key)) return std::nullopt;
    // With a 12-byte nonce and a 16-byte tag, 10 bytes of text become 38.
    QByteArray sealed(kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<uint8_t*>(sealed.data());
    // A fresh nonce for each call: using one twice under the same key would expose how the two
    // texts relate and undermine the tag.
    if (!RandomBytes(sealed.data(), kNonceSize)) return std::nullopt;
    chacha_poly1305_ctx context;
    chacha_poly1305_set_key(&context, key.Data());
    chacha_poly1305_set_nonce(&context, out);
    chacha_poly1305_encrypt(&context, plain.size(), out + kNonceSize, reinterpret_cast<const uint8_t*>(plain.constData()));
    // The tag covers what was enciphered, so it can be taken only after the encryption. No extra
    // data is authenticated.
    chacha_poly1305_digest(&context, kTagSize, out + kNonceSize + plain.size());
    std::memset(&context, 0, sizeof context);
    return sealed;
}

std::optional<QByteArray> Decipher(const QByteArray& sealed) {
    // Exactly nonce plus tag is allowed: it is a sealed empty text and gives an empty array, which
    // differs from nullopt.
    if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
    SecretBytes key(kKeySize);
    if (!LoadKey(key)) return std::nullopt;
    const auto* in = reinterpret_cast<const uint8_t*>(sealed.constData());
    const qsizetype length = sealed.size() - kNonceSize - kTagSize;
    QByteArray plain(length, '\0');
    chacha_poly1305_ctx context;
    chacha_poly1305_set_key(&context, key.Data());
    chacha_poly1305_set_nonce(&context, in);
    chacha_poly1305_decrypt(&context, length, reinterpret_cast<uint8_t*>(plain.data()), in + kNonceSize);
    uint8_t tag[kTagSize];
    chacha_poly1305_digest(&context, kTagSize, tag);
    std::memset(&context, 0, sizeof context);
    // The text is deciphered before the tag can be checked, so it is wiped and withheld on a
    // mismatch, which means altered data or a different key. memeql_sec takes the same time
    // wherever the bytes differ.
    if (!memeql_sec(tag, in + kNonceSize + length, kTagSize)) {
        plain.fill('\0');
        return std::nullopt;
    }
    return plain;
}

} // namespace Framework::PreferencesCipher
