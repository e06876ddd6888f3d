// Files written whole or not at all, and folders private to their user.

#include <tessaris/wholefile.h>

#include <support/filesizelimit.h>
#include <support/tempdir.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives 0 when the path can't be read, which matches none of the permissions expected below, so a
// missing file fails the comparison.
mode_t Mode(const QString &path)
{
    struct stat info
    { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Drops the bits for the file type and keeps the permissions with the setuid, setgid and
    // sticky bits.
    return info.st_mode & 07777;
}

// Sets the umask for one scope. The mask belongs to the whole process, so the destructor puts the
// old one back for the tests that follow.
class Umask
{
public:
    explicit Umask(mode_t mask)
        : m_old(::umask(mask))
    { }
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(WholeFile, PermissionsOfNewAndReplacedFiles)
{
    // Fixes the result for new files whatever mask the tests were started with: 0666 without 022
    // is 0644.
    const Umask umask(022);
    testsupport::TempDir dir;
    const QString open = dir.filePath(QStringLiteral("open.txt"));
    ASSERT_TRUE(tessaris::writeFileWhole(open, "words"));
    EXPECT_EQ(Mode(open), 0644u); // a new file without permissions: the usual ones
    // 0640 differs from both the default 0644 and the private 0600, so finding it after the next
    // write proves that it was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0640), 0);
    ASSERT_TRUE(tessaris::writeFileWhole(open, "more words"));
    EXPECT_EQ(Mode(open), 0640u); // a replaced one keeps its own
    EXPECT_EQ(testsupport::TempDir::read(open), "more words");

    // Permissions that are passed in win over the 0640 of the file being replaced.
    ASSERT_TRUE(tessaris::writeFileWhole(open, "private words", tessaris::kPrivateFile));
    EXPECT_EQ(Mode(open), 0600u);
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    // Empty contents are a valid write: the file must still be created, with its permissions.
    ASSERT_TRUE(tessaris::writeFileWhole(fresh, QByteArray(), tessaris::kPrivateFile));
    EXPECT_EQ(Mode(fresh), 0600u);
    EXPECT_TRUE(QFileInfo(fresh).isFile());
}

TEST(WholeFile, AWriteThatStopsPartWayKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Sabah b\u00FClteni.quillon"));
    const QByteArray before(3000, 'o');
    ASSERT_TRUE(tessaris::writeFileWhole(path, before));
    tessaris::Result<> written;
    {
        // The 100000 bytes can't fit in 12288, so the write has to stop part way. The inner block
        // ends the limit before the checks, and the result is declared outside to outlive it.
        const testsupport::FileSizeLimit full(12288);
        ASSERT_TRUE(full.set());
        written = tessaris::writeFileWhole(path, QByteArray(100000, 'n'), tessaris::kPrivateFile);
    }
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().startsWith(path + QStringLiteral(": "))) << written.error().toStdString();
    // The ending is the system's text for EFBIG; the path in front tells the user which file it
    // was.
    EXPECT_TRUE(written.error().endsWith(QStringLiteral("File too large"))) << written.error().toStdString();
    EXPECT_EQ(testsupport::TempDir::read(path), before);
    // Hidden files are listed too, so a temporary file left behind by the failed write would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Sabah b\u00FClteni.quillon")}));
}

TEST(WholeFile, AFolderThatCannotTakeTheFileIsNamed)
{
    testsupport::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/a.txt"));
    const auto written = tessaris::writeFileWhole(path, "words");
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().startsWith(path + QStringLiteral(": "))) << written.error().toStdString();
    // The missing parent folder must not be created as a side effect.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(WholeFile, PrivateFolders)
{
    const Umask umask(022);
    testsupport::TempDir dir;
    const QString deep = dir.filePath(QStringLiteral("a/b/c"));
    ASSERT_TRUE(tessaris::makePrivateFolder(deep));
    // The folders on the way must be private as well; a plain mkdir under this umask would give
    // them 0755.
    for (const char *name : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(Mode(dir.filePath(QString::fromLatin1(name))), 0700u) << name;
    // A folder that exists is left as it is.
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0755), 0);
    ASSERT_TRUE(tessaris::makePrivateFolder(deep));
    EXPECT_EQ(Mode(deep), 0755u);

    const auto tightened = tessaris::keepFolderPrivate(deep);
    ASSERT_TRUE(tightened);
    // True means that the permissions had to be changed. The second call below finds 0700 already
    // and gives false.
    EXPECT_TRUE(*tightened);
    EXPECT_EQ(Mode(deep), 0700u);
    EXPECT_EQ(tessaris::keepFolderPrivate(deep), tessaris::Result<bool>(false));
    // A folder that does not exist gives false as well, not an error.
    EXPECT_EQ(tessaris::keepFolderPrivate(dir.filePath(QStringLiteral("none"))),
              tessaris::Result<bool>(false));

    // A file where a folder should go.
    dir.write(QStringLiteral("file"), "x");
    // A regular file stands in the middle of the path, so the folder can't be made and the error
    // must name it.
    const auto made = tessaris::makePrivateFolder(dir.filePath(QStringLiteral("file/sub")));
    ASSERT_FALSE(made);
    EXPECT_TRUE(made.error().contains(QStringLiteral("file"))) << made.error().toStdString();
}

} // namespace
