/*
 * Checks that text sealed by a SecretStore can be opened again only with the key file of that
 * store. Each test works in its own temporary folder, and the first seal creates the key file
 * there. Failures come back as results carrying an error text, which has to name the key file
 * concerned.
 */
#include <common/secretstore.h>

#include <support/tempdir.h>

#include <QFile>

#include <gtest/gtest.h>

TEST(SecretStore, SealedTextOpensOnlyWithItsKey)
{
    testsupport::TempDir dir;
    const common::SecretStore store(dir.filePath("key"));
    const auto sealed = store.seal("pässword");
    ASSERT_TRUE(sealed) << sealed.error().toStdString();
    EXPECT_FALSE(sealed->contains("pässword"));
    EXPECT_EQ(store.open(*sealed).value(), "pässword");
    EXPECT_EQ(store.open("").value(), "");

    const common::SecretStore other(dir.filePath("other key"));
    // Gives the second store a key of its own. Without it the next open would fail for a missing
    // key file and not for a wrong key.
    ASSERT_TRUE(other.seal("x"));
    const auto withOtherKey = other.open(*sealed);
    ASSERT_FALSE(withOtherKey);
    EXPECT_TRUE(withOtherKey.error().contains(dir.filePath("other key")));

    // One changed character inside the sealed bytes (not in the padding of the last group).
    QString tampered = *sealed;
    // Picks a character that differs from the present one in either case, so the text really
    // changes.
    tampered[40] = tampered[40] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(store.open(tampered));
    // In turn: no prefix, a prefix with nothing behind it, too few bytes, and characters outside
    // the encoding.
    for (const char *stored : {"pässword", "sb1:", "sb1:AAAA", "sb1:!!!"})
        EXPECT_FALSE(store.open(QString::fromUtf8(stored))) << stored;
}

TEST(SecretStore, ALostOrUnreadableKeyIsAnErrorNamingIt)
{
    testsupport::TempDir dir;
    const QString keyFile = dir.filePath("key");
    const common::SecretStore store(keyFile);
    const QString sealed = store.seal("pässword").value();

    QFile::remove(keyFile);
    // Opening must not create a new key in place of the lost one, as that could never open the old
    // text.
    const auto lost = store.open(sealed);
    ASSERT_FALSE(lost);
    EXPECT_TRUE(lost.error().contains("is missing")) << lost.error().toStdString();
    EXPECT_TRUE(lost.error().contains(keyFile));

    // The file exists again but its five bytes are no usable key.
    dir.write("key", "short");
    const auto damaged = store.open(sealed);
    ASSERT_FALSE(damaged);
    EXPECT_TRUE(damaged.error().contains(keyFile));
}

TEST(SecretStore, KeyFileThatCannotBeMadeIsAnError)
{
    testsupport::TempDir dir;
    // The parent folders do not exist and seal does not create them.
    const common::SecretStore store(dir.filePath("no/such/folder/key"));
    const auto sealed = store.seal("secret");
    ASSERT_FALSE(sealed);
    EXPECT_TRUE(sealed.error().contains("no/such/folder/key"));
}
