#include <common/secretstore.h>

#include <support/tempdir.h>

#include <gtest/gtest.h>

TEST(SecretStore, SealedTextOpensOnlyWithItsKey)
{
    testsupport::TempDir dir;
    const common::SecretStore store(dir.filePath("key"));
    const auto sealed = store.seal("pässword");
    ASSERT_TRUE(sealed) << sealed.error().toStdString();
    EXPECT_FALSE(sealed->contains("pässword"));
    EXPECT_EQ(store.open(*sealed), "pässword");

    const common::SecretStore other(dir.filePath("other key"));
    ASSERT_TRUE(other.seal("x"));
    EXPECT_EQ(other.open(*sealed), "");

    // One changed character inside the sealed bytes (not in the padding of the last group).
    QString tampered = *sealed;
    tampered[40] = tampered[40] == 'A' ? 'B' : 'A';
    EXPECT_EQ(store.open(tampered), "");
    for (const char *stored : {"", "pässword", "sb1:", "sb1:AAAA", "sb1:!!!"})
        EXPECT_EQ(store.open(QString::fromUtf8(stored)), "") << stored;
}

TEST(SecretStore, KeyFileThatCannotBeMadeIsAnError)
{
    testsupport::TempDir dir;
    const common::SecretStore store(dir.filePath("no/such/folder/key"));
    const auto sealed = store.seal("secret");
    ASSERT_FALSE(sealed);
    EXPECT_TRUE(sealed.error().contains("no/such/folder/key"));
}
