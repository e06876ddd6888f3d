#include <remote/regcontour.h>

#include "jogregistrationbed.h"

#include <support/tempdir.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class RegContour : public ::testing::Test
{
protected:
    // The fixture is built anew for each test, so the rules folder and the udevadm log start out
    // empty.
    void SetUp() override { m_places = JogRegistrationBed(m_dir); }

    std::optional<int> run(const QStringList &arguments)
    {
        return ProcessCommandLineOptions(
            arguments, [this](const QString &text) { m_shown.append(text); }, m_places);
    }

    testsupport::TempDir m_dir;
    remote::JogRegistrationPlaces m_places;
    QStringList m_shown;
};

struct OptionCase
{
    QStringList arguments;
    bool acts;
};

// A single dash or slash or none is accepted in any letter case, a double dash is not. The last
// row shows that the option need not come first and that empty or bare "-" arguments before it are
// passed over.
const OptionCase kOptionCases[] = {
    {{"regcontour"}, true},
    {{"REGCONTOUR"}, true},
    {{"-regcontour"}, true},
    {{"/RegContour"}, true},
    {{"--regcontour"}, false},
    {{"regcontourx"}, false},
    {{}, false},
    {{"", "-", "somefile.txt", "regcontour"}, true},
};

} // namespace

TEST_F(RegContour, RecognisesTheOptionInItsSpellings)
{
    for (const OptionCase &c : kOptionCases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        m_shown.clear();
        // No value means that the option was not among the arguments; then nothing may be shown
        // either.
        const auto exitCode = run(c.arguments);
        EXPECT_EQ(exitCode.has_value(), c.acts);
        if (c.acts) {
            EXPECT_EQ(*exitCode, 0);
            EXPECT_EQ(m_shown, QStringList("Contour Device Support installed successfully."));
        } else {
            EXPECT_TRUE(m_shown.isEmpty());
        }
    }
}

TEST_F(RegContour, RegistersAgainWhenAlreadyRegistered)
{
    ASSERT_TRUE(run({"regcontour"}));
    ASSERT_TRUE(run({"regcontour"}));
    EXPECT_EQ(testsupport::TempDir::read(m_dir.filePath("udevadm.log")).count("control --reload"),
              2);
}

TEST_F(RegContour, ReportsAFailureAndEndsWithOne)
{
    // The folder is not created on demand: a missing one counts as a failed installation.
    m_places.rulesFolder = m_dir.filePath("no such folder");
    EXPECT_EQ(run({"regcontour"}), 1);
    EXPECT_EQ(m_shown, QStringList("Installation is unsuccessful!"));
}

TEST_F(RegContour, WithoutAdministratorRightsSaysSoAndEndsWithOne)
{
    m_places.administrator = false;
    EXPECT_EQ(run({"regcontour"}), 1);
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_TRUE(m_shown.first().contains("needs administrator rights"))
        << m_shown.first().toStdString();
    // The refusal comes before any work: no rule is in place and udevadm was not called.
    EXPECT_FALSE(IsContourClientRegistered(m_places));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("udevadm.log")));
}
