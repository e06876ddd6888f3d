/*
 * Moves the studio's settings between the fields of the record and two INI files in the data
 * folder, and passes the iNews password through a sealed store on the way. Init has to run first,
 * because it sets the folder and the file paths that the loads and saves use. A load fills the
 * fields key by key with a default for what is missing; a save loads the file again, overwrites
 * the known keys and writes it back. The studio load and save also share the state of a password
 * that could not be opened, so that saving other settings does not lose it.
 */
#include "TAyarStudio.h"

#include "TProYardimci_Gunluk.h"
#include "secretstore.h"

#include <tessaris/inifile.h>

#include <QDebug>
#include <QDir>

namespace {

constexpr int kDefaultFontSize = 140;
constexpr int kDefaultMargin = 80;
constexpr int kDefaultHeaderScale = 100;
// These two limits apply to both the default font size and the default margin.
constexpr int kEditorMin = 10;
constexpr int kEditorMax = 500;
constexpr int kDefaultEnginePort = 6710;
constexpr int kDefaultMosPortLower = 10540;
constexpr int kDefaultMosPortUpper = 10541;
constexpr int kDefaultINewsPort = 21;
constexpr int kDefaultPreviewFps = 25;
// Caps ListCount as read, so a damaged or hand-edited count cannot make the lists grow without
// bound.
constexpr int kMaxListCount = 100;
// The leading zero makes this octal: read and write for the owner, nothing for group and others.
constexpr int kSettingsPermissions = 0600;

const QString kStudioFile = QStringLiteral("QN Studio Settings.ini");
const QString kUserFile = QStringLiteral("QN User Settings.ini");
const QString kKeyFile = QStringLiteral("QN Studio Settings.key");
const QString kUserFileVersion = QStringLiteral("2.4");

// Ties an INI key to the field it fills through a pointer to member, so loading and saving walk
// one table and cannot disagree about a key name.
struct HotkeyKey
{
    const char *key;
    quint8 TAyarStudio::*field;
    int defaultCode; // F5 to F9
};

// A further hotkey needs a quint8 field in the record and a row here; the load and save loops pick
// it up. Default codes must fit in a quint8.
const HotkeyKey kHotkeys[] = {
    {"PlayStop", &TAyarStudio::Kisayol_BaslatDurdur, 116},
    {"SpeedUp", &TAyarStudio::Kisayol_HizYukari, 117},
    {"SpeedDown", &TAyarStudio::Kisayol_HizAsagi, 118},
    {"BlankScreen", &TAyarStudio::Kisayol_BosEkran, 119},
    {"FtpUpdate", &TAyarStudio::Kisayol_FtpGuncelle, 120},
};

// Takes Latin-1 text ended by a zero byte; the section and key names passed here are plain ASCII.
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

// A TCP port outside 1..65535 cannot be listened on or connected to: the default instead.
int readPort(const tessaris::IniFile &file, const char *section, const char *key, int fallback)
{
    const int port = file.readInteger(S(section), S(key), fallback);
    // An unusable port is replaced, not moved to the nearest limit: with the fallback 6710, both 0
    // and 70000 give 6710.
    return (port >= 1 && port <= 65535) ? port : fallback;
}

int readCount(const tessaris::IniFile &file, const char *section)
{
    // A missing count means an empty list; -3 gives 0 and 250 gives 100.
    return qBound(0, file.readInteger(S(section), S("ListCount"), 0), kMaxListCount);
}

QString readMarker(const tessaris::IniFile &file, const char *key, const char *fallback)
{
    // Trimming comes before the test, so a marker made only of blanks also becomes the fallback
    // and the result is never empty. A marker that was saved empty therefore comes back as the
    // default.
    const QString marker = file.readString(S("Mos"), S(key)).trimmed();
    return marker.isEmpty() ? S(fallback) : marker;
}

} // namespace

tessaris::Result<> TAyarStudio::Init()
{
    // Must come first: it sets DizinCalisma, on which the paths below are built. On an error the
    // paths and start values stay unset and the caller gets the reason.
    if (auto folders = InitFolders(TProgram::Studio, true); !folders)
        return folders;
    // Plain joining works because DizinCalisma ends with "/".
    AyarDosyaStudio = DizinCalisma + kStudioFile;
    AyarDosyaKullanici = DizinCalisma + kUserFile;
    SonBelgeYazi = DizinCalisma + QStringLiteral("Editor/LastText.dat");
    SonBelgeStil = DizinCalisma + QStringLiteral("Editor/LastStyle.dat");
    // Start values for the time before the first load; AyarlariGetir replaces them with the stored
    // values or the same defaults.
    Editor_DefaultFontSize = kDefaultFontSize;
    Editor_DefaultMarjin = kDefaultMargin;
    Engine_LocalPort = kDefaultEnginePort;
    Mos_PortLower = kDefaultMosPortLower;
    Mos_PortUpper = kDefaultMosPortUpper;
    INews.Port = kDefaultINewsPort;
    Preview_HighQuality = true;
    Preview_Fps = kDefaultPreviewFps;
    return {};
}

// Built from DizinCalisma on each call, so it is usable only after Init.
QString TAyarStudio::AnahtarDosya() const
{
    return DizinCalisma + kKeyFile;
}

void TAyarStudio::AyarlariGetir()
{
    AyarlariGetir_Global();
    AyarlariGetir_Studio();
    AyarlariGetir_Kullanici();
}

tessaris::Result<> TAyarStudio::AyarlariKaydet()
{
    // A folder that cannot be created shows as the first save error, which names the file.
    (void)DizinCalismaYap();
    // The three files are written one after the other with no rollback: when the studio file
    // fails, the global file already holds the new language.
    if (auto saved = AyarlariKaydet_Global(); !saved)
        return saved;
    if (auto saved = AyarlariKaydet_Studio(); !saved)
        return saved;
    return AyarlariKaydet_Kullanici();
}

void TAyarStudio::AyarlariGetir_Studio()
{
    const tessaris::IniFile f = tessaris::IniFile::load(AyarDosyaStudio);

    LogAktif = f.readBool(S("Prompt"), S("Logging"), false);

    Editor_DefaultFont = f.readString(S("Editor"), S("DefaultFont"));
    // Clamped, unlike the ports: 5 becomes 10, 900 becomes 500, and a missing key gives 140.
    Editor_DefaultFontSize = qBound(
        kEditorMin, f.readInteger(S("Editor"), S("DefaultFontSize"), kDefaultFontSize), kEditorMax);
    Editor_DefaultFontAlign = f.readString(S("Editor"), S("DefaultFontAlign"));
    Editor_DefaultMarjin = qBound(
        kEditorMin, f.readInteger(S("Editor"), S("DefaultMargin"), kDefaultMargin), kEditorMax);
    Editor_RtlOpsiyon = f.readBool(S("Editor"), S("RtlOption"), false);
    // The active flag counts only while the option is on. With RtlOption off and RtlActive on in
    // the file this loads as false, and the next save stores false.
    Editor_RtlAktif = Editor_RtlOpsiyon && f.readBool(S("Editor"), S("RtlActive"), false);
    Editor_KelimeBol = f.readBool(S("Editor"), S("WordBreak"), false);
    Editor_BaslikOran = f.readInteger(S("Editor"), S("HeaderScale"), kDefaultHeaderScale);
    Screen_Isaretci = f.readBool(S("Editor"), S("ReadingMarker"), false);
    Screen_Flip = f.readBool(S("Editor"), S("PreviewFlip"), false);
    SonBelgeKaydet = f.readBool(S("Editor"), S("AutoLoadLastScript"), false);
    SonBelgeDosya = f.readString(S("Editor"), S("AutoLoadLastScriptFile"));

    Engine_LocalPort = readPort(f, "Engine", "LocalPort", kDefaultEnginePort);
    // On a reload this also shortens or extends the list already in memory; the loop then
    // overwrites every field of each remaining entry.
    Engine_Liste.resize(readCount(f, "Engine"));
    for (qsizetype i = 0; i < Engine_Liste.size(); ++i) {
        // Sections are numbered from 1, so index 0 reads "Engine_1". The save uses the same
        // numbering.
        const QString section = QStringLiteral("Engine_%1").arg(i + 1);
        TEngineAdres &engine = Engine_Liste[i];
        // An entry without a Title key shows its section name, for example "Engine_2".
        engine.Baslik = f.readString(section, S("Title"), section);
        engine.Adres = f.readString(section, S("Address"));
        // readPort takes C strings; this local keeps the bytes alive while the pointer to them is
        // in use.
        const QByteArray name = section.toLatin1();
        engine.Port = readPort(f, name.constData(), "Port", kDefaultEnginePort);
    }

    Mos_PortLower = readPort(f, "Mos", "PortLower", kDefaultMosPortLower);
    Mos_PortUpper = readPort(f, "Mos", "PortUpper", kDefaultMosPortUpper);
    Mos_MosID = f.readString(S("Mos"), S("MosID"));
    Mos_Logging = f.readBool(S("Mos"), S("Logging"), false);
    Mos_ParGizleMetin = readMarker(f, "HideCharsText", "[");
    Mos_ParGizleMetin2 = readMarker(f, "HideCharsText2", "]");
    Mos_ParGizle = f.readBool(S("Mos"), S("HideChars"), false);
    // On when the key is missing, although the field starts as false in the record; the same holds
    // for KeepRundowns and CCColored below.
    Mos_BasliktaSayfaGoster = f.readBool(S("Mos"), S("HeaderWithPageNumber"), true);
    Mos_EkMetinler = f.readBool(S("Mos"), S("AdditionalTexts"), false);
    Mos_Liste.resize(readCount(f, "Mos"));
    for (qsizetype i = 0; i < Mos_Liste.size(); ++i) {
        const QString section = QStringLiteral("Mos_%1").arg(i + 1);
        Mos_Liste[i].NCS = f.readString(section, S("NCS"));
        Mos_Liste[i].Adres = f.readString(section, S("Address"));
    }
    Mos_OtoGuncelOtoSec = f.readBool(S("Mos"), S("AutoSelectAutoUpdate"), false);
    Mos_AkislariTut = f.readBool(S("Mos"), S("KeepRundowns"), true);

    INews_Logging = f.readBool(S("INews"), S("Logging"), false);
    INews_CCGizle = f.readBool(S("INews"), S("CCHide"), false);
    INews_CCRenkli = f.readBool(S("INews"), S("CCColored"), true);

    Kisayol_Aktif = f.readBool(S("Hotkeys"), S("Active"), false);
    // A missing key falls back to the code in its own row, so one absent hotkey does not affect
    // the others.
    for (const HotkeyKey &hotkey : kHotkeys)
        this->*hotkey.field
            = quint8(f.readInteger(S("Hotkeys"), S(hotkey.key), hotkey.defaultCode));

    INews.Adres = f.readString(S("INews"), S("Address"));
    INews.Port = readPort(f, "INews", "Port", kDefaultINewsPort);
    INews.Kullanici = f.readString(S("INews"), S("User"));
    const QString storedPass = f.readString(S("INews"), S("Pass"));
    // Opening can fail while the rest of the file is fine, so the load goes on with an empty
    // password and remembers the failure.
    const auto pass = common::SecretStore(AnahtarDosya()).open(storedPass);
    INews.Parola = pass.value_or(QString());
    // The record now mirrors the file, so nothing counts as typed by the user any more.
    ParolaYeni = false;
    // The sealed text is kept only after a failure, for the save to write back as it was; a
    // successful read clears what an earlier failure left.
    FOkunamayanParola = pass ? QString() : storedPass;
    QString uyari;
    if (!pass)
        uyari = QStringLiteral("The stored iNews password cannot be read and must be entered "
                               "again. ")
            + pass.error();
    // Compared with the previous warning so that reloading with the same failure logs nothing new;
    // a different reason is logged again.
    if (!uyari.isEmpty() && uyari != ParolaUyari) {
        qWarning().noquote() << uyari;
        (void)TProYardimci::GunlukYaz(uyari);
    }
    // Assigned even when empty: a successful read removes the old warning, and a later failure is
    // then logged afresh.
    ParolaUyari = uyari;
    INews.FtpSecure = f.readBool(S("INews"), S("FtpSecure"), false);
    INews.FtpPassive = f.readBool(S("INews"), S("FtpPassive"), false);
    INews.FtpBinary = f.readBool(S("INews"), S("FtpBinary"), false);
    INews.RundownListe = f.readString(S("INews"), S("RundownList"));
    INews.AnaDizin = f.readString(S("INews"), S("InitialDir"));
}

// Seals or keeps the password, loads the file, overwrites the known keys, saves, and only then
// updates the password state. Section and key names must match those in AyarlariGetir_Studio, or a
// value would be stored and not found again.
tessaris::Result<> TAyarStudio::AyarlariKaydet_Studio()
{
    // A stored password that could not be read stays as stored until the user types a new one.
    // Otherwise the password is sealed first: when that fails nothing is written.
    const bool keepStored = !ParolaYeni && INews.Parola.isEmpty() && !FOkunamayanParola.isEmpty();
    // After a failed read with nothing typed, the stored text is reused unchanged. If the user
    // typed an empty password, ParolaYeni is true and the empty text is sealed, replacing the
    // unreadable one.
    const auto pass = keepStored ? tessaris::Result<QString>(FOkunamayanParola)
                                 : common::SecretStore(AnahtarDosya()).seal(INews.Parola);
    if (!pass)
        return tessaris::failure(pass.error());

    // Keys and sections the studio does not know, and Engine_<n> and Mos_<n> sections beyond
    // the current lists, stay in the file.
    tessaris::IniFile f = tessaris::IniFile::load(AyarDosyaStudio);

    f.writeBool(S("Prompt"), S("Logging"), LogAktif);

    f.writeString(S("Editor"), S("DefaultFont"), Editor_DefaultFont);
    f.writeInteger(S("Editor"), S("DefaultFontSize"), Editor_DefaultFontSize);
    f.writeString(S("Editor"), S("DefaultFontAlign"), Editor_DefaultFontAlign);
    f.writeInteger(S("Editor"), S("DefaultMargin"), Editor_DefaultMarjin);
    f.writeBool(S("Editor"), S("RtlOption"), Editor_RtlOpsiyon);
    f.writeBool(S("Editor"), S("RtlActive"), Editor_RtlAktif);
    f.writeBool(S("Editor"), S("ReadingMarker"), Screen_Isaretci);
    f.writeBool(S("Editor"), S("PreviewFlip"), Screen_Flip);
    f.writeBool(S("Editor"), S("WordBreak"), Editor_KelimeBol);
    f.writeInteger(S("Editor"), S("HeaderScale"), Editor_BaslikOran);
    f.writeBool(S("Editor"), S("AutoLoadLastScript"), SonBelgeKaydet);
    f.writeString(S("Editor"), S("AutoLoadLastScriptFile"), SonBelgeDosya);

    f.writeInteger(S("Engine"), S("LocalPort"), Engine_LocalPort);
    // This count decides how many sections the next load reads. When a list shrinks from 3 to 2,
    // "Engine_3" stays in the file but is ignored, and is overwritten once the list grows again.
    f.writeInteger(S("Engine"), S("ListCount"), int(Engine_Liste.size()));
    for (qsizetype i = 0; i < Engine_Liste.size(); ++i) {
        const QString section = QStringLiteral("Engine_%1").arg(i + 1);
        f.writeString(section, S("Title"), Engine_Liste[i].Baslik);
        f.writeString(section, S("Address"), Engine_Liste[i].Adres);
        f.writeInteger(section, S("Port"), Engine_Liste[i].Port);
    }

    f.writeString(S("Mos"), S("MosID"), Mos_MosID);
    f.writeInteger(S("Mos"), S("PortLower"), Mos_PortLower);
    f.writeInteger(S("Mos"), S("PortUpper"), Mos_PortUpper);
    f.writeBool(S("Mos"), S("Logging"), Mos_Logging);
    f.writeInteger(S("Mos"), S("ListCount"), int(Mos_Liste.size()));
    f.writeBool(S("Mos"), S("HideChars"), Mos_ParGizle);
    f.writeString(S("Mos"), S("HideCharsText"), Mos_ParGizleMetin);
    f.writeString(S("Mos"), S("HideCharsText2"), Mos_ParGizleMetin2);
    f.writeBool(S("Mos"), S("AdditionalTexts"), Mos_EkMetinler);
    f.writeBool(S("Mos"), S("HeaderWithPageNumber"), Mos_BasliktaSayfaGoster);
    for (qsizetype i = 0; i < Mos_Liste.size(); ++i) {
        const QString section = QStringLiteral("Mos_%1").arg(i + 1);
        f.writeString(section, S("NCS"), Mos_Liste[i].NCS);
        f.writeString(section, S("Address"), Mos_Liste[i].Adres);
    }
    f.writeBool(S("Mos"), S("AutoSelectAutoUpdate"), Mos_OtoGuncelOtoSec);
    f.writeBool(S("Mos"), S("KeepRundowns"), Mos_AkislariTut);

    f.writeBool(S("INews"), S("Logging"), INews_Logging);
    f.writeBool(S("INews"), S("CCHide"), INews_CCGizle);
    f.writeBool(S("INews"), S("CCColored"), INews_CCRenkli);
    f.writeString(S("INews"), S("Address"), INews.Adres);
    f.writeInteger(S("INews"), S("Port"), INews.Port);
    f.writeString(S("INews"), S("User"), INews.Kullanici);
    // Holds the sealed or the kept text; INews.Parola itself is not written to the file.
    f.writeString(S("INews"), S("Pass"), *pass);
    f.writeBool(S("INews"), S("FtpSecure"), INews.FtpSecure);
    f.writeBool(S("INews"), S("FtpPassive"), INews.FtpPassive);
    f.writeBool(S("INews"), S("FtpBinary"), INews.FtpBinary);
    f.writeString(S("INews"), S("RundownList"), INews.RundownListe);
    f.writeString(S("INews"), S("InitialDir"), INews.AnaDizin);

    f.writeBool(S("Hotkeys"), S("Active"), Kisayol_Aktif);
    for (const HotkeyKey &hotkey : kHotkeys)
        f.writeInteger(S("Hotkeys"), S(hotkey.key), this->*hotkey.field);

    // Returning here leaves ParolaYeni and the kept text untouched, so another attempt treats the
    // password the same way.
    if (auto saved = f.save(AyarDosyaStudio, kSettingsPermissions); !saved)
        return saved;
    // A newly sealed password has replaced the unreadable one, so its text and warning are
    // obsolete. When the old text was kept, both stay for the settings window and the next save.
    if (!keepStored) {
        FOkunamayanParola.clear();
        ParolaUyari.clear();
    }
    ParolaYeni = false;
    return {};
}

void TAyarStudio::AyarlariGetir_Kullanici()
{
    const tessaris::IniFile f = tessaris::IniFile::load(AyarDosyaKullanici);
    Main_RundownListPage = f.readInteger(S("Main"), S("RundownListPage"), 0);
    Main_LastConnectedRenderer = f.readString(S("Main"), S("LastConnectedRenderer"));
    Main_LastOpened = f.readString(S("Main"), S("LastOpened"));
    Preview_HighQuality = f.readBool(S("Preview"), S("HighQuality"), true);
    Preview_Fps = f.readInteger(S("Preview"), S("Fps"), kDefaultPreviewFps);
    Preview_Enabled = f.readBool(S("Preview"), S("Enabled"), true);
    Spot_TimerText = f.readString(S("Spot"), S("TimerText"));
    // Slots 0 to 9 are stored as "Text1" to "Text10".
    for (int n = 0; n < kSpotTextCount; ++n)
        Spot_Text[size_t(n)] = f.readString(S("Spot"), QStringLiteral("Text%1").arg(n + 1));
}

tessaris::Result<> TAyarStudio::AyarlariKaydet_Kullanici()
{
    tessaris::IniFile f = tessaris::IniFile::load(AyarDosyaKullanici);
    // Written on every save; the load above does not read it.
    f.writeString(S("Main"), S("Version"), kUserFileVersion);
    f.writeInteger(S("Main"), S("RundownListPage"), Main_RundownListPage);
    f.writeString(S("Main"), S("LastConnectedRenderer"), Main_LastConnectedRenderer);
    f.writeString(S("Main"), S("LastOpened"), Main_LastOpened);
    f.writeBool(S("Preview"), S("HighQuality"), Preview_HighQuality);
    f.writeInteger(S("Preview"), S("Fps"), Preview_Fps);
    f.writeBool(S("Preview"), S("Enabled"), Preview_Enabled);
    f.writeString(S("Spot"), S("TimerText"), Spot_TimerText);
    for (int n = 0; n < kSpotTextCount; ++n)
        f.writeString(S("Spot"), QStringLiteral("Text%1").arg(n + 1), Spot_Text[size_t(n)]);
    return f.save(AyarDosyaKullanici, kSettingsPermissions);
}
