/*
 * Keeps the engine's options as one record that is filled from an ini file and written back to it.
 * Init must run first: it sets the file path and the fallback values that a later load may leave
 * in place. AyarlariGetir then reads the shared settings and the engine file, pulls numbers into
 * range and turns the size and speed texts into numbers. AyarlariKaydet writes the texts and
 * values under the same section and key names, so a key changed in one of the two has to change in
 * the other.
 */
#include "TAyarEngine.h"

#include <tessaris/GenelYardimci.h>
#include <tessaris/GenelYardimci_Engine.h>
#include <tessaris/inifile.h>

#include <QDir>

#include <cmath>

namespace {

// Loading and saving both take the section names from here; a changed name would leave the values
// already stored under the old one unread.
constexpr QLatin1String kPrompt {"Prompt"};
constexpr QLatin1String kNetwork {"Network"};
constexpr QLatin1String kNdi {"NDI"};
// Serves twice: as the default for a missing StreamName key and as the replacement for a name that
// is stored but blank.
constexpr QLatin1String kVarsayilanNdiAdi {"Quillon Studio #NDI"};

// Moves a value outside the range to the nearer bound: 150 in 0..100 gives 100, and -5 gives 0.
// The port is treated differently and falls back to its default.
int Sinirla(int Deger, int Alt, int Ust)
{
    // qBound expects the value between its two limits, while Sinirla takes it first.
    return qBound(Alt, Deger, Ust);
}

// The nearest integer, halves to even, written in decimal.
QString EnYakinTamsayi(double Deger)
{
    return QString::number(std::nearbyint(Deger), 'f', 0);
}

} // namespace

tessaris::Result<> TAyarEngine::Init()
{
    // The file path below is built on DizinCalisma, so a failure here returns before the path or
    // any default is set.
    if (auto folders = InitFolders(TProgram::Engine, false); !folders)
        return folders;
    AyarDosyaEngine = DizinCalisma + QStringLiteral("QN Engine Settings.ini");
    // PromptHizCarpanMetin divides by this factor, so it must not stay at the 0.0 it is declared
    // with.
    PromptHizCarpan = kVarsayilanHizCarpan;
    PromptBosEkran = QStringLiteral("Black");
    // YayinCozunurlukUygula changes the frame size only for a usable text, so 1920 by 1080 holds
    // until one is loaded.
    YayinCerceveGenislik = 1920;
    YayinCerceveYukseklik = 1080;
    return {};
}

tessaris::Result<> TAyarEngine::AyarlariGetir()
{
    // The shared settings are read before the engine's own file.
    AyarlariGetir_Global();
    const tessaris::IniFile ini = tessaris::IniFile::load(AyarDosyaEngine);

    // For a missing key the default given in the read call counts, not the member initialiser:
    // this option is declared false but loads as true.
    PromptPerformansYuksek = ini.readBool(kPrompt, QStringLiteral("HighPerformance"), true);
    PromptHizCarpanUygula(ini.readString(kPrompt, QStringLiteral("SpeedFactor")));
    PromptHizMakArtir = ini.readBool(kPrompt, QStringLiteral("SpeedBoost"), false);
    PromptFareGizle = ini.readBool(kPrompt, QStringLiteral("HideMouse"), false);
    PromptBosEkran
        = ini.readString(kPrompt, QStringLiteral("BlankScreen"), QStringLiteral("Black"));
    LogAktif = ini.readBool(kPrompt, QStringLiteral("Logging"), false);
    PromptEkranSira = Sinirla(ini.readInteger(kPrompt, QStringLiteral("PromptDisplay"), 0), 0, 32);
    KontrolTersTuslar = ini.readBool(kPrompt, QStringLiteral("ControlRevertKeys"), false);
    KontrolTersFare = ini.readBool(kPrompt, QStringLiteral("ControlRevertMouse"), false);
    KontrolTersJOG = ini.readBool(kPrompt, QStringLiteral("ControlRevertJOG"), false);
    KontrolTersRF = ini.readBool(kPrompt, QStringLiteral("ControlRevertRF"), false);
    YayinCozunurluk = ini.readString(kPrompt, QStringLiteral("DisplayRes"));
    // Needs the DisplayRes text just read; the frame size itself has no key and is derived anew on
    // each load.
    YayinCozunurlukUygula();
    CikisKart = ini.readString(kPrompt, QStringLiteral("OutputBoard"));
    CikisMod = ini.readString(kPrompt, QStringLiteral("OutputMode"));
    // The Output keys belong to the device picture (Cihaz) and the Display keys to the screen
    // picture (Ekran), two independent pairs that are easy to swap.
    YayinCihazFlip = ini.readBool(kPrompt, QStringLiteral("OutputFlip"), false);
    YayinCihazMirror = ini.readBool(kPrompt, QStringLiteral("OutputMirror"), false);
    YayinEkranFlip = ini.readBool(kPrompt, QStringLiteral("DisplayFlip"), false);
    YayinEkranMirror = ini.readBool(kPrompt, QStringLiteral("DisplayMirror"), false);
    YayinCikistaEkranGizle = ini.readBool(kPrompt, QStringLiteral("HideDisplayWhenOutput"), false);
    IsaretciGoster = ini.readBool(kPrompt, QStringLiteral("PointerVisible"), false);
    IsaretciSagda = ini.readBool(kPrompt, QStringLiteral("PointerOnRight"), false);
    // Only 0 and 1 are valid types, so a stored 5 becomes 1, the highlight bar.
    IsaretciTurSira = Sinirla(ini.readInteger(kPrompt, QStringLiteral("PointerType"), 0), 0, 1);
    IsaretciOkKonum
        = Sinirla(ini.readInteger(kPrompt, QStringLiteral("PointerArrowPos"), 0), 0, 100);
    IsaretciBarKonum
        = Sinirla(ini.readInteger(kPrompt, QStringLiteral("PointerBarPos"), 0), 0, 100);
    IsaretciBarBoyut
        = Sinirla(ini.readInteger(kPrompt, QStringLiteral("PointerBarLength"), 0), 0, 100);
    IsaretciBarAlfa
        = Sinirla(ini.readInteger(kPrompt, QStringLiteral("PointerBarAlpha"), 0), 0, 100);

    // A port outside the 16-bit range would be cut to another, unrelated port: take the default.
    AyarNotlari.clear();
    // The notes were emptied just above, so a second load does not repeat those of the first. A
    // stored 70000, which 16 bits would cut to 4464, becomes 6710 and leaves one note.
    const int port = ini.readInteger(kNetwork, QStringLiteral("NetPort"), kVarsayilanNetPort);
    NetPort = InRangeOrDefault(port, 1, 65535, kVarsayilanNetPort);
    if (NetPort != port)
        AyarNotlari << QStringLiteral("Engine settings: NetPort %1 is out of range, %2 is used")
                           .arg(port)
                           .arg(NetPort);
    NetAktif = ini.readBool(kNetwork, QStringLiteral("NetActive"), true);
    NetAdresKisitla = ini.readBool(kNetwork, QStringLiteral("NetIPCheck"), false);
    // One entry per ";"-separated part; a final ";" adds no empty entry.
    NetAdresListe = ini.readString(kNetwork, QStringLiteral("NetIPList")).split(u';');
    // split returns at least one part even for an empty text, so last() has an element to look at.
    // "a;b;" splits into "a", "b" and an empty part, which is dropped; an empty text ends as an
    // empty list.
    if (NetAdresListe.last().isEmpty())
        NetAdresListe.removeLast();

    NdiAktif = ini.readBool(kNdi, QStringLiteral("Active"), true);
    NdiYayinAdi = ini.readString(kNdi, QStringLiteral("StreamName"), kVarsayilanNdiAdi);
    NdiPreset = ini.readInteger(kNdi, QStringLiteral("Preset"), 0);
    NdiCozunurluk = ini.readString(kNdi, QStringLiteral("Resolution"));
    NdiFps = ini.readString(kNdi, QStringLiteral("FrameRate"));
    NdiInterlace = ini.readBool(kNdi, QStringLiteral("Interleave"), false);
    NdiFlip = ini.readBool(kNdi, QStringLiteral("Flip"), false);
    NdiMirror = ini.readBool(kNdi, QStringLiteral("Mirror"), false);
    // Runs after the name and frame rate are read, because a key that is present but empty does
    // not get the default of the read call.
    NdiCozunurlukUygula();
    return {};
}

tessaris::Result<> TAyarEngine::AyarlariKaydet() const
{
    // A folder that cannot be created shows as the save error, which names the file.
    (void)DizinCalismaYap();
    // Starts from the file as it stands and replaces single keys, which is what keeps entries the
    // engine does not know.
    tessaris::IniFile ini = tessaris::IniFile::load(AyarDosyaEngine);

    ini.writeBool(kPrompt, QStringLiteral("HighPerformance"), PromptPerformansYuksek);
    // The factor is stored as text such as "1/4x", the form PromptHizCarpanUygula reads back.
    ini.writeString(kPrompt, QStringLiteral("SpeedFactor"), PromptHizCarpanMetin());
    ini.writeBool(kPrompt, QStringLiteral("SpeedBoost"), PromptHizMakArtir);
    ini.writeBool(kPrompt, QStringLiteral("HideMouse"), PromptFareGizle);
    ini.writeString(kPrompt, QStringLiteral("BlankScreen"), PromptBosEkran);
    ini.writeBool(kPrompt, QStringLiteral("Logging"), LogAktif);
    ini.writeInteger(kPrompt, QStringLiteral("PromptDisplay"), PromptEkranSira);
    ini.writeBool(kPrompt, QStringLiteral("ControlRevertKeys"), KontrolTersTuslar);
    ini.writeBool(kPrompt, QStringLiteral("ControlRevertMouse"), KontrolTersFare);
    ini.writeBool(kPrompt, QStringLiteral("ControlRevertJOG"), KontrolTersJOG);
    ini.writeBool(kPrompt, QStringLiteral("ControlRevertRF"), KontrolTersRF);
    // The text is stored as chosen, even when it was unusable and the frame size came from an
    // earlier value.
    ini.writeString(kPrompt, QStringLiteral("DisplayRes"), YayinCozunurluk);
    ini.writeString(kPrompt, QStringLiteral("OutputBoard"), CikisKart);
    ini.writeString(kPrompt, QStringLiteral("OutputMode"), CikisMod);
    ini.writeBool(kPrompt, QStringLiteral("OutputFlip"), YayinCihazFlip);
    ini.writeBool(kPrompt, QStringLiteral("OutputMirror"), YayinCihazMirror);
    ini.writeBool(kPrompt, QStringLiteral("DisplayFlip"), YayinEkranFlip);
    ini.writeBool(kPrompt, QStringLiteral("DisplayMirror"), YayinEkranMirror);
    ini.writeBool(kPrompt, QStringLiteral("HideDisplayWhenOutput"), YayinCikistaEkranGizle);
    ini.writeBool(kPrompt, QStringLiteral("PointerVisible"), IsaretciGoster);
    ini.writeBool(kPrompt, QStringLiteral("PointerOnRight"), IsaretciSagda);
    ini.writeInteger(kPrompt, QStringLiteral("PointerType"), IsaretciTurSira);
    ini.writeInteger(kPrompt, QStringLiteral("PointerArrowPos"), IsaretciOkKonum);
    ini.writeInteger(kPrompt, QStringLiteral("PointerBarPos"), IsaretciBarKonum);
    ini.writeInteger(kPrompt, QStringLiteral("PointerBarLength"), IsaretciBarBoyut);
    ini.writeInteger(kPrompt, QStringLiteral("PointerBarAlpha"), IsaretciBarAlfa);

    ini.writeInteger(kNetwork, QStringLiteral("NetPort"), NetPort);
    ini.writeBool(kNetwork, QStringLiteral("NetActive"), NetAktif);
    ini.writeBool(kNetwork, QStringLiteral("NetIPCheck"), NetAdresKisitla);
    QString adresler;
    // Each address gets a closing ";", so two entries give "a;b;" and none give an empty text;
    // loading turns both back into the same list.
    for (const QString &adres : NetAdresListe)
        adresler += adres + u';';
    ini.writeString(kNetwork, QStringLiteral("NetIPList"), adresler);

    ini.writeBool(kNdi, QStringLiteral("Active"), NdiAktif);
    ini.writeString(kNdi, QStringLiteral("StreamName"), NdiYayinAdi);
    ini.writeInteger(kNdi, QStringLiteral("Preset"), NdiPreset);
    ini.writeString(kNdi, QStringLiteral("Resolution"), NdiCozunurluk);
    ini.writeString(kNdi, QStringLiteral("FrameRate"), NdiFps);
    ini.writeBool(kNdi, QStringLiteral("Interleave"), NdiInterlace);
    ini.writeBool(kNdi, QStringLiteral("Flip"), NdiFlip);
    ini.writeBool(kNdi, QStringLiteral("Mirror"), NdiMirror);

    // Nothing reaches the disk before this call, and its result is the only error the method
    // reports.
    return ini.save(AyarDosyaEngine);
}

// Any save has to come before this: AyarlariKaydet would otherwise write an empty NetIPList over
// the stored addresses.
void TAyarEngine::Kapat()
{
    NetAdresListe.clear();
}

void TAyarEngine::YayinCozunurlukUygula()
{
    QString metin = YayinCozunurluk;
    const QString boyut = TextBefore(metin, QStringLiteral(" "), false).trimmed();
    // For "1280x720  (16:9)" the part before the space is "1280x720"; the "x" at index 4 splits it
    // into 1280 and 720. Without an "x" the height text is empty and the size is not taken.
    const qsizetype x = boyut.indexOf(u'x');
    const QString genislikMetin = x < 0 ? boyut : boyut.left(x);
    const QString yukseklikMetin = x < 0 ? QString() : boyut.mid(x + 1);
    const int genislik = DigitsToInt(genislikMetin.trimmed(), 0);
    const int yukseklik = DigitsToInt(yukseklikMetin.trimmed(), 0);
    // Both numbers are checked before either is stored, so a new width is never paired with an old
    // height.
    if (genislik >= 400 && genislik <= 4000 && yukseklik >= 400 && yukseklik <= 4000) {
        YayinCerceveGenislik = genislik;
        YayinCerceveYukseklik = yukseklik;
    }
}

// Fills in texts only; NdiCozunurluk itself is neither checked nor parsed here.
void TAyarEngine::NdiCozunurlukUygula()
{
    // A name made of spaces counts as empty, but any other name keeps its outer spaces.
    if (NdiYayinAdi.trimmed().isEmpty())
        NdiYayinAdi = kVarsayilanNdiAdi;
    if (NdiFps.isEmpty())
        NdiFps = QStringLiteral("60");
}

// Needs a factor above 0. Below 1 the reciprocal is written: 0.25 gives 4 and so "1/4x". Rounding
// also absorbs the small error of a factor such as 1.0 / 3.
QString TAyarEngine::PromptHizCarpanMetin() const
{
    if (PromptHizCarpan >= 1)
        return EnYakinTamsayi(PromptHizCarpan) + u'x';
    return QStringLiteral("1/") + EnYakinTamsayi(1 / PromptHizCarpan) + u'x';
}

// "1/4x" loses its "x", then its "1/", and the remaining 4 gives 0.25; "2x" gives 2.
void TAyarEngine::PromptHizCarpanUygula(const QString &Metin)
{
    QString metin = Metin;
    const qsizetype x = metin.indexOf(u'x');
    if (x >= 0)
        metin.remove(x, 1);
    metin = metin.trimmed();
    const bool bolu = metin.startsWith(QStringLiteral("1/"));
    if (bolu)
        metin.remove(0, 2);
    int n = DigitsToInt(metin.trimmed(), 0);
    // Also keeps 0 away from the division below. "7x" and "1/9x" both end as 1.
    if (n < 1 || n > 4)
        n = 1;
    // The 1.0 matters: 1 / n in integers would be 0 for 2, 3 and 4.
    PromptHizCarpan = bolu ? 1.0 / n : double(n);
}
