#pragma once
// Enciphering of preference values. The key is never part of the program: it
// is a random 32-byte key kept in a file of its own in the user's
// configuration folder, made on first use with mode 0600. Values are sealed
// with ChaCha20-Poly1305 (nettle) under a fresh random nonce, so a value that
// was altered, or sealed under another key, is refused instead of deciphered
// into garbage. Neither the key nor any deciphered text is ever logged.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Framework::PreferencesCipher {

// The key file: the path given to SetKeyFilePath, else the environment
// variable MERIVANE_PREFERENCES_KEY_FILE, else
// <XDG config home>/merivane/preferences.key.
QString KeyFilePath();
// An empty text restores the default.
void SetKeyFilePath(const QString& path);

// Nothing when no key can be read or made (the reason is logged).
std::optional<QByteArray> Encipher(const QByteArray& plain);
// Nothing when the bytes were not sealed under this key, were altered, or no
// key is available.
std::optional<QByteArray> Decipher(const QByteArray& sealed);

} // namespace Framework::PreferencesCipher
