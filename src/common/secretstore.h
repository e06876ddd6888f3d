#pragma once

#include <tessaris/result.h>

#include <QString>

namespace common {

// Keeps a secret (the iNews password) out of the settings file in clear: the stored text is the
// secret sealed with libsodium's secretbox under a random key of this user, which lives in its
// own file (mode 0600) beside the settings. No key is built into the program, so a copied
// settings file without its key file reveals nothing.
class SecretStore
{
public:
    explicit SecretStore(QString keyFile);

    // The stored form of Secret; empty for an empty secret. Creates the key file on first use;
    // an error (naming the key file) when it cannot be made.
    tessaris::Result<QString> seal(const QString &secret) const;
    // The secret back from its stored form; empty when Stored is empty. An error (naming the key
    // file) when the key file is missing or unreadable, or the text was not sealed under it: the
    // secret is lost and must be given again.
    tessaris::Result<QString> open(const QString &stored) const;

private:
    QString m_keyFile;
};

} // namespace common
