/*
 * Runs real programs through RunProcess and checks its yes or no answer when it waits for the end,
 * when it only starts the program, and when the time runs out. The helpers true, false, sleep,
 * test and sh come from the system's PATH.
 */
#include <tessaris/process.h>

#include <support/tempdir.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(RunProcess, WaitReportsAProcessThatEndedWell)
{
    // In the last row a shell would split at the semicolon and end with false; test itself sees
    // two equal texts and ends with 0.
    const struct
    {
        const char *what;
        QString program;
        QStringList arguments;
        bool expected;
    } cases[] = {
        {"ends with code 0", "true", {}, true},
        {"ends with code 1", "false", {}, false},
        {"missing program", "/nonexistent/quillon-no-such-program", {}, false},
        {"ends within the time", "sleep", {"0"}, true},
        {"an argument is never run by a shell", "test", {"a;false", "=", "a;false"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunProcess(c.program, c.arguments, 10000, true), c.expected);
    }
}

TEST(RunProcess, WithoutWaitReportsWhetherItStarted)
{
    EXPECT_TRUE(RunProcess("true", {}, 0, false));
    EXPECT_FALSE(RunProcess("/nonexistent/quillon-no-such-program", {}, 0, false));
}

TEST(RunProcess, TimeOutKillsTheProcess)
{
    testsupport::TempDir dir;
    // The script gets this path as $0. Since exec keeps the process id, the id in the file is that
    // of the sleep.
    const QString pidFile = dir.filePath("pid");
    // The shell writes its process id and becomes the sleeping process.
    EXPECT_FALSE(RunProcess("sh", {"-c", "echo $$ > \"$0\"; exec sleep 30", pidFile}, 100, true));
    const QByteArray pid = testsupport::TempDir::read(pidFile).trimmed();
    ASSERT_FALSE(pid.isEmpty());
    // A killed child keeps its /proc entry until it is waited for, so this also demands that it
    // was reaped.
    EXPECT_FALSE(QFileInfo::exists("/proc/" + QString::fromLatin1(pid)));
}
