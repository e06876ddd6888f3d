/*
 * Checks how language files become a table of texts and how lookups fall back to the caller's
 * default. A test writes a file into Lang below the program folder, DilYukle loads it by its code
 * into AktifDilVeri of the registered record, and Dil looks a text up there. Neither call is given
 * a record, so the fixture has to register its own before either is used. Further tests cover
 * reloads beside a reading thread, the list of installed codes and the default language for a
 * locale.
 */
#include <common/TAyar.h>
#include <common/TProYardimci_Dil.h>

#include <support/tempdir.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// A record with its program folder in a temporary folder, registered as the program's one record.
class Language : public ::testing::Test
{
protected:
    Language()
    {
        record.DizinProgram = dir.path() + "/";
        TAyar::SetGlobal(&record);
    }
    ~Language() override { TAyar::SetGlobal(nullptr); }

    void install(const QString &name, const QByteArray &text) { dir.write("Lang/" + name, text); }

    testsupport::TempDir dir;
    TAyar record;
};

struct Lookup
{
    const char *key;
    const char *expected; // the default is "default"
};

// One file text, loaded once, with the lookups to try on it. A lookup key is the section name, an
// underscore and the entry name, so A under [Studio.Main] is asked for as Studio.Main_A.
struct FileCase
{
    const char *what;
    QByteArray text;
    std::vector<Lookup> lookups;
};

} // namespace

TEST_F(Language, ReadsLanguageFilesByTheirIniRules)
{
    // Duplicates are settled differently by level. A section that appears again, in whatever
    // letter case, is skipped whole, so Cancel under the second [GENERAL] gives the default; a
    // repeated entry inside one section replaces the earlier one, so OK ends as Second.
    const FileCase cases[] = {
        {"a file without byte-order mark", "[General]\r\nOK=Tamam\r\n", {{"General_OK", "Tamam"}}},
        {"a file with byte-order mark",
         "\xEF\xBB\xBF[General]\nOK=Tamam\n",
         {{"General_OK", "Tamam"}}},
        {"a repeated section opens nothing",
         "[General]\nOK=Tamam\n[Studio.Main]\nA=1\n[GENERAL]\nOK=Later\nCancel=Vazgec\n",
         {{"General_OK", "Tamam"}, {"General_Cancel", "default"}, {"Studio.Main_A", "1"}}},
        {"a lower-case section header fills its section",
         "[studio.main]\nEditorHello=Merhaba\n",
         {{"Studio.Main_EditorHello", "Merhaba"}}},
        {"entry names keep their letter case",
         "[General]\nok=tamam\n",
         {{"General_OK", "default"}, {"General_ok", "tamam"}}},
        {"an empty value is an empty text, a missing key the default",
         "[General]\nOK=\nCancel = \n",
         {{"General_OK", ""}, {"General_Cancel", ""}, {"General_Search", "default"}}},
        {"the first = splits, blanks around both parts go, quotes stay",
         "[General]\n  Formula  =  a = b  \nQuoted=\"x\"\n",
         {{"General_Formula", "a = b"}, {"General_Quoted", "\"x\""}}},
        {"comments, lines without = and lines before the first section give no text",
         "Early=1\n[General]\n;OK=Comment\nNoEquals\n",
         {{"General_Early", "default"},
          {"General_OK", "default"},
          {"General_NoEquals", "default"}}},
        {"a later entry of the same name wins",
         "[General]\nOK=First\nOK=Second\n",
         {{"General_OK", "Second"}}},
        {"the studio does not read engine sections",
         "[Engine.Main]\nA=1\n[Language]\nName=Türkçe\n",
         {{"Engine.Main_A", "default"}, {"Language_Name", "Türkçe"}}},
        {"a two-character \\n becomes CR LF",
         "[General]\nTwo=one\\ntwo\n",
         {{"General_Two", "one\r\ntwo"}}},
    };
    for (const FileCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites XX.lang and loads the same code again, so a load has to read the
        // file anew instead of keeping the texts of the case before.
        install("XX.lang", c.text);
        ASSERT_TRUE(TProYardimci::DilYukle("XX"));
        for (const Lookup &l : c.lookups) {
            SCOPED_TRACE(l.key);
            EXPECT_EQ(TProYardimci::Dil(l.key, "default"), QString::fromUtf8(l.expected));
        }
    }
}

TEST_F(Language, TheEngineReadsItsOwnSections)
{
    record.Program = TAyar::TProgram::Engine;
    install("XX.lang", "[Engine.Main]\nA=1\n[Studio.Main]\nB=2\n[Engine.Settings]\nC=3\n");
    ASSERT_TRUE(TProYardimci::DilYukle("XX"));
    EXPECT_EQ(TProYardimci::Dil("Engine.Main_A", "-"), "1");
    EXPECT_EQ(TProYardimci::Dil("Engine.Settings_C", "-"), "3");
    EXPECT_EQ(TProYardimci::Dil("Studio.Main_B", "-"), "-");
}

TEST_F(Language, WithoutALanguageTheDefaultShowsWithLineBreaks)
{
    EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "OK");
    EXPECT_EQ(TProYardimci::Dil("General_Two", "one\\ntwo"), "one\r\ntwo");

    // The studio reads no section of this file, so the load succeeds with a table that is empty
    // but not null, and the lookup still falls back to the default.
    install("EMPTY.lang", "[Other]\nOK=Tamam\n");
    ASSERT_TRUE(TProYardimci::DilYukle("EMPTY"));
    EXPECT_FALSE(record.AktifDilVeri.isNull());
    EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "OK");
}

TEST_F(Language, AnEmptyCodeOrAMissingFileKeepsTheLoadedLanguage)
{
    install("TR.lang", "[General]\nOK=Tamam\n");
    ASSERT_TRUE(TProYardimci::DilYukle("TR"));
    for (const char *code : {"", "XX", "../Lang/TR", "TR.lang"}) {
        SCOPED_TRACE(code);
        // A code without a usable file counts as success, so the return value alone does not tell
        // whether the texts changed; the lookup below does.
        EXPECT_TRUE(TProYardimci::DilYukle(code));
        EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "Tamam");
    }
    // AktifDil is left alone by DilYukle, even by the load of TR that succeeded.
    EXPECT_EQ(record.AktifDil, "");
}

// English is built in: choosing it drops the loaded texts, and Qt's own texts (here the Yes of a
// message box) follow the language both ways.
TEST_F(Language, TheBuiltInEnglishDropsTheLoadedLanguage)
{
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    install("TR.lang", "[General]\nOK=Tamam\n");
    ASSERT_TRUE(TProYardimci::DilYukle("TR"));
    EXPECT_EQ(TProYardimci::YukluDil(), "TR");
    EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "Tamam");
    // Qt's Turkish texts are not installed on every machine, so this check runs only where the
    // file exists.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_tr.qm"))
        EXPECT_EQ(yes(), "&Evet");

    for (const char *english : {"EN", "en"}) {
        // TR is loaded again in each round, so that both spellings of English have texts to drop.
        ASSERT_TRUE(TProYardimci::DilYukle("TR"));
        ASSERT_TRUE(TProYardimci::DilYukle(english));
        EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "OK") << english;
        EXPECT_TRUE(record.AktifDilVeri.isNull()) << english;
        EXPECT_EQ(TProYardimci::YukluDil(), "EN");
        EXPECT_EQ(yes(), "&Yes");
    }

    // An installed file of that code is read like any other.
    install("EN.lang", "[General]\nOK=Okay\n");
    ASSERT_TRUE(TProYardimci::DilYukle("EN"));
    EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "Okay");
}

TEST_F(Language, ACodeFindsItsFileRegardlessOfLetterCase)
{
    install("tr.lang", "[General]\nOK=lower\n");
    ASSERT_TRUE(TProYardimci::DilYukle("TR"));
    EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "lower");

    install("Tr.lang", "[General]\nOK=exact\n");
    ASSERT_TRUE(TProYardimci::DilYukle("Tr"));
    EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "exact");
}

TEST_F(Language, AnUnreadableFileIsReportedAndChangesNothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    install("TR.lang", "[General]\nOK=Tamam\n");
    ASSERT_TRUE(TProYardimci::DilYukle("TR"));
    const QString locked = dir.filePath("Lang/DE.lang");
    install("DE.lang", "[General]\nOK=Gut\n");
    // With no rights left the file exists but cannot be opened. That is an error, unlike a missing
    // file, which DilYukle accepts.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const auto loaded = TProYardimci::DilYukle("DE");
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().contains("DE.lang"));
    EXPECT_EQ(TProYardimci::Dil("General_OK", "OK"), "Tamam");
}

TEST_F(Language, LookupsDuringReloadsSeeOneWholeLanguage)
{
    // Each language gives its 50 keys one and the same text, first or second, so two different
    // texts in one table reveal a mixture.
    QByteArray first = "[General]\n";
    QByteArray second = "[General]\n";
    constexpr int kKeys = 50;
    for (int k = 0; k < kKeys; ++k) {
        first += "K" + QByteArray::number(k) + "=first\n";
        second += "K" + QByteArray::number(k) + "=second\n";
    }
    install("A.lang", first);
    install("B.lang", second);
    ASSERT_TRUE(TProYardimci::DilYukle("A"));

    std::atomic<bool> done {false};
    std::atomic<int> torn {0};
    std::atomic<int> seen {0};
    std::thread reader([&] {
        while (!done.load()) {
            // The table is fetched once per pass. Fetching it for each key could give texts from
            // two languages without any table being mixed.
            const auto table = TAyar::Global().AktifDilVeri.table();
            const QString value = table->value("General_K0");
            for (int k = 1; k < kKeys; ++k) {
                if (table->value("General_K" + QString::number(k)) != value)
                    torn.fetch_add(1);
            }
            // This lookup finds the table by itself, so the text of either language is right, but
            // the default would mean that a reload left a gap.
            const QString looked = TProYardimci::Dil("General_K7", "none");
            if (looked != "first" && looked != "second")
                torn.fetch_add(1);
            seen.fetch_add(1);
        }
    });
    // A is loaded already, so starting with B at n = 0 makes each of the 300 loads a real change.
    for (int n = 0; n < 300; ++n)
        ASSERT_TRUE(TProYardimci::DilYukle(n % 2 ? "A" : "B"));
    done.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    // Without a finished pass, a count of zero torn reads would prove nothing.
    EXPECT_GT(seen.load(), 0);
}

TEST_F(Language, InstalledLanguagesAreRegularVisibleLangFilesWhateverTheirWriteBit)
{
    install("tr.lang", "[Language]\nName=Türkçe\n");
    install("DE.lang", "[Language]\nName=Deutsch\n");
    install(".hidden.lang", "");
    install("notes.txt", "");
    // This creates a folder whose own name ends in .lang; neither it nor the file inside may be
    // listed.
    install("folder.lang/inside.lang", "");
    QFile::setPermissions(dir.filePath("Lang/tr.lang"),
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QStringList codes = TProYardimci::DilDosyalarGetir();
    codes.sort();
    EXPECT_EQ(codes, QStringList({"DE", "TR"}));
}

TEST_F(Language, DefaultLanguageByLocale)
{
    struct Case
    {
        const char *locale;
        const char *installed; // a language file present, or ""
        const char *expected;
    };
    // An installed file for the locale's language comes before the fixed fallback: kk_KZ gives TR
    // alone but KK beside KK.lang, and en_IN gives HI alone but EN beside EN.lang. The C locale
    // stays empty even with EN.lang present.
    const Case cases[] = {
        {"kk_KZ", "", "TR"},        {"kok_IN", "", "HI"},       {"en_GB", "", ""},
        {"en_IN", "", "HI"},        {"ta_IN", "", "HI"},        {"az_AZ", "", "TR"},
        {"tr_TR", "", "TR"},        {"de_DE", "", ""},          {"de_DE", "de.lang", "DE"},
        {"kk_KZ", "KK.lang", "KK"}, {"en_IN", "EN.lang", "EN"}, {"C", "EN.lang", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " with " + c.installed);
        // A new program folder for each case keeps the file of an earlier case from being found.
        testsupport::TempDir program;
        record.DizinProgram = program.path() + "/";
        if (*c.installed)
            program.write(QString("Lang/") + c.installed, "[Language]\n");
        EXPECT_EQ(TProYardimci::DilVarsayilanGetir(QLocale(c.locale)), c.expected);
    }
}
