/*
 * Checks which folders a settings record chooses for data and logs, and how its global settings
 * file is saved and read back. The folder tests steer the choice through environment variables,
 * which belong to the whole process and so must be put back afterwards. The settings tests keep a
 * record's folders inside a temporary folder and register it with SetGlobal first, because the
 * default-language lookup takes no record as an argument. Failures are provoked by placing a plain
 * file where a folder is needed.
 */
#include <common/TAyar.h>
#include <common/TProYardimci_Dil.h>
#include <tessaris/inifile.h>
#include <tessaris/locale.h>

#include <support/tempdir.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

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

namespace {

// Sets (or, with nullptr, removes) an environment variable for the life of the object.
class EnvironmentValue
{
public:
    // The old value is read in the initialisers, before the body changes the variable. A null
    // value removes the variable; an empty text leaves it set but empty.
    EnvironmentValue(const char *name, const char *value)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~EnvironmentValue()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // m_wasSet is what tells the two apart.
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object; the tests pass string
    // literals.
    const char *m_name;
    QByteArray m_saved;
    bool m_wasSet;
};

QString accountHome()
{
    // The entry lies in storage that a later call may reuse, so the path becomes a QString at
    // once. No entry gives an empty text, which the caller checks for.
    const passwd *entry = ::getpwuid(::getuid());
    return entry ? QFile::decodeName(entry->pw_dir) : QString();
}

struct FolderProbe : TAyar
{
    using TAyar::InitFolders;
};

} // namespace

// Without HOME (or with one that names the root) the account's home from the password database
// is used; the folders never start at "//".
TEST(TAyar, WithoutHomeTheAccountsHomeIsUsed)
{
    const QString home = accountHome();
    ASSERT_FALSE(home.isEmpty());
    const EnvironmentValue data("XDG_DATA_HOME", nullptr);
    const EnvironmentValue cache("XDG_CACHE_HOME", "relative/cache"); // not absolute: not used
    // The cast gives all list elements one type, without which the loop could not deduce its list.
    // The null entry stands for an unset HOME.
    for (const char *value : {static_cast<const char *>(nullptr), "", "/", "relative"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        const EnvironmentValue noHome("HOME", value);
        EXPECT_EQ(TAyar::DataRootFolder().value(), QDir::cleanPath(home) + "/.local/share/");
        EXPECT_EQ(TAyar::LogFolder(), QDir::cleanPath(home) + "/.cache/Quillon Studio/Logs/");
    }
    testsupport::TempDir dir;
    // An absolute XDG_DATA_HOME wins over the home folder. Objects end in reverse order, so this
    // one restores the unset state and data then restores the value from before the test.
    const EnvironmentValue dataHome("XDG_DATA_HOME", dir.path().toUtf8().constData());
    EXPECT_EQ(TAyar::DataRootFolder().value(), dir.path() + "/");
}

TEST(TAyar, AnUnusableDataFolderStopsTheStartWithAMessage)
{
    testsupport::TempDir dir;
    const QString blocked = dir.write("blocked", "a file where the data folder should be");
    const EnvironmentValue data("QUILLON_DATA_DIR", blocked.toUtf8().constData());
    for (bool create : {false, true}) {
        FolderProbe record;
        const auto started = record.InitFolders(TAyar::TProgram::Engine, create);
        ASSERT_FALSE(started);
        EXPECT_TRUE(started.error().contains(blocked)) << started.error().toStdString();
    }
    // Here the obstacle is the parent, so the folder cannot be made even with creation allowed.
    const EnvironmentValue below("QUILLON_DATA_DIR",
                                 QString(blocked + "/Quillon Studio").toUtf8().constData());
    FolderProbe studio;
    EXPECT_FALSE(studio.InitFolders(TAyar::TProgram::Studio, true));
}

TEST(TAyar, LogFolderIsUnderTheCache)
{
    EXPECT_TRUE(TAyar::LogFolder().endsWith("/Quillon Studio/Logs/"));
}

namespace {

// A record registered as the program's one record for the length of a test.
class GlobalRecord : public ::testing::Test
{
protected:
    GlobalRecord()
    {
        record.DizinProgram = dir.filePath("program/");
        record.DizinCalisma = dir.filePath("data/Quillon Studio/");
        TAyar::SetGlobal(&record);
    }
    // This body runs before the members are destroyed, so the registration ends while the record
    // still exists.
    ~GlobalRecord() override { TAyar::SetGlobal(nullptr); }

    testsupport::TempDir dir;
    TAyar record;
};

} // namespace

TEST_F(GlobalRecord, GlobalSettingsRoundTripAndCreateTheDataFolder)
{
    record.AktifDil = "TR";
    ASSERT_TRUE(record.AyarlariKaydet_Global());
    EXPECT_EQ(record.AyarDosyaGlobal, dir.filePath("data/Quillon Studio/QN Global Settings.ini"));
    EXPECT_EQ(testsupport::TempDir::read(record.AyarDosyaGlobal), "[Global]\r\nLanguage=TR\r\n");
    // Private to its user like the other settings files.
    EXPECT_EQ(QFile::permissions(record.AyarDosyaGlobal),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    TAyar loaded;
    loaded.DizinProgram = record.DizinProgram;
    loaded.DizinCalisma = record.DizinCalisma;
    loaded.AyarlariGetir_Global();
    EXPECT_EQ(loaded.AktifDil, "TR");
    EXPECT_EQ(loaded.AyarDosyaGlobal, record.AyarDosyaGlobal);
    EXPECT_EQ(loaded.SistemDil, GetUserLanguageCode());
}

TEST_F(GlobalRecord, SavingKeepsTheOtherKeysOfTheFile)
{
    // The file spells its names in lower case: saving has to match [global] and language despite
    // that, so that the empty language replaces DE.
    dir.write("data/Quillon Studio/QN Global Settings.ini",
              "[global]\r\nlanguage=DE\r\nOther=1\r\n[More]\r\nKey=x\r\n");
    record.AktifDil = "";
    ASSERT_TRUE(record.AyarlariKaydet_Global());
    const tessaris::IniFile file = tessaris::IniFile::load(record.AyarDosyaGlobal);
    // Presence and value are checked apart, so a save that dropped the key instead of emptying it
    // would be noticed.
    EXPECT_TRUE(file.hasKey("Global", "Language"));
    EXPECT_EQ(file.readString("Global", "Language", "missing"), "");
    EXPECT_EQ(file.readString("Global", "Other"), "1");
    EXPECT_EQ(file.readString("More", "Key"), "x");
}

TEST_F(GlobalRecord, AnEmptyLanguageFallsBackToTheDefaultLanguage)
{
    dir.write("data/Quillon Studio/QN Global Settings.ini", "[Global]\r\nLanguage=\r\n");
    record.AyarlariGetir_Global();
    EXPECT_EQ(record.AktifDil, TProYardimci::DilVarsayilanGetir());

    TAyar missing;
    missing.DizinCalisma = dir.filePath("nowhere/");
    TAyar::SetGlobal(&missing);
    missing.AyarlariGetir_Global();
    EXPECT_EQ(missing.AktifDil, TProYardimci::DilVarsayilanGetir());
    // The local record ends with this function, before the fixture's destructor runs, so the
    // longer-lived one is registered again.
    TAyar::SetGlobal(&record);
}

TEST_F(GlobalRecord, ASaveThatCannotWriteNamesTheFile)
{
    dir.write("blocked", "a file where the data folder should be");
    record.DizinCalisma = dir.filePath("blocked/Quillon Studio/");
    const auto saved = record.AyarlariKaydet_Global();
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().contains("QN Global Settings.ini")) << saved.error().toStdString();
}

TEST_F(GlobalRecord, FreeDropsTheLanguageOnceAndCopiesKeepTheirTexts)
{
    record.AktifDilVeri.setTable({{"General_OK", "Tamam"}});
    // The copy is taken before Free, to show that dropping the language in one record leaves the
    // texts of another in place.
    const TAyar snapshot = record;
    record.Free();
    EXPECT_TRUE(record.AktifDilVeri.isNull());
    record.Free();
    EXPECT_TRUE(record.AktifDilVeri.isNull());
    ASSERT_FALSE(snapshot.AktifDilVeri.isNull());
    EXPECT_EQ(snapshot.AktifDilVeri.table()->value("General_OK"), "Tamam");
}
