/*
 * Tests how a TAyarStudio record is loaded from and saved to its settings files, with real files
 * in a temporary folder. The fixture points QUILLON_DATA_DIR at that folder, runs Init and makes
 * its record the global one before a test body starts. A test then writes INI text by hand or
 * saves the record, and checks the outcome through loaded(), a second record that knows only what
 * is on disk, or in the files themselves. The password tests also move, damage or delete the key
 * file. Init comes before each load or save, since it sets the paths.
 */
#include <common/TAyarStudio.h>

#include <tessaris/inifile.h>

#include <support/tempdir.h>

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A studio record whose data folder is a private temporary folder.
class StudioSettings : public ::testing::Test
{
protected:
    // The variable must be set before Init, which derives the paths from it; record itself is
    // already constructed by now. If Init fails, GoogleTest skips the test body but still runs
    // TearDown.
    void SetUp() override
    {
        qputenv("QUILLON_DATA_DIR", dir.filePath("data").toUtf8());
        ASSERT_TRUE(record.Init());
        TAyar::SetGlobal(&record);
    }
    // Clears the global pointer while record still exists, as the fixture's members are destroyed
    // only after TearDown. The environment belongs to the whole process, so the variable would
    // otherwise carry over into later tests.
    void TearDown() override
    {
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
    }

    void writeStudioFile(const QByteArray &text) { dir.write("data/QN Studio Settings.ini", text); }

    // Reads the files into a fresh record, so a value that stayed only in the memory of the saving
    // record cannot make a test pass. EXPECT_TRUE is needed here: ASSERT_TRUE returns without a
    // value and does not compile in a function that returns one.
    TAyarStudio loaded()
    {
        TAyarStudio other;
        EXPECT_TRUE(other.Init());
        other.AyarlariGetir_Studio();
        other.AyarlariGetir_Kullanici();
        return other;
    }

    // Declared before record and so destroyed after it: the folder object outlives the record
    // whose paths point into it.
    testsupport::TempDir dir;
    TAyarStudio record;
};

// The permissions of a file with mode 0600 as Qt reports them to its owner: the same rights appear
// once as Owner and once as User, the current user. The test compares for equality, so a single
// group or other bit makes it fail.
QFileDevice::Permissions privateFile()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser;
}

} // namespace

// No load runs here: these are the values a record holds straight after Init.
TEST_F(StudioSettings, InitSetsPathsAndStartValues)
{
    const QString data = dir.filePath("data") + "/";
    EXPECT_EQ(record.DizinCalisma, data);
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_EQ(record.AyarDosyaStudio, data + "QN Studio Settings.ini");
    EXPECT_EQ(record.AyarDosyaKullanici, data + "QN User Settings.ini");
    EXPECT_EQ(record.SonBelgeYazi, data + "Editor/LastText.dat");
    EXPECT_EQ(record.SonBelgeStil, data + "Editor/LastStyle.dat");
    EXPECT_EQ(record.Editor_DefaultFontSize, 140);
    EXPECT_EQ(record.Editor_DefaultMarjin, 80);
    EXPECT_EQ(record.Engine_LocalPort, 6710);
    EXPECT_EQ(record.Mos_PortLower, 10540);
    EXPECT_EQ(record.Mos_PortUpper, 10541);
    EXPECT_EQ(record.INews.Port, 21);
    EXPECT_TRUE(record.Preview_HighQuality);
    EXPECT_EQ(record.Preview_Fps, 25);
}

// Here both loads do run, with neither file present. A missing file must leave the defaults in
// place and not turn numbers into 0 or markers into empty texts.
TEST_F(StudioSettings, FirstStartWithoutFilesGivesTheDefaults)
{
    const TAyarStudio s = loaded();
    EXPECT_FALSE(s.LogAktif);
    EXPECT_EQ(s.Editor_DefaultFontSize, 140);
    EXPECT_EQ(s.Editor_DefaultMarjin, 80);
    EXPECT_EQ(s.Editor_BaslikOran, 100);
    EXPECT_EQ(s.Engine_LocalPort, 6710);
    EXPECT_TRUE(s.Engine_Liste.isEmpty());
    EXPECT_EQ(s.Mos_PortLower, 10540);
    EXPECT_EQ(s.Mos_PortUpper, 10541);
    EXPECT_EQ(s.Mos_ParGizleMetin, "[");
    EXPECT_EQ(s.Mos_ParGizleMetin2, "]");
    EXPECT_TRUE(s.Mos_BasliktaSayfaGoster);
    EXPECT_TRUE(s.Mos_AkislariTut);
    EXPECT_TRUE(s.INews_CCRenkli);
    EXPECT_EQ(s.INews.Port, 21);
    EXPECT_EQ(s.INews.Parola, "");
    EXPECT_FALSE(s.Kisayol_Aktif);
    EXPECT_EQ(s.Kisayol_BaslatDurdur, 116);
    EXPECT_EQ(s.Kisayol_HizYukari, 117);
    EXPECT_EQ(s.Kisayol_HizAsagi, 118);
    EXPECT_EQ(s.Kisayol_BosEkran, 119);
    EXPECT_EQ(s.Kisayol_FtpGuncelle, 120);
    EXPECT_TRUE(s.Preview_Enabled);
    EXPECT_TRUE(s.Preview_HighQuality);
    EXPECT_EQ(s.Preview_Fps, 25);
}

// Bad input is repaired in two ways. Font size and margin are clamped to the nearer limit (5
// becomes 10, 9000 becomes 500), while text that is no number and ports out of range go back to
// the default. RtlActive counts only when RtlOption is on too.
TEST_F(StudioSettings, LoadClampsAndFallsBack)
{
    const struct
    {
        const char *what;
        QByteArray text;
        std::function<void(const TAyarStudio &)> check;
    } cases[] = {
        {"font size below the range", "[Editor]\nDefaultFontSize=5\n",
         [](const TAyarStudio &s) { EXPECT_EQ(s.Editor_DefaultFontSize, 10); }},
        {"font size above the range", "[Editor]\nDefaultFontSize=9000\n",
         [](const TAyarStudio &s) { EXPECT_EQ(s.Editor_DefaultFontSize, 500); }},
        {"margin above the range", "[Editor]\nDefaultMargin=900\n",
         [](const TAyarStudio &s) { EXPECT_EQ(s.Editor_DefaultMarjin, 500); }},
        {"margin below the range", "[Editor]\nDefaultMargin=-1\n",
         [](const TAyarStudio &s) { EXPECT_EQ(s.Editor_DefaultMarjin, 10); }},
        {"unusable number", "[Editor]\nDefaultFontSize=big\n",
         [](const TAyarStudio &s) { EXPECT_EQ(s.Editor_DefaultFontSize, 140); }},
        {"heading scale is not clamped", "[Editor]\nHeaderScale=300\n",
         [](const TAyarStudio &s) { EXPECT_EQ(s.Editor_BaslikOran, 300); }},
        {"right-to-left needs its option", "[Editor]\nRtlOption=0\nRtlActive=1\n",
         [](const TAyarStudio &s) { EXPECT_FALSE(s.Editor_RtlAktif); }},
        {"right-to-left with its option", "[Editor]\nRtlOption=1\nRtlActive=1\n",
         [](const TAyarStudio &s) { EXPECT_TRUE(s.Editor_RtlAktif); }},
        {"MOS port zero", "[Mos]\nPortLower=0\nPortUpper=0\n",
         [](const TAyarStudio &s) {
             EXPECT_EQ(s.Mos_PortLower, 10540);
             EXPECT_EQ(s.Mos_PortUpper, 10541);
         }},
        {"MOS port negative or too high", "[Mos]\nPortLower=-3\nPortUpper=65536\n",
         [](const TAyarStudio &s) {
             // Ports are not clamped: -3 does not become 1 and 65536 does not become 65535, each
             // goes back to its own default.
             EXPECT_EQ(s.Mos_PortLower, 10540);
             EXPECT_EQ(s.Mos_PortUpper, 10541);
         }},
        {"usable ports stay", "[Mos]\nPortLower=1\nPortUpper=65535\n[Engine]\nLocalPort=7000\n",
         [](const TAyarStudio &s) {
             // 1 and 65535 are the outermost ports accepted, so an off-by-one in the range check
             // shows here.
             EXPECT_EQ(s.Mos_PortLower, 1);
             EXPECT_EQ(s.Mos_PortUpper, 65535);
             EXPECT_EQ(s.Engine_LocalPort, 7000);
         }},
        {"engine and iNews ports out of range",
         "[Engine]\nLocalPort=70000\nListCount=1\n[Engine_1]\nPort=0\n[INews]\nPort=-21\n",
         [](const TAyarStudio &s) {
             EXPECT_EQ(s.Engine_LocalPort, 6710);
             // If the list came out empty, value(0) would give a default entry, where an index
             // would reach outside the list.
             EXPECT_EQ(s.Engine_Liste.value(0).Port, 6710);
             EXPECT_EQ(s.INews.Port, 21);
         }},
        {"list count above the range", "[Engine]\nListCount=250\n[Mos]\nListCount=101\n",
         [](const TAyarStudio &s) {
             EXPECT_EQ(s.Engine_Liste.size(), 100);
             // The count 250 is cut to 100. Sections are numbered from 1, so index 99 belongs to
             // Engine_100; the text has no such section, and the title falls back to the section's
             // name.
             EXPECT_EQ(s.Engine_Liste.value(99).Baslik, "Engine_100");
             EXPECT_EQ(s.Mos_Liste.size(), 100);
         }},
        {"list count negative", "[Engine]\nListCount=-4\n",
         [](const TAyarStudio &s) { EXPECT_TRUE(s.Engine_Liste.isEmpty()); }},
        {"blank markers", "[Mos]\nHideCharsText=   \nHideCharsText2=\n",
         [](const TAyarStudio &s) {
             // Three blanks and an empty value count alike: nothing is left after trimming, so the
             // default marker is used.
             EXPECT_EQ(s.Mos_ParGizleMetin, "[");
             EXPECT_EQ(s.Mos_ParGizleMetin2, "]");
         }},
        {"markers are trimmed", "[Mos]\nHideCharsText= (( \nHideCharsText2=\t))\n",
         [](const TAyarStudio &s) {
             EXPECT_EQ(s.Mos_ParGizleMetin, "((");
             EXPECT_EQ(s.Mos_ParGizleMetin2, "))");
         }},
        {"hotkey keeps its low byte", "[Hotkeys]\nPlayStop=372\nFtpUpdate=0\n",
         [](const TAyarStudio &s) {
             // 372 is 256 + 116, so its low byte is 116. The 0 below is a value of its own and
             // does not bring back the default 120.
             EXPECT_EQ(s.Kisayol_BaslatDurdur, 116);
             EXPECT_EQ(s.Kisayol_FtpGuncelle, 0);
         }},
    };
    // A new record is loaded for each case, so nothing read in one case lingers in the next. The
    // trace names the case, since a failure inside a lambda would not tell which text was loaded.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeStudioFile(c.text);
        c.check(loaded());
    }
}

// Where the tests above fix a default, the value set here differs from it, so a field that the
// save or the load leaves out shows up as a mismatch. The values also stay inside the accepted
// ranges, or loading would alter them.
TEST_F(StudioSettings, EveryFieldRoundTripsAndTheFilesArePrivate)
{
    record.LogAktif = true;
    record.SonBelgeKaydet = true;
    record.SonBelgeDosya = "/home/anchor/news.quillon";
    record.Editor_DefaultFont = "Arial, Helvetica";
    record.Editor_DefaultFontSize = 90;
    record.Editor_DefaultFontAlign = "justify";
    record.Editor_DefaultMarjin = 40;
    // Must be on for the next field to survive: loading drops RtlAktif when its option is off.
    record.Editor_RtlOpsiyon = true;
    record.Editor_RtlAktif = true;
    record.Editor_KelimeBol = true;
    record.Editor_BaslikOran = 80;
    record.Engine_LocalPort = 6800;
    record.Engine_Liste = {{"Studio A", "10.0.0.5", 6711}, {"Studio B", "prompter-b", 6712}};
    record.Mos_MosID = "PROMPTER";
    record.Mos_PortLower = 11540;
    record.Mos_PortUpper = 11541;
    record.Mos_Logging = true;
    record.Mos_ParGizle = true;
    record.Mos_ParGizleMetin = "<<";
    record.Mos_ParGizleMetin2 = ">>";
    record.Mos_BasliktaSayfaGoster = false;
    record.Mos_EkMetinler = true;
    record.Mos_Liste = {{"NCS1", "192.0.2.1"}};
    record.Mos_OtoGuncelOtoSec = true;
    record.Mos_AkislariTut = false;
    // Filled by position, so the order of the members matters: address, port, user, password,
    // three FTP flags, rundown list, main folder. The semicolons, the equals sign and the
    // non-ASCII letter must come back unchanged.
    record.INews = {"inews.example",
                    990,
                    "anchor",
                    "s3cret; pässword=1",
                    true,
                    true,
                    true,
                    "SHOW.0900.RUNDOWN;SHOW.1200.RUNDOWN",
                    "/SHOW"};
    record.INews_Logging = true;
    record.INews_CCGizle = true;
    record.INews_CCRenkli = false;
    record.Main_LastConnectedRenderer = "Studio B";
    record.Main_LastOpened = "kept";
    record.Main_RundownListPage = 2;
    record.Preview_Enabled = false;
    record.Preview_HighQuality = false;
    record.Preview_Fps = 12;
    record.Screen_Isaretci = true;
    record.Screen_Flip = true;
    record.Spot_TimerText = "00:30";
    // Ten texts with gaps. If empty ones were dropped on the way, "LAST" would move from index 9
    // to index 2, and comparing the whole list would show it.
    record.Spot_Text = {"BREAK", "", "WEATHER", "", "", "", "", "", "", "LAST"};
    record.Kisayol_Aktif = true;
    record.Kisayol_BaslatDurdur = 112;
    record.Kisayol_HizYukari = 113;
    record.Kisayol_HizAsagi = 114;
    record.Kisayol_BosEkran = 0;
    record.Kisayol_FtpGuncelle = 123;
    ASSERT_TRUE(record.AyarlariKaydet_Studio());
    ASSERT_TRUE(record.AyarlariKaydet_Kullanici());

    const TAyarStudio s = loaded();
    EXPECT_TRUE(s.LogAktif);
    EXPECT_TRUE(s.SonBelgeKaydet);
    EXPECT_EQ(s.SonBelgeDosya, record.SonBelgeDosya);
    EXPECT_EQ(s.Editor_DefaultFont, "Arial, Helvetica");
    EXPECT_EQ(s.Editor_DefaultFontSize, 90);
    EXPECT_EQ(s.Editor_DefaultFontAlign, "justify");
    EXPECT_EQ(s.Editor_DefaultMarjin, 40);
    EXPECT_TRUE(s.Editor_RtlOpsiyon);
    EXPECT_TRUE(s.Editor_RtlAktif);
    EXPECT_TRUE(s.Editor_KelimeBol);
    EXPECT_EQ(s.Editor_BaslikOran, 80);
    EXPECT_EQ(s.Engine_LocalPort, 6800);
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(s.Engine_Liste.size(), 2);
    EXPECT_EQ(s.Engine_Liste[1].Baslik, "Studio B");
    EXPECT_EQ(s.Engine_Liste[1].Adres, "prompter-b");
    EXPECT_EQ(s.Engine_Liste[1].Port, 6712);
    EXPECT_EQ(s.Mos_MosID, "PROMPTER");
    EXPECT_EQ(s.Mos_PortLower, 11540);
    EXPECT_EQ(s.Mos_PortUpper, 11541);
    EXPECT_TRUE(s.Mos_Logging);
    EXPECT_TRUE(s.Mos_ParGizle);
    EXPECT_EQ(s.Mos_ParGizleMetin, "<<");
    EXPECT_EQ(s.Mos_ParGizleMetin2, ">>");
    EXPECT_FALSE(s.Mos_BasliktaSayfaGoster);
    EXPECT_TRUE(s.Mos_EkMetinler);
    ASSERT_EQ(s.Mos_Liste.size(), 1);
    EXPECT_EQ(s.Mos_Liste[0].NCS, "NCS1");
    EXPECT_EQ(s.Mos_Liste[0].Adres, "192.0.2.1");
    EXPECT_TRUE(s.Mos_OtoGuncelOtoSec);
    EXPECT_FALSE(s.Mos_AkislariTut);
    EXPECT_EQ(s.INews.Adres, "inews.example");
    EXPECT_EQ(s.INews.Port, 990);
    EXPECT_EQ(s.INews.Kullanici, "anchor");
    EXPECT_EQ(s.INews.Parola, "s3cret; pässword=1");
    EXPECT_TRUE(s.INews.FtpSecure);
    EXPECT_TRUE(s.INews.FtpPassive);
    EXPECT_TRUE(s.INews.FtpBinary);
    EXPECT_EQ(s.INews.RundownListe, "SHOW.0900.RUNDOWN;SHOW.1200.RUNDOWN");
    EXPECT_EQ(s.INews.AnaDizin, "/SHOW");
    EXPECT_TRUE(s.INews_Logging);
    EXPECT_TRUE(s.INews_CCGizle);
    EXPECT_FALSE(s.INews_CCRenkli);
    EXPECT_EQ(s.Main_LastConnectedRenderer, "Studio B");
    EXPECT_EQ(s.Main_LastOpened, "kept");
    EXPECT_EQ(s.Main_RundownListPage, 2);
    EXPECT_FALSE(s.Preview_Enabled);
    EXPECT_FALSE(s.Preview_HighQuality);
    EXPECT_EQ(s.Preview_Fps, 12);
    EXPECT_TRUE(s.Screen_Isaretci);
    EXPECT_TRUE(s.Screen_Flip);
    EXPECT_EQ(s.Spot_TimerText, "00:30");
    EXPECT_EQ(s.Spot_Text, record.Spot_Text);
    EXPECT_TRUE(s.Kisayol_Aktif);
    EXPECT_EQ(s.Kisayol_BaslatDurdur, 112);
    EXPECT_EQ(s.Kisayol_HizYukari, 113);
    EXPECT_EQ(s.Kisayol_HizAsagi, 114);
    EXPECT_EQ(s.Kisayol_BosEkran, 0);
    EXPECT_EQ(s.Kisayol_FtpGuncelle, 123);

    // Read from the file directly: the test sets no version, so the user save has to write this
    // entry by itself.
    EXPECT_EQ(tessaris::IniFile::load(record.AyarDosyaKullanici).readString("Main", "Version"),
              "2.4");
    // The key file exists here only because the saved password is not empty; with an empty one no
    // key is made.
    for (const QString &path :
         {record.AyarDosyaStudio, record.AyarDosyaKullanici, record.AnahtarDosya()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(QFileInfo(path).permissions(), privateFile());
    }
}

TEST_F(StudioSettings, PasswordIsNeverStoredInClear)
{
    record.INews.Parola = "Anchor-Pass-2024";
    ASSERT_TRUE(record.AyarlariKaydet_Studio());
    const QByteArray stored = testsupport::TempDir::read(record.AyarDosyaStudio);
    EXPECT_FALSE(stored.contains("Anchor-Pass-2024"));
    // Base64 would hide the password from the check above yet could be undone without a key, so
    // that form is ruled out too.
    EXPECT_FALSE(stored.contains(QByteArray("Anchor-Pass-2024").toBase64()));
    EXPECT_FALSE(testsupport::TempDir::read(record.AnahtarDosya()).contains("Anchor-Pass"));
    const QString pass
        = tessaris::IniFile::load(record.AyarDosyaStudio).readString("INews", "Pass");
    // Without this, a save that dropped the password would pass the checks above.
    EXPECT_FALSE(pass.isEmpty());

    // Each save seals anew: the same password never gives the same stored text twice.
    ASSERT_TRUE(record.AyarlariKaydet_Studio());
    EXPECT_NE(tessaris::IniFile::load(record.AyarDosyaStudio).readString("INews", "Pass"), pass);
    EXPECT_EQ(loaded().INews.Parola, "Anchor-Pass-2024");

    // Without its key the stored text gives nothing back.
    QFile::remove(record.AnahtarDosya());
    EXPECT_EQ(loaded().INews.Parola, "");
    EXPECT_FALSE(loaded().ParolaUyari.isEmpty());
}

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry a list of its
// own.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

} // namespace

// A lost key is reported once, and saving other settings keeps the stored password as it is:
// with the key back it opens again. Only a password the user typed replaces it.
TEST_F(StudioSettings, ALostKeyIsReportedOnceAndTheStoredPasswordKept)
{
    record.INews.Parola = "Anchor-Pass-2024";
    ASSERT_TRUE(record.AyarlariKaydet_Studio());
    const QString stored
        = tessaris::IniFile::load(record.AyarDosyaStudio).readString("INews", "Pass");
    const QByteArray key = testsupport::TempDir::read(record.AnahtarDosya());
    // Moved rather than deleted, so that the same key can be put back later in the test.
    ASSERT_TRUE(QFile::rename(record.AnahtarDosya(), dir.filePath("key kept aside")));

    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    TAyarStudio s;
    ASSERT_TRUE(s.Init());
    s.AyarlariGetir_Studio();
    // The second load on the same record meets the same lost key but must not warn again: the
    // count below has to be 1.
    s.AyarlariGetir_Studio();
    qInstallMessageHandler(previous);
    EXPECT_EQ(s.INews.Parola, "");
    EXPECT_TRUE(s.ParolaUyari.contains(record.AnahtarDosya())) << s.ParolaUyari.toStdString();
    ASSERT_EQ(g_warnings.size(), 1) << g_warnings.join('\n').toStdString();
    EXPECT_EQ(g_warnings.first(), s.ParolaUyari);

    s.INews.Kullanici = "another anchor";
    ASSERT_TRUE(s.AyarlariKaydet_Studio());
    // Parola is empty in s at this point, yet the save leaves the stored text exactly as it was.
    // Sealing anew would have changed it, and writing the empty password would have lost it.
    EXPECT_EQ(tessaris::IniFile::load(record.AyarDosyaStudio).readString("INews", "Pass"), stored);
    EXPECT_FALSE(QFile::exists(record.AnahtarDosya())); // no new key replaced the lost one

    ASSERT_TRUE(QFile::rename(dir.filePath("key kept aside"), record.AnahtarDosya()));
    EXPECT_EQ(loaded().INews.Parola, "Anchor-Pass-2024");
    EXPECT_EQ(loaded().INews.Kullanici, "another anchor");
    EXPECT_TRUE(loaded().ParolaUyari.isEmpty());

    // A damaged key: the user types a new password, which replaces the old one.
    dir.write("data/QN Studio Settings.key", "damaged");
    TAyarStudio typed = loaded();
    EXPECT_FALSE(typed.ParolaUyari.isEmpty());
    typed.INews.Parola = "New-Pass";
    // Marks Parola as entered by the user. The save further up, made without this flag after a
    // failed opening, kept the old stored text.
    typed.ParolaYeni = true;
    ASSERT_TRUE(typed.AyarlariKaydet_Studio());
    EXPECT_TRUE(typed.ParolaUyari.isEmpty());
    EXPECT_EQ(loaded().INews.Parola, "New-Pass");
    EXPECT_NE(testsupport::TempDir::read(record.AnahtarDosya()), key);

    // A password the user emptied is stored empty.
    TAyarStudio emptied = loaded();
    emptied.INews.Parola.clear();
    emptied.ParolaYeni = true;
    ASSERT_TRUE(emptied.AyarlariKaydet_Studio());
    // The fallback "x" tells an entry that is present but empty from one that is missing.
    EXPECT_EQ(tessaris::IniFile::load(record.AyarDosyaStudio).readString("INews", "Pass", "x"), "");
}

TEST_F(StudioSettings, EmptyPasswordIsStoredEmptyAndNeedsNoKey)
{
    // The fixture's record starts with an empty password, so nothing has to be set before saving.
    ASSERT_TRUE(record.AyarlariKaydet_Studio());
    const tessaris::IniFile file = tessaris::IniFile::load(record.AyarDosyaStudio);
    EXPECT_TRUE(file.hasKey("INews", "Pass"));
    EXPECT_EQ(file.readString("INews", "Pass", "missing"), "");
    EXPECT_FALSE(QFileInfo::exists(record.AnahtarDosya()));
}

TEST_F(StudioSettings, ShrinkingTheEngineListLeavesOldSectionsUnread)
{
    // Gives E1 to E5 with ports 6711 to 6715, stored in the sections Engine_1 to Engine_5.
    for (int n = 1; n <= 5; ++n)
        record.Engine_Liste.append({QString("E%1").arg(n), "host", 6710 + n});
    ASSERT_TRUE(record.AyarlariKaydet_Studio());
    record.Engine_Liste.resize(2);
    ASSERT_TRUE(record.AyarlariKaydet_Studio());

    const tessaris::IniFile file = tessaris::IniFile::load(record.AyarDosyaStudio);
    EXPECT_EQ(file.readInteger("Engine", "ListCount", -1), 2);
    // Saving updates the existing file and does not remove sections beyond the new count. They do
    // no harm, because loading goes by ListCount and stops after Engine_2.
    for (const char *section : {"Engine_3", "Engine_4", "Engine_5"})
        EXPECT_TRUE(file.hasKey(section, "Title")) << section;
    EXPECT_EQ(loaded().Engine_Liste.size(), 2);
}

TEST_F(StudioSettings, SaveThatCannotWriteNamesTheFile)
{
    // The parent folders do not exist, and the studio save is expected to fail rather than create
    // them.
    record.AyarDosyaStudio = dir.filePath("missing/folder/QN Studio Settings.ini");
    const auto saved = record.AyarlariKaydet_Studio();
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().contains(record.AyarDosyaStudio));
}

TEST_F(StudioSettings, LoadAndSaveAllRunGlobalStudioAndUser)
{
    // With the data folder gone, the combined save can only succeed if it creates the folder
    // again.
    QDir(record.DizinCalisma).removeRecursively();
    record.AktifDil = "TR";
    record.Engine_LocalPort = 6999;
    record.Preview_Fps = 30;
    ASSERT_TRUE(record.AyarlariKaydet());
    EXPECT_TRUE(QFileInfo::exists(record.AyarDosyaGlobal));

    // The values 6999 and 30 differ from the start values 6710 and 25, so finding them in this
    // second record shows that they came from disk.
    TAyarStudio other;
    ASSERT_TRUE(other.Init());
    TAyar::SetGlobal(&other);
    other.AyarlariGetir();
    EXPECT_EQ(other.AktifDil, "TR");
    EXPECT_EQ(other.Engine_LocalPort, 6999);
    EXPECT_EQ(other.Preview_Fps, 30);
}
