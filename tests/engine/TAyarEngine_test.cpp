/*
 * Checks how the engine settings record gets its defaults, reads and writes its ini file, and
 * turns stored texts into numbers and back. The fixture points an environment variable at a fresh
 * folder, runs Init and makes the record the global one, in that order. File tests then load given
 * text or save, and look at the result through a second record or straight through
 * tessaris::IniFile. The tests outside the fixture work on a bare record without Init and touch no
 * file.
 */
#include <engine/TAyarEngine.h>
#include <tessaris/inifile.h>

#include <support/tempdir.h>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Each test gets its own data folder (two levels that do not exist yet).
class TAyarEngineTest : public ::testing::Test
{
protected:
    // The variable has to be set before Init, because Init is what fixes the file paths. ASSERT
    // stops a test here, so no test body runs on a record whose Init failed.
    void SetUp() override
    {
        m_dataFolder = m_dir.path() + "/deep/data";
        qputenv("QUILLON_DATA_DIR", m_dataFolder.toUtf8());
        ASSERT_TRUE(m_ayar.Init());
        TAyar::SetGlobal(&m_ayar);
    }
    // The global pointer is cleared while m_ayar still exists, since the fixture's members are
    // destroyed only after TearDown. The environment belongs to the whole process, so the variable
    // is removed to keep it from reaching later tests.
    void TearDown() override
    {
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
    }

    // Holds a usable path only after SetUp has filled m_dataFolder. loadFrom writes the same file
    // under a path relative to m_dir, so the two names have to change together.
    QString settingsPath() const { return m_dataFolder + "/QN Engine Settings.ini"; }

    // Loads a record from an engine file holding the given text.
    TAyarEngine loadFrom(const QByteArray &text)
    {
        QDir().mkpath(m_dataFolder);
        m_dir.write("deep/data/QN Engine Settings.ini", text);
        TAyarEngine ayar;
        // EXPECT is used here because ASSERT macros need a function returning void, and this one
        // returns a record. After a failure the function therefore still runs on and returns what
        // it has.
        EXPECT_TRUE(ayar.Init());
        // The local record is global only while it loads. The pointer goes back to m_ayar before
        // the return, otherwise it would be left aimed at an object that is gone.
        TAyar::SetGlobal(&ayar);
        EXPECT_TRUE(ayar.AyarlariGetir());
        TAyar::SetGlobal(&m_ayar);
        return ayar;
    }

    // Declared first, so it is built before m_ayar and destroyed after it.
    testsupport::TempDir m_dir;
    QString m_dataFolder;
    TAyarEngine m_ayar;
};

} // namespace

// Looks at the record after Init alone, with no load. The last check pins down that Init only
// works out paths: the folder first appears when something is saved.
TEST_F(TAyarEngineTest, InitSetsPathsAndDefaultsWithoutCreatingTheDataFolder)
{
    EXPECT_EQ(m_ayar.AyarDosyaEngine, settingsPath());
    EXPECT_EQ(m_ayar.PromptHizCarpan, 1.0);
    EXPECT_EQ(m_ayar.PromptBosEkran, "Black");
    EXPECT_EQ(m_ayar.YayinCerceveGenislik, 1920);
    EXPECT_EQ(m_ayar.YayinCerceveYukseklik, 1080);
    EXPECT_FALSE(QFileInfo::exists(m_dataFolder));
}

// A missing file counts as a successful load, not as an error. The save that follows starts from
// no file at all, so the keys found in it come from the record alone.
TEST_F(TAyarEngineTest, NoFileGivesDefaultsAndSavingWritesEveryKey)
{
    ASSERT_TRUE(m_ayar.AyarlariGetir());
    EXPECT_TRUE(m_ayar.PromptPerformansYuksek);
    EXPECT_TRUE(m_ayar.NetAktif);
    EXPECT_TRUE(m_ayar.NdiAktif);
    EXPECT_EQ(m_ayar.NetPort, 6710);
    EXPECT_EQ(m_ayar.PromptBosEkran, "Black");
    EXPECT_EQ(m_ayar.NdiYayinAdi, "Quillon Studio #NDI");
    EXPECT_EQ(m_ayar.NdiFps, "60");
    EXPECT_EQ(m_ayar.PromptHizCarpan, 1.0);
    EXPECT_EQ(m_ayar.YayinCerceveGenislik, 1920);
    EXPECT_EQ(m_ayar.YayinCerceveYukseklik, 1080);
    EXPECT_FALSE(m_ayar.LogAktif);
    EXPECT_FALSE(m_ayar.IsaretciGoster);
    EXPECT_EQ(m_ayar.IsaretciOkKonum, 0);
    EXPECT_TRUE(m_ayar.NetAdresListe.isEmpty());
    EXPECT_TRUE(m_ayar.YayinCozunurluk.isEmpty());

    ASSERT_TRUE(m_ayar.AyarlariKaydet());
    const auto ini = tessaris::IniFile::load(settingsPath());
    // The counts, the section order and the first and last keys are fixed here, so adding or
    // moving a stored setting means changing these lines too.
    EXPECT_EQ(ini.keys("Prompt").size(), 26);
    EXPECT_EQ(ini.keys("Network").size(), 4);
    EXPECT_EQ(ini.keys("NDI").size(), 8);
    EXPECT_EQ(ini.sections(), QStringList({"Prompt", "Network", "NDI"}));
    EXPECT_EQ(ini.keys("Prompt").first(), "HighPerformance");
    EXPECT_EQ(ini.keys("NDI").last(), "Mirror");
    EXPECT_EQ(ini.readString("Prompt", "SpeedFactor"), "1x");
    // The fallback "none" tells an empty value from an absent key: getting "" back proves that the
    // key was written.
    EXPECT_EQ(ini.readString("Prompt", "DisplayRes", "none"), "");
    EXPECT_EQ(ini.readString("Network", "NetIPList", "none"), "");
    EXPECT_EQ(ini.readString("Network", "NetPort"), "6710");
    EXPECT_EQ(ini.readString("Prompt", "HighPerformance"), "1");
    EXPECT_EQ(ini.readString("NDI", "FrameRate"), "60");
}

TEST_F(TAyarEngineTest, EveryFieldSurvivesARoundTrip)
{
    TAyarEngine &a = m_ayar;
    a.IsaretciGoster = true;
    a.IsaretciSagda = true;
    a.IsaretciMarjin = 55; // never stored
    a.IsaretciTurSira = 1;
    a.IsaretciOkKonum = 11;
    a.IsaretciBarKonum = 22;
    a.IsaretciBarBoyut = 33;
    a.IsaretciBarAlfa = 44;
    a.PromptPerformansYuksek = false;
    a.PromptHizCarpan = 0.5;
    a.PromptHizMakArtir = true;
    a.PromptFareGizle = true;
    a.PromptBosEkran = "White";
    a.LogAktif = true;
    a.PromptEkranSira = 3;
    a.KontrolTersTuslar = true;
    a.KontrolTersFare = true;
    a.KontrolTersJOG = true;
    a.KontrolTersRF = true;
    a.YayinCozunurluk = "1280x720  (16:9)";
    a.YayinEkranFlip = true;
    a.YayinEkranMirror = true;
    a.YayinCihazFlip = true;
    a.YayinCihazMirror = true;
    a.YayinCikistaEkranGizle = true;
    a.CikisKart = "Card 4K";
    a.CikisMod = "1080p50";
    a.NdiAktif = false;
    a.NdiYayinAdi = "  Studio B ";
    a.NdiPreset = 2;
    a.NdiCozunurluk = "1920x1080";
    a.NdiFps = "59.94";
    a.NdiInterlace = true;
    a.NdiFlip = true;
    a.NdiMirror = true;
    a.NetPort = 7000;
    a.NetAktif = false;
    a.NetAdresKisitla = true;
    a.NetAdresListe = {"10.0.0.1", "10.0.0.2"};
    ASSERT_TRUE(a.AyarlariKaydet());

    // A fresh record, so the values checked below can come only from the file or from defaults,
    // not from what was assigned to the first record.
    TAyarEngine b;
    ASSERT_TRUE(b.Init());
    TAyar::SetGlobal(&b);
    ASSERT_TRUE(b.AyarlariGetir());
    TAyar::SetGlobal(&m_ayar);
    EXPECT_EQ(b.IsaretciGoster, true);
    EXPECT_EQ(b.IsaretciSagda, true);
    EXPECT_EQ(b.IsaretciMarjin, 0);
    EXPECT_EQ(b.IsaretciTurSira, 1);
    EXPECT_EQ(b.IsaretciOkKonum, 11);
    EXPECT_EQ(b.IsaretciBarKonum, 22);
    EXPECT_EQ(b.IsaretciBarBoyut, 33);
    EXPECT_EQ(b.IsaretciBarAlfa, 44);
    EXPECT_EQ(b.PromptPerformansYuksek, false);
    EXPECT_EQ(b.PromptHizCarpan, 0.5);
    EXPECT_EQ(b.PromptHizMakArtir, true);
    EXPECT_EQ(b.PromptFareGizle, true);
    EXPECT_EQ(b.PromptBosEkran, "White");
    EXPECT_EQ(b.LogAktif, true);
    EXPECT_EQ(b.PromptEkranSira, 3);
    EXPECT_EQ(b.KontrolTersTuslar, true);
    EXPECT_EQ(b.KontrolTersFare, true);
    EXPECT_EQ(b.KontrolTersJOG, true);
    EXPECT_EQ(b.KontrolTersRF, true);
    EXPECT_EQ(b.YayinCozunurluk, "1280x720  (16:9)");
    // The frame size was never assigned above. Loading derives it from the resolution text, so
    // "1280x720  (16:9)" gives 1280 and 720 in place of the default 1920 and 1080.
    EXPECT_EQ(b.YayinCerceveGenislik, 1280);
    EXPECT_EQ(b.YayinCerceveYukseklik, 720);
    EXPECT_EQ(b.YayinEkranFlip, true);
    EXPECT_EQ(b.YayinEkranMirror, true);
    EXPECT_EQ(b.YayinCihazFlip, true);
    EXPECT_EQ(b.YayinCihazMirror, true);
    EXPECT_EQ(b.YayinCikistaEkranGizle, true);
    EXPECT_EQ(b.CikisKart, "Card 4K");
    EXPECT_EQ(b.CikisMod, "1080p50");
    EXPECT_EQ(b.NdiAktif, false);
    EXPECT_EQ(b.NdiYayinAdi, "Studio B"); // the ini layer trims values
    EXPECT_EQ(b.NdiPreset, 2);
    EXPECT_EQ(b.NdiCozunurluk, "1920x1080");
    EXPECT_EQ(b.NdiFps, "59.94");
    EXPECT_EQ(b.NdiInterlace, true);
    EXPECT_EQ(b.NdiFlip, true);
    EXPECT_EQ(b.NdiMirror, true);
    EXPECT_EQ(b.NetPort, 7000);
    EXPECT_EQ(b.NetAktif, false);
    EXPECT_EQ(b.NetAdresKisitla, true);
    EXPECT_EQ(b.NetAdresListe, QStringList({"10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(tessaris::IniFile::load(settingsPath()).readString("Network", "NetIPList"),
              "10.0.0.1;10.0.0.2;");
}

// Each text is applied and the resulting factor is written back as text. The second text comes
// from the number alone, so " 1/4x " returns without its blanks and "4" returns as "4x".
TEST(TAyarEngineSpeedFactor, TextsGiveFactorsAndWriteBack)
{
    struct Case
    {
        const char *text;
        double factor;
        const char *written;
    };
    // Outer blanks, a missing x, an x in front and a blank after the slash are accepted. A capital
    // X, a sign, a doubled x, a blank before the slash and the factors 0 and 5 all give 1.
    const Case cases[] = {
        {" 1/4x ", 0.25, "1/4x"}, {"1/2x", 0.5, "1/2x"},  {"1/3x", 1.0 / 3, "1/3x"},
        {"1x", 1, "1x"},          {"2x", 2, "2x"},        {"3x", 3, "3x"},
        {"4x", 4, "4x"},          {"4", 4, "4x"},         {"5x", 1, "1x"},
        {"0x", 1, "1x"},          {"x", 1, "1x"},         {"", 1, "1x"},
        {"2X", 1, "1x"},          {"1/0x", 1, "1x"},      {"1 / 2x", 1, "1x"},
        {"+2x", 1, "1x"},         {"$2x", 1, "1x"},       {"2xx", 1, "1x"},
        {"x2", 2, "2x"},          {"1/ 2x", 0.5, "1/2x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TAyarEngine ayar;
        // Starting from 7, which no case expects, shows that an unusable text sets the factor to 1
        // and does not just leave the old value.
        ayar.PromptHizCarpan = 7;
        ayar.PromptHizCarpanUygula(c.text);
        EXPECT_DOUBLE_EQ(ayar.PromptHizCarpan, c.factor);
        EXPECT_EQ(ayar.PromptHizCarpanMetin(), c.written);
    }
}

// A factor below 1 is written through its reciprocal, and that is what gets rounded: 1 / 3.5 turns
// back into 3.5, which rounds to 4 and gives "1/4x". The pair 2.5 and 3.5 shows the rule: the
// first goes down to 2, the second up to 4.
TEST(TAyarEngineSpeedFactor, TextRoundsHalvesToEven)
{
    const std::pair<double, const char *> cases[]
        = {{2.5, "2x"}, {3.5, "4x"}, {1.49, "1x"}, {1 / 2.5, "1/2x"}, {1 / 3.5, "1/4x"}};
    for (const auto &[factor, text] : cases) {
        SCOPED_TRACE(text);
        TAyarEngine ayar;
        ayar.PromptHizCarpan = factor;
        EXPECT_EQ(ayar.PromptHizCarpanMetin(), text);
    }
}

// The text is read up to its first blank and must be two numbers around one small x, each from 400
// to 4000. Width and height are taken together or not at all: in "399x400" the height would fit,
// yet both stay. "1920 x 1080" fails because only "1920" stands before the blank.
TEST(TAyarEngineDisplayRes, TextsSetTheFrameOnlyWhenUsable)
{
    struct Case
    {
        const char *text;
        int width;
        int height;
    };
    // The frame starts at 1000 x 800 in each case: unusable texts leave it.
    const Case cases[] = {
        {"1280x720  (16:9)", 1280, 720},
        {"1920x1080", 1920, 1080},
        {"4000x4000", 4000, 4000},
        {"400x400", 400, 400},
        {" 1280x720", 1000, 800}, // nothing stands before the first blank
        {"399x400", 1000, 800},
        {"400x4001", 1000, 800},
        {"1920x", 1000, 800},
        {"1920", 1000, 800},
        {"1920 x 1080", 1000, 800},
        {"1920X1080", 1000, 800},
        {"", 1000, 800},
        {"+1920x1080", 1000, 800},
        {"1920x1080x5", 1000, 800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TAyarEngine ayar;
        // These differ from the defaults 1920 and 1080, so a text that reset the frame would be
        // told apart from one that left it alone.
        ayar.YayinCerceveGenislik = 1000;
        ayar.YayinCerceveYukseklik = 800;
        ayar.YayinCozunurluk = c.text;
        ayar.YayinCozunurlukUygula();
        EXPECT_EQ(ayar.YayinCerceveGenislik, c.width);
        EXPECT_EQ(ayar.YayinCerceveYukseklik, c.height);
    }
}

// A number outside its range moves to the nearest limit, so 40 becomes 32 for the display and -3
// becomes 0. Text that is no number gives 0 in the alpha case.
TEST_F(TAyarEngineTest, RangedIntegersAreClampedOnLoad)
{
    struct Case
    {
        const char *line;
        // A pointer to member lets one loop check a different field in each case.
        int TAyarEngine::*field;
        int expected;
    };
    const Case cases[] = {
        {"PromptDisplay=40", &TAyarEngine::PromptEkranSira, 32},
        {"PromptDisplay=-3", &TAyarEngine::PromptEkranSira, 0},
        {"PromptDisplay=7", &TAyarEngine::PromptEkranSira, 7},
        {"PointerType=2", &TAyarEngine::IsaretciTurSira, 1},
        {"PointerType=-1", &TAyarEngine::IsaretciTurSira, 0},
        {"PointerArrowPos=101", &TAyarEngine::IsaretciOkKonum, 100},
        {"PointerBarPos=-5", &TAyarEngine::IsaretciBarKonum, 0},
        {"PointerBarLength=100", &TAyarEngine::IsaretciBarBoyut, 100},
        {"PointerBarAlpha=150", &TAyarEngine::IsaretciBarAlfa, 100},
        {"PointerBarAlpha=abc", &TAyarEngine::IsaretciBarAlfa, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The section is written in lower case here, while saving uses "Prompt", so the cases also
        // rely on section names matching without regard to case.
        const TAyarEngine ayar = loadFrom(QByteArray("[prompt]\n") + c.line + "\n");
        EXPECT_EQ(ayar.*c.field, c.expected);
    }
}

// Unlike the clamped settings, a bad port is not moved to the nearest limit: 70000 gives 6710, not
// 65535, and 0 gives 6710, not 1.
TEST_F(TAyarEngineTest, NetPortOutsideTheSixteenBitRangeFallsBackToTheDefault)
{
    const std::pair<const char *, int> cases[] = {
        {"70000", 6710}, {"0", 6710},     {"-1", 6710},   {"65535", 65535},
        {"1", 1},        {"99999", 6710}, {"port", 6710}, {"1000", 1000},
    };
    for (const auto &[text, port] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(loadFrom(QByteArray("[Network]\nNetPort=") + text + "\n").NetPort, port);
    }
    // A number out of range is noted for the log.
    EXPECT_EQ(loadFrom("[Network]\nNetPort=70000\n").AyarNotlari,
              QStringList {"Engine settings: NetPort 70000 is out of range, 6710 is used"});
    EXPECT_TRUE(loadFrom("[Network]\nNetPort=7000\n").AyarNotlari.isEmpty());
}

TEST_F(TAyarEngineTest, NetIPListSplitsAtSemicolonsAndWritesOneAfterEachEntry)
{
    struct Case
    {
        const char *stored;
        QStringList entries;
        const char *written;
    };
    const Case cases[] = {
        {"10.0.0.1;;10.0.0.2", {"10.0.0.1", "", "10.0.0.2"}, "10.0.0.1;;10.0.0.2;"},
        {"10.0.0.1;10.0.0.2;", {"10.0.0.1", "10.0.0.2"}, "10.0.0.1;10.0.0.2;"},
        {"10.0.0.1", {"10.0.0.1"}, "10.0.0.1;"},
        {"10.0.0.1;;", {"10.0.0.1", ""}, "10.0.0.1;;"},
        {";", {""}, ";"},
        {"", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Not const, because it is saved again below. The copy keeps the path from its own Init,
        // so it writes over the file it was loaded from.
        TAyarEngine ayar = loadFrom(QByteArray("[Network]\nNetIPList=") + c.stored + "\n");
        EXPECT_EQ(ayar.NetAdresListe, c.entries);
        ASSERT_TRUE(ayar.AyarlariKaydet());
        EXPECT_EQ(tessaris::IniFile::load(settingsPath()).readString("Network", "NetIPList"),
                  c.written);
    }
}

TEST_F(TAyarEngineTest, BooleansReadAsIntegers)
{
    // Each word says the opposite of its setting's default, so a parser that understood words
    // would give a different result from one that falls back.
    const TAyarEngine words = loadFrom("[Prompt]\nHighPerformance=false\nSpeedBoost=true\n"
                                       "HideMouse=2\n[Network]\nNetActive=0\n");
    EXPECT_TRUE(words.PromptPerformansYuksek); // not an integer: the default (on)
    EXPECT_FALSE(words.PromptHizMakArtir); // not an integer: the default (off)
    // A number other than 0 or 1 is accepted too: 2 reads as true.
    EXPECT_TRUE(words.PromptFareGizle);
    EXPECT_FALSE(words.NetAktif);
}

TEST_F(TAyarEngineTest, StreamNameAndFrameRateAreCompleted)
{
    // An empty value is treated like a missing one, and so is a name of nothing but blanks, even
    // inside quotes.
    const TAyarEngine blanks = loadFrom("[NDI]\nStreamName=\"   \"\nFrameRate=\n");
    EXPECT_EQ(blanks.NdiYayinAdi, "Quillon Studio #NDI");
    EXPECT_EQ(blanks.NdiFps, "60");
    // Section and key names are given in other letter cases than the saved ones and still have to
    // be found.
    const TAyarEngine set = loadFrom("[ndi]\nstreamname=Desk\nFRAMERATE=59.94\n");
    EXPECT_EQ(set.NdiYayinAdi, "Desk");
    EXPECT_EQ(set.NdiFps, "59.94");
}

TEST_F(TAyarEngineTest, LoadingReadsTheLanguageButSavingNeverWritesTheGlobalFile)
{
    m_dir.write("deep/data/QN Global Settings.ini", "[Global]\nLanguage=TR\n");
    ASSERT_TRUE(m_ayar.AyarlariGetir());
    EXPECT_EQ(m_ayar.AktifDil, "TR");
    EXPECT_EQ(m_ayar.AyarDosyaGlobal, m_dataFolder + "/QN Global Settings.ini");
    // The language is changed in memory first, so a save that did write the global file would turn
    // TR into EN and be noticed.
    m_ayar.AktifDil = "EN";
    ASSERT_TRUE(m_ayar.AyarlariKaydet());
    EXPECT_EQ(tessaris::IniFile::load(m_ayar.AyarDosyaGlobal).readString("Global", "Language"),
              "TR");
    EXPECT_FALSE(tessaris::IniFile::load(settingsPath()).sections().contains("Global"));
}

// Saving merges into the file already on disk: its own keys are replaced, while sections and keys
// it does not know stay.
TEST_F(TAyarEngineTest, SavingKeepsOtherSectionsAndKeys)
{
    TAyarEngine ayar = loadFrom("[Extra]\nKeep=yes\n[Prompt]\nOwnKey=5\nSpeedFactor=2x\n");
    ayar.PromptHizCarpan = 4;
    ASSERT_TRUE(ayar.AyarlariKaydet());
    const auto ini = tessaris::IniFile::load(settingsPath());
    EXPECT_EQ(ini.readString("Extra", "Keep"), "yes");
    EXPECT_EQ(ini.readString("Prompt", "OwnKey"), "5");
    EXPECT_EQ(ini.readString("Prompt", "SpeedFactor"), "4x");
}

TEST_F(TAyarEngineTest, SavingRecreatesTheDataFolder)
{
    ASSERT_TRUE(m_ayar.AyarlariKaydet());
    // Removes both folder levels, so the next save has to build the whole path again, without
    // another Init.
    ASSERT_TRUE(QDir(m_dir.path() + "/deep").removeRecursively());
    ASSERT_TRUE(m_ayar.AyarlariKaydet());
    EXPECT_TRUE(QFileInfo::exists(settingsPath()));
}

TEST_F(TAyarEngineTest, AFailedSaveIsReportedAndKeepsTheValues)
{
    // With a plain file standing at the folder's path, neither the folder nor the settings file in
    // it can be created, so the save has to fail.
    m_dir.write("deep/data", "a file where the folder should be");
    m_ayar.NetPort = 1234;
    const auto saved = m_ayar.AyarlariKaydet();
    // Has to stop the test on an unexpected success, since the error text read next exists only
    // for a failed save.
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().contains("QN Engine Settings.ini"));
    EXPECT_EQ(m_ayar.NetPort, 1234);
}

// Kapat is called on a record that never went through Init, so it must not depend on paths or
// loaded settings.
TEST(TAyarEngine, KapatFreesTheAddressList)
{
    TAyarEngine ayar;
    ayar.NetAdresListe = {"10.0.0.1"};
    ayar.Kapat();
    EXPECT_TRUE(ayar.NetAdresListe.isEmpty());
}
