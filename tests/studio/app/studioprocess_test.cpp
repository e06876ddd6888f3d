// The studio program itself, started as real processes.

#include "studiotestbed.h"

#include <support/processes.h>
#include <support/tempdir.h>

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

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
        QTest::qWaitFor([&] { return Log().contains(QLatin1String("Studio Show")); }, kWaitMs));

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
