// The studio program itself, started as real processes.

#include "studiotestbed.h"

#include <support/processes.h>
#include <support/tempdir.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr int kWaitMs = 60000;

class StudioProcessTest : public ::testing::Test
{
protected:
    StudioProcessTest()
    {
        dir.write(QStringLiteral("data/QN Studio Settings.ini"),
                  "[Prompt]\r\nLogging=1\r\n[Editor]\r\nAutoLoadLastScript=1\r\n");
        env = testsupport::programEnvironment(QStringLiteral("offscreen"),
                                              dir.filePath(QStringLiteral("data")),
                                              dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QUILLON_STUDIO_CHANNEL"),
                   testsupport::uniqueName("QuillonStudioTest_"));
        env.insert(QStringLiteral("QUILLON_ENGINE_INSTANCE"),
                   testsupport::uniqueName("QuillonEngineTest_"));
    }

    void Start(QProcess &studio, const QStringList &arguments = {})
    {
        studio.setProcessEnvironment(env);
        studio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        studio.start(QStringLiteral(STUDIO_PROGRAM), arguments);
        ASSERT_TRUE(studio.waitForStarted(kWaitMs));
    }

    QString Log() const { return studiotest::ReadLogs(dir.filePath(QStringLiteral("cache"))); }

    testsupport::TempDir dir;
    QProcessEnvironment env;
};

} // namespace

TEST_F(StudioProcessTest, ASecondStudioHandsItsFileToTheFirstAndEnds)
{
    QProcess first;
    Start(first);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Log().contains(QLatin1String("Studio Ready")); }, kWaitMs));

    const QString document = dir.write(
        QStringLiteral("Belgeler/Haber b\u00FClteni \u00C7ar\u015Famba \u65E5\u672C.quillon"),
        "<h1 id=\"abcdefabcdef\">Ba\xC5\x9Fl\xC4\xB1k</h1><p>Handed over words</p>");
    QProcess second;
    Start(second, {document});
    ASSERT_TRUE(second.waitForFinished(kWaitMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Without a file the second one only brings the first forward.
    QProcess third;
    Start(third);
    ASSERT_TRUE(third.waitForFinished(kWaitMs));
    EXPECT_EQ(third.exitCode(), 0);

    first.terminate(); // closes the window as the user would
    ASSERT_TRUE(first.waitForFinished(kWaitMs));
    EXPECT_EQ(first.exitCode(), 0);

    // The first studio had the document open when it closed.
    const QByteArray settings
        = testsupport::TempDir::read(dir.filePath(QStringLiteral("data/QN Studio Settings.ini")));
    EXPECT_TRUE(settings.contains("AutoLoadLastScriptFile=" + document.toUtf8()))
        << settings.toStdString();
    const QByteArray last
        = testsupport::TempDir::read(dir.filePath(QStringLiteral("data/Editor/LastText.dat")));
    EXPECT_TRUE(last.contains("Handed over words")) << last.toStdString();
    const QString log = Log();
    EXPECT_EQ(log.count(QLatin1String("Studio Create\r\n")), 1); // the others made no window
    EXPECT_LT(log.indexOf(QLatin1String("Studio Close\r\n")),
              log.indexOf(QLatin1String("Studio Destroyed")));
}

// Closed by a termination signal, nobody is at the window: a last script the disk cannot take
// is said on stderr and in the log, the exit code is not 0, and the earlier one stays.
TEST_F(StudioProcessTest, ALastScriptNotWrittenAtAnUnattendedCloseIsNeverSilent)
{
    const QByteArray earlier = "<h1 id=\"abcdefabcdef\">One</h1><p>Earlier words</p>";
    dir.write(QStringLiteral("data/Editor/LastText.dat"), earlier);
    dir.write(QStringLiteral("data/Editor/LastStyle.dat"), "p { color:#000000; }");
    QByteArray words;
    for (int i = 0; i < 12000; ++i)
        words += QByteArray::number(i * 7919 % 100003) + ' ';
    const QString document = dir.write(QStringLiteral("docs/Big.quillon"),
                                       "\xEF\xBB\xBF<html><p>" + words + "</p></html>");

    QProcess studio;
    studio.setProcessEnvironment(env);
    // A disk that takes small files only: the settings and the log fit, the script does not.
    studio.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small {65536, 65536};
        setrlimit(RLIMIT_FSIZE, &small);
    });
    studio.start(QStringLiteral(STUDIO_PROGRAM), {document});
    ASSERT_TRUE(studio.waitForStarted(kWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Log().contains(QLatin1String("Studio Ready")); }, kWaitMs));
    studio.terminate();
    ASSERT_TRUE(studio.waitForFinished(kWaitMs));
    EXPECT_EQ(studio.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(studio.exitCode(), 1);
    const QString path = dir.filePath(QStringLiteral("data/Editor/LastText.dat"));
    const QString said = QString::fromUtf8(studio.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("QuillonStudio: Studio Close: Last Script Save "
                                             "failed: ")
                              + path + QStringLiteral(": File too large")))
        << said.toStdString();
    EXPECT_EQ(testsupport::TempDir::read(path), earlier);
    EXPECT_TRUE(Log().contains(path + QStringLiteral(": File too large")));
}

TEST_F(StudioProcessTest, TheDataFolderAndWhatItHoldsArePrivateToTheUser)
{
    const auto mode = [](const QString &path) {
        struct stat info
        { };
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    };
    // Every folder 0700 and every file 0600 below Folder, and Folder itself; the paths seen.
    const auto expectPrivate = [&mode](const QString &folder) {
        EXPECT_EQ(mode(folder), 0700u) << folder.toStdString();
        QStringList seen;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            seen << QDir(folder).relativeFilePath(path);
            EXPECT_EQ(mode(path), it.fileInfo().isDir() ? 0700u : 0600u) << path.toStdString();
        }
        seen.sort();
        return seen;
    };
    // Runs a studio until a second one, started once Started holds, has handed over to it.
    const auto run = [](QProcessEnvironment environment, const std::function<bool()> &started) {
        QProcess studio;
        studio.setProcessEnvironment(environment);
        studio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        studio.setChildProcessModifier([] { ::umask(022); }); // as most desktops set it
        studio.start(QStringLiteral(STUDIO_PROGRAM), {});
        ASSERT_TRUE(studio.waitForStarted(kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor(started, kWaitMs));
        // Without settings the log is off: a second studio, which ends once the first has taken
        // its hand-over, tells that the first one runs its window.
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(STUDIO_PROGRAM), {});
        ASSERT_TRUE(second.waitForFinished(kWaitMs));
        ASSERT_EQ(studio.state(), QProcess::Running);
        studio.terminate();
        ASSERT_TRUE(studio.waitForFinished(kWaitMs));
        EXPECT_EQ(studio.exitCode(), 0);
    };

    // A fresh start: the data folder does not exist yet.
    QProcessEnvironment fresh = env;
    const QString freshFolder = dir.filePath(QStringLiteral("fresh/Quillon Studio"));
    fresh.insert(QStringLiteral("QUILLON_DATA_DIR"), freshFolder);
    run(fresh, [&freshFolder] { return QFileInfo::exists(freshFolder); });
    EXPECT_EQ(expectPrivate(freshFolder),
              QStringList({"Editor", "Editor/MosState", "QN Global Settings.ini",
                           "QN Studio Settings.ini", "QN User Settings.ini"}));

    // A data folder others may enter, with the last script kept: closed to them, and logged.
    const QString folder = dir.filePath(QStringLiteral("data"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    run(env, [this] { return Log().contains(QLatin1String("Studio Create\r\n")); });
    EXPECT_EQ(
        expectPrivate(folder),
        QStringList({"Editor", "Editor/LastStyle.dat", "Editor/LastText.dat", "Editor/MosState",
                     "QN Global Settings.ini", "QN Studio Settings.ini", "QN User Settings.ini"}));
    EXPECT_TRUE(Log().contains(QStringLiteral("The data folder %1/ was open to other users; it is "
                                              "now private to its user.")
                                   .arg(folder)))
        << Log().toStdString();
}
