#include <common/TAyar.h>

#include <support/tempdir.h>

#include <gtest/gtest.h>

TEST(TAyar, DataFolderHonoursOverride)
{
    testsupport::TempDir dir;
    qputenv("QUILLON_DATA_DIR", dir.path().toUtf8());
    EXPECT_EQ(TAyar::DataFolder().value(), dir.path() + "/");
    qunsetenv("QUILLON_DATA_DIR");
}

TEST(TAyar, DataFolderIsNamedFolderUnderDataRoot)
{
    qunsetenv("QUILLON_DATA_DIR");
    const auto root = TAyar::DataRootFolder();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->endsWith('/'));
    EXPECT_NE(*root, "/");
    EXPECT_EQ(TAyar::DataFolder().value(), *root + "Quillon Studio/");
}

TEST(TAyar, LogFolderIsUnderTheCache)
{
    EXPECT_TRUE(TAyar::LogFolder().endsWith("/Quillon Studio/Logs/"));
}
