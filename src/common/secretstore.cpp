/*
 * Seals a short text under a key kept in a file and opens it again with libsodium's secretbox.
 * Sealing reads the key, makes one when none is usable, and returns the prefix and the base64
 * text; opening takes these apart in the same order. Only sealing writes the key file: opening
 * without a usable key is an error, because a new key could not open the old text. Nothing but the
 * path is kept between calls, so the key is read from disk each time.
 */
#include "secretstore.h"

#include <tessaris/wholefile.h>

#include <QByteArray>
#include <QFile>

#include <sodium.h>

namespace common {

namespace {

// Marks the stored form and its layout: base64 of nonce followed by the sealed bytes.
const QString kPrefix = QStringLiteral("sb1:");

// sodium_init() gives 0 on the first start, 1 when already started and -1 on failure. The static
// runs it once, and a failure also stays for the life of the process.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The key, or why there is none.
tessaris::Result<QByteArray> loadKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tessaris::failure(
            file.exists()
                ? QStringLiteral("The key file %1 cannot be read: %2").arg(path, file.errorString())
                : QStringLiteral("The key file %1 is missing.").arg(path));
    // One byte more than a key is asked for, so a file that is too long shows as 33 bytes and is
    // refused instead of being cut to its first 32.
    const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES)
        return tessaris::failure(QStringLiteral("The key file %1 is damaged.").arg(path));
    return key;
}

// Folds every failure into an empty array, so seal() goes on to create a key whether the old one
// is missing, unreadable or of the wrong length.
QByteArray readKey(const QString &path)
{
    return loadKey(path).value_or(QByteArray());
}

// A new random key, written whole to a file that is private from its creation on; it replaces an
// unusable old key, and what that sealed is lost with it.
tessaris::Result<QByteArray> createKey(const QString &path)
{
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    if (const auto written = tessaris::writeFileWhole(path, key, tessaris::kPrivateFile); !written)
        return tessaris::failure(
            QStringLiteral("Cannot write the key file %1").arg(written.error()));
    return key;
}

} // namespace

SecretStore::SecretStore(QString keyFile)
    : m_keyFile(std::move(keyFile))
{ }

tessaris::Result<QString> SecretStore::seal(const QString &secret) const
{
    if (secret.isEmpty())
        return QString();
    if (!sodiumReady())
        return tessaris::failure(QStringLiteral("The encryption library cannot start."));
    QByteArray key = readKey(m_keyFile);
    if (key.isEmpty()) {
        auto created = createKey(m_keyFile);
        if (!created)
            return tessaris::failure(created.error());
        key = *created;
    }
    const QByteArray plain = secret.toUtf8();
    // The nonce takes 24 bytes and the authentication tag 16: a secret of 8 bytes makes 48 bytes,
    // or 64 base64 characters after the prefix.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A nonce must not repeat under one key, so each call draws a new one; the same secret
    // therefore gives a different stored text every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

tessaris::Result<QString> SecretStore::open(const QString &stored) const
{
    if (stored.isEmpty())
        return QString();
    if (!sodiumReady())
        return tessaris::failure(QStringLiteral("The encryption library cannot start."));
    const auto notSealedHere = [this] {
        return tessaris::failure(
            QStringLiteral("The stored text was not sealed with the key file %1.").arg(m_keyFile));
    };
    if (!stored.startsWith(kPrefix))
        return notSealedHere();
    // This decoding skips characters outside the base64 alphabet instead of failing, so damage
    // shows only in the length check or in the tag.
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Keeps the size of the plain buffer from going negative: 30 decoded bytes would give -10.
    if (sealed.size() < overhead)
        return notSealedHere();
    auto key = loadKey(m_keyFile);
    if (!key)
        return tessaris::failure(key.error());
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const int failed = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        quint64(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
        reinterpret_cast<const unsigned char *>(key->constData()));
    // Wiped before the result is looked at, so the failure path clears this buffer too.
    sodium_memzero(key->data(), size_t(key->size()));
    if (failed)
        return notSealedHere();
    return QString::fromUtf8(plain);
}

} // namespace common
