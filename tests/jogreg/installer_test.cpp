/*
 * Exercises installerText(), which tests the registration, registers if needed and tests again,
 * and runElevated(), which starts a program through pkexec. The sequence runs first with lambdas
 * over local variables, then with the real registration functions on a temporary folder. Shell
 * scripts written by the tests take the place of udevadm and pkexec, and the files they leave
 * behind show what was run.
 */
#include <jogreg/installer.h>

#include <remote/JogContourYardimci.h>
#include <support/tempdir.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// One run of the sequence: registerWorks is the state the register step leaves behind,
// registerRuns how often that step must be called.
struct TextCase
{
    const char *what;
    bool registeredFirst;
    bool registerWorks;
    int registerRuns;
    QString text;
};

// The second test decides the text: in the last row registration runs once, the state stays false
// and the text is FailedText. In the first row registerWorks plays no part, as the step is not
// reached.
const TextCase kTextCases[] = {
    {"already registered: nothing is run", true, true, 0, jogreg::InstalledText},
    {"missing, then registered", false, true, 1, jogreg::InstalledText},
    {"missing and registration fails", false, false, 1, jogreg::FailedText},
};

// setPermissions replaces the whole set, so group and others end up with no access; the owner's
// execute bit lets the scripts be started.
void makeExecutable(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(Installer, TestsRegistersWhenMissingAndTestsAgain)
{
    for (const TextCase &c : kTextCases) {
        SCOPED_TRACE(c.what);
        // Captured by reference in both steps, so the second test sees what the register step
        // left.
        bool registered = c.registeredFirst;
        int runs = 0;
        const jogreg::InstallerSteps steps {[&] { return registered; },
                                            [&] {
                                                ++runs;
                                                registered = c.registerWorks;
                                            }};
        EXPECT_EQ(jogreg::installerText(steps), c.text);
        EXPECT_EQ(runs, c.registerRuns);
    }
}

// The installer's pass over real rule folders and a udevadm stand-in.
TEST(Installer, RegistersOnlyWhatIsNotRegistered)
{
    testsupport::TempDir dir;
    remote::JogRegistrationPlaces places;
    places.rulesFolder = dir.filePath("rules");
    places.programFolder = dir.filePath("program");
    // Appends one line per call, so counting line ends counts the runs.
    places.udevadm = dir.write(
        "udevadm", "#!/bin/sh\necho \"$@\" >> \"" + dir.filePath("udevadm.log").toUtf8() + "\"\n");
    makeExecutable(places.udevadm);
    ASSERT_TRUE(QDir().mkpath(places.rulesFolder));
    dir.write("program/" + remote::JogRuleName, "# rule\n");
    const jogreg::InstallerSteps steps {[&] { return IsContourClientRegistered(places); },
                                        [&] { RegisterContourClients(places); }};
    const QString rule = QDir(places.rulesFolder).filePath(remote::JogRuleName);

    // A link to a file that does not exist must count as not registered and must not block the
    // registration; this pass runs udevadm twice.
    ASSERT_TRUE(QFile::link(dir.filePath("gone.rules"), rule));
    EXPECT_EQ(jogreg::installerText(steps), jogreg::InstalledText);
    EXPECT_EQ(testsupport::TempDir::read(dir.filePath("udevadm.log")).count('\n'), 2);

    // With the old log gone, a log after the next pass would mean that udevadm had been run again.
    QFile::remove(dir.filePath("udevadm.log"));
    EXPECT_EQ(jogreg::installerText(steps), jogreg::InstalledText);
    EXPECT_FALSE(QFile::exists(dir.filePath("udevadm.log")));

    // Without the rules folder the registration has nowhere to put the rule, so the second test
    // fails too.
    QFile::remove(rule);
    ASSERT_TRUE(QDir(places.rulesFolder).removeRecursively());
    EXPECT_EQ(jogreg::installerText(steps), jogreg::FailedText);
}

struct ElevateCase
{
    const char *what;
    QByteArray exitCode;
    bool ran;
};

// 0 is the one code here that counts as success; 126 and 127 come from pkexec itself, 1 from the
// program it ran.
const ElevateCase kElevateCases[] = {
    {"ran as root", "0", true},
    {"authorisation refused", "126", false},
    {"authentication failed", "127", false},
    {"the program failed", "1", false},
};

TEST(Installer, AsksPkexecToRunTheProgramAndReadsItsVerdict)
{
    for (const ElevateCase &c : kElevateCases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        // Records its arguments, prints a line that must not affect the verdict and exits with the
        // row's code. The folder is new for each row, so args cannot be left from an earlier one.
        const QString pkexec
            = dir.write("pkexec",
                        "#!/bin/sh\necho \"$@\" > \"" + dir.filePath("args").toUtf8()
                            + "\"\necho 'report of the elevated run'\nexit " + c.exitCode + "\n");
        makeExecutable(pkexec);
        EXPECT_EQ(jogreg::runElevated(pkexec, "/opt/quillon/QuillonJogReg"), c.ran);
        EXPECT_EQ(testsupport::TempDir::read(dir.filePath("args")), "/opt/quillon/QuillonJogReg\n");
    }
}

TEST(Installer, RunsPkexecOnlyByAbsolutePath)
{
    EXPECT_EQ(jogreg::PkexecPath, "/usr/bin/pkexec");
    // A pkexec first on PATH is never the one run.
    testsupport::TempDir dir;
    // Leaves the file "ran" behind if either call below starts it.
    const QString fake
        = dir.write("pkexec", "#!/bin/sh\ntouch \"" + dir.filePath("ran").toUtf8() + "\"\n");
    makeExecutable(fake);
    const QByteArray savedPath = qgetenv("PATH");
    // The folder goes in front, so a search for the bare name would find this script first.
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + savedPath);
    const bool bare = jogreg::runElevated("pkexec", "/opt/quillon/QuillonJogReg");
    // Here pkexec is absolute but the program is not, which must be refused before anything
    // starts.
    const bool relativeProgram = jogreg::runElevated(fake, "QuillonJogReg");
    // PATH belongs to the whole process, so it is put back before the results are checked.
    qputenv("PATH", savedPath);
    EXPECT_FALSE(bare);
    EXPECT_FALSE(relativeProgram);
    EXPECT_FALSE(QFile::exists(dir.filePath("ran")));
}

TEST(Installer, ReportsFailureWhenPkexecIsMissing)
{
    // The folder is empty: the path is absolute, but there is nothing to start.
    testsupport::TempDir dir;
    EXPECT_FALSE(jogreg::runElevated(dir.filePath("pkexec"), "/opt/quillon/QuillonJogReg"));
}

TEST(Installer, PrintsTheTextWithoutADisplay)
{
    testing::internal::CaptureStdout();
    // The line has to be written by the time the call returns, since the capture ends right after
    // it.
    ShowInstallerMessage(jogreg::FailedText);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Installation is unsuccessful!\n");
}
