/*
 * Checks how the udev rule for the jog devices is installed, using places built on a temporary
 * folder. Each test changes one condition, such as a link in place of the rule, a template others
 * may write or a udevadm that cannot run. It then looks at three things: the value returned, the
 * rule file, and the log of udevadm runs. Writing the rule comes before telling udev, so a call
 * can report failure and still leave the rule installed.
 */
#include <remote/JogContourYardimci.h>

#include "jogregistrationbed.h"

#include <support/tempdir.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class JogRegistration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_places = JogRegistrationBed(m_dir);
        m_template = testsupport::TempDir::read(JOG_RULE_TEMPLATE);
        // A template that could not be read would compare equal to a rule file that could not be
        // read either, so the tests stop here.
        ASSERT_FALSE(m_template.isEmpty());
    }

    // Worked out from m_places on each call, so it follows a test that changes the rules folder.
    QString rule() const { return QDir(m_places.rulesFolder).filePath(remote::JogRuleName); }
    // One line per run, holding its arguments. It is empty as long as udevadm has not run, which
    // is how the tests show that it was left alone.
    QByteArray udevadmRuns() const
    {
        return testsupport::TempDir::read(m_dir.filePath("udevadm.log"));
    }

    testsupport::TempDir m_dir;
    remote::JogRegistrationPlaces m_places;
    QByteArray m_template;
};

// The order matters: udev must load the new rule before the change events are triggered, or
// devices already plugged in would be handled by the old rules.
const QByteArray kReloadAndTrigger
    = "control --reload\n"
      "trigger --action=change --subsystem-match=input --property-match=ID_VENDOR_ID=0b33\n";

} // namespace

TEST_F(JogRegistration, InstallsTheBuiltInRuleAndHasUdevApplyIt)
{
    // The copy beside the programs, for installing by hand, holds the built-in text.
    EXPECT_EQ(remote::jogRuleText(), m_template);
    // Checked beforehand, so that the later true can only come from the installation.
    EXPECT_FALSE(IsContourClientRegistered(m_places));
    EXPECT_TRUE(RegisterContourClients(m_places));
    EXPECT_TRUE(IsContourClientRegistered(m_places));
    EXPECT_EQ(testsupport::TempDir::read(rule()), m_template);
    struct stat st
    { };
    ASSERT_EQ(::stat(QFile::encodeName(rule()).constData(), &st), 0);
    // The mask keeps the permission bits and the set-id and sticky bits, so the mode must be
    // exactly 0644: all may read, only the owner may write.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(udevadmRuns(), kReloadAndTrigger);
    // Hidden files are listed too, since a temporary file may have a name that begins with a dot.
    EXPECT_EQ(QDir(m_places.rulesFolder).entryList(QDir::Files | QDir::Hidden),
              QStringList(remote::JogRuleName)); // no temporary file left behind
}

TEST_F(JogRegistration, ReplacesADanglingRuleInsteadOfFollowingIt)
{
    // The target's folder does not exist, so the link dangles. Writing through it would fail or
    // put the rule elsewhere; the link itself has to give way to a regular file.
    const QString nowhere = m_dir.filePath("nowhere/target.rules");
    ASSERT_TRUE(QFile::link(nowhere, rule()));
    EXPECT_FALSE(IsContourClientRegistered(m_places));
    EXPECT_TRUE(RegisterContourClients(m_places));
    EXPECT_TRUE(IsContourClientRegistered(m_places));
    EXPECT_FALSE(QFileInfo(rule()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(udevadmRuns(), kReloadAndTrigger);
}

TEST_F(JogRegistration, NeverReadsTheProgramFolderCopy)
{
    // Whatever lies in the program folder, the built-in text is installed.
    const QString copy = QDir(m_places.programFolder).filePath(remote::JogRuleName);
    // Differs from the built-in text, so the comparison below would fail if this file were used.
    m_dir.write("program/" + remote::JogRuleName, "RUN+=\"/tmp/owned\"\n");
    EXPECT_TRUE(RegisterContourClients(m_places));
    EXPECT_EQ(testsupport::TempDir::read(rule()), m_template);

    ASSERT_TRUE(QFile::remove(copy));
    // Without this the rule from the first half would still be there and would satisfy the last
    // check, even if the second call wrote nothing.
    ASSERT_TRUE(QFile::remove(rule()));
    m_places.programFolder = m_dir.filePath("no such folder");
    EXPECT_TRUE(GetContourInstallPath(m_places).isEmpty());
    EXPECT_TRUE(RegisterContourClients(m_places));
    EXPECT_EQ(testsupport::TempDir::read(rule()), m_template);
}

// A template copied into the rules folder must be one only root can have written.
TEST_F(JogRegistration, RefusesATemplateOthersCouldHaveWritten)
{
    const QString plain = m_dir.write("templates/plain.rules", m_template);
    // The modes are set by chmod, so that the umask of the test run has no influence on them.
    ASSERT_EQ(::chmod(QFile::encodeName(plain).constData(), 0644), 0);
    const QString groupWritable = m_dir.write("templates/group.rules", m_template);
    ASSERT_EQ(::chmod(QFile::encodeName(groupWritable).constData(), 0664), 0);
    const QString otherWritable = m_dir.write("templates/other.rules", m_template);
    ASSERT_EQ(::chmod(QFile::encodeName(otherWritable).constData(), 0646), 0);
    const QString link = m_dir.filePath("templates/link.rules");
    ASSERT_TRUE(QFile::link(plain, link));
    const QString folder = m_dir.filePath("templates");

    // The link is refused although it leads to the plain file, and the folder because it is no
    // regular file. The checks for a missing rule hold only while nothing has been installed, so
    // the accepted file comes after this loop.
    for (const QString &refused : {groupWritable, otherWritable, link, folder}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_FALSE(RegisterComServer(refused, m_places));
        EXPECT_FALSE(IsContourClientRegistered(m_places));
        EXPECT_TRUE(udevadmRuns().isEmpty());
    }
    // A regular file of root that nobody else may write is installed (only root owns one).
    EXPECT_EQ(RegisterComServer(plain, m_places), ::geteuid() == 0);
    if (::geteuid() == 0) {
        EXPECT_EQ(testsupport::TempDir::read(rule()), m_template);
    }
}

TEST_F(JogRegistration, RunsUdevadmOnlyByAbsolutePath)
{
    EXPECT_TRUE(QDir::isAbsolutePath(remote::JogRegistrationPlaces().udevadm));

    // A udevadm first on PATH is never the one run.
    const QString fakeFolder = QFileInfo(m_places.udevadm).absolutePath();
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(fakeFolder) + ':' + savedPath);
    m_places.udevadm = QStringLiteral("udevadm");
    const bool registered = RegisterContourClients(m_places);
    // Put back before the checks, so that a failing one cannot leave the changed PATH to later
    // tests.
    qputenv("PATH", savedPath);
    EXPECT_FALSE(registered);
    EXPECT_TRUE(udevadmRuns().isEmpty());
    EXPECT_TRUE(
        IsContourClientRegistered(m_places)); // udev reads it at the latest on its next start
}

TEST_F(JogRegistration, GivesTheProgramFolderWithATrailingSlash)
{
    // The slash lets a file name be appended directly.
    EXPECT_EQ(GetContourInstallPath(m_places), m_places.programFolder + '/');
}

TEST_F(JogRegistration, FailsWhenTheRulesFolderCannotTakeTheRule)
{
    // The folder is not created on demand. As no rule was written, udev must not be told to reload
    // either.
    m_places.rulesFolder = m_dir.filePath("missing/rules.d");
    EXPECT_FALSE(RegisterContourClients(m_places));
    EXPECT_FALSE(IsContourClientRegistered(m_places));
    EXPECT_TRUE(udevadmRuns().isEmpty());
}

TEST_F(JogRegistration, KeepsTheRuleButReportsFailureWhenUdevadmCannotRun)
{
    m_places.udevadm = m_dir.filePath("bin/no-udevadm");
    // False here means that udev was not told, not that the rule is missing.
    EXPECT_FALSE(RegisterContourClients(m_places));
    EXPECT_TRUE(
        IsContourClientRegistered(m_places)); // udev reads it at the latest on the next start
}

TEST_F(JogRegistration, StopsWaitingForAUdevadmThatHangs)
{
    // With exec the shell becomes sleep itself, so there is a single process and no child behind
    // it. It would run for 60 seconds; the limit below is 200 ms.
    m_dir.write("bin/udevadm", "#!/bin/sh\nexec sleep 60\n");
    m_places.timeoutMs = 200;
    EXPECT_FALSE(RegisterContourClients(m_places));
}
