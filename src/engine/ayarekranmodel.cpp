/*
 * Turns what is entered in the settings window into valid values and carries them into the running
 * engine. The list functions supply the choices by position, and the helpers beside them map a
 * position or typed text to a usable value, falling back or refusing when it is out of range.
 * NetAdresListe keeps the typed addresses in one canonical form, so that duplicates can be found
 * by comparing text. AyarlariUygula then writes the record group by group and calls the target
 * after the fields each call depends on, so its order matters. AyarlariGeriAl covers the cancelled
 * case.
 */
#include "ayarekranmodel.h"

#include "TAyarEngine.h"

#include <common/TProYardimci_Gunluk.h>
#include <tessaris/GenelYardimci_Engine.h>

#include <cmath>
#include <iterator>

namespace engine {

// Gives one spelling per address, or an empty string for text that is refused. Each part goes
// through a decimal number, so spaces around it and leading zeros disappear: a part "010" becomes
// "10".
QString CanonicalIPv4(const QString &Text)
{
    if (!IsValidIPv4(Text))
        return {};
    QStringList parts = Text.trimmed().split(QLatin1Char('.'));
    // A dot typed after the last number ends the address: "1.2.3.4." is 1.2.3.4.
    if (parts.size() == 5 && parts.last().trimmed().isEmpty())
        parts.removeLast();
    if (parts.size() != 4)
        return {};
    QStringList out;
    for (const QString &part : parts)
        out << QString::number(part.trimmed().toInt());
    return out.join(QLatin1Char('.'));
}

// Out-of-range ports are moved to the nearest bound, not refused: 0 becomes 1 and 70000 becomes
// 65535.
int PortSinirla(int Port)
{
    return std::clamp(Port, 1, 65535);
}

// The empty entries separate the aspect-ratio groups and take up positions too (5, 9 and 14), so
// inserting or removing a line shifts the meaning of every later index.
const QStringList &CozunurlukListesi()
{
    static const QStringList liste {
        QStringLiteral("1920x1080  (16:9)"),
        QStringLiteral("1600x900  (16:9)"),
        QStringLiteral("1536x864  (16:9)"),
        QStringLiteral("1366x768  (16:9)"),
        QStringLiteral("1280x720  (16:9)"),
        QString(),
        QStringLiteral("1920x1200  (16:10)"),
        QStringLiteral("1440x900  (16:10)"),
        QStringLiteral("1280x800  (16:10)"),
        QString(),
        QStringLiteral("1600x1200  (4:3)"),
        QStringLiteral("1024x768  (4:3)"),
        QStringLiteral("800x600  (4:3)"),
        QStringLiteral("768x576  (4:3)"),
        QString(),
        QStringLiteral("1280x1024  (5:4)"),
        QStringLiteral("720x480  (3:2)"),
    };
    return liste;
}

int CozunurlukSecimi(int Index)
{
    const QStringList &liste = CozunurlukListesi();
    // A separator counts as no choice: index 5 gives 0, the 1920x1080 entry, just as -1 or 17
    // does.
    if (Index < 0 || Index >= liste.size() || liste[Index].isEmpty())
        return 0;
    return Index;
}

// Has no separators, unlike CozunurlukListesi, so the same index can mean different sizes in the
// two lists.
const QStringList &NdiCozunurlukListesi()
{
    static const QStringList liste {
        QStringLiteral("1920x1080  (16:9)"), QStringLiteral("1600x900  (16:9)"),
        QStringLiteral("1536x864  (16:9)"),  QStringLiteral("1366x768  (16:9)"),
        QStringLiteral("1280x720  (16:9)"),  QStringLiteral("960x540  (16:9)"),
        QStringLiteral("640x360  (16:9)"),   QStringLiteral("1920x1200  (16:10)"),
        QStringLiteral("1440x900  (16:10)"), QStringLiteral("1280x800  (16:10)"),
        QStringLiteral("1600x1200  (4:3)"),  QStringLiteral("1024x768  (4:3)"),
        QStringLiteral("800x600  (4:3)"),    QStringLiteral("768x576  (4:3)"),
        QStringLiteral("640x480  (4:3)"),    QStringLiteral("400x300  (4:3)"),
        QStringLiteral("320x240  (4:3)"),    QStringLiteral("1280x1024  (5:4)"),
        QStringLiteral("720x480  (3:2)"),
    };
    return liste;
}

const QStringList &NdiFpsListesi()
{
    static const QStringList liste {
        QStringLiteral("60"), QStringLiteral("59.94"), QStringLiteral("50"),
        QStringLiteral("30"), QStringLiteral("29.97"), QStringLiteral("25"),
        QStringLiteral("24"), QStringLiteral("23.98"), QStringLiteral("15"),
        QStringLiteral("10"),
    };
    return liste;
}

namespace {

struct Preset
{
    const char *ad;
    // Must occur in the text of an NdiCozunurlukListesi entry, as the preset's resolution is
    // looked up by it.
    const char *cozunurluk;
    const char *fps;
    bool interlace;
};

constexpr Preset kPresetler[] = {
    {"Broadcast - High  (60 Mbps)", "1920x1080", "60", false},
    {"Broadcast - Low  (20 Mbps)", "1280x720", "60", false},
    {"Preview - High  (6 Mbps)", "1280x720", "30", true},
    {"Preview - Low  (2 Mbps)", "640x360", "25", true},
};

} // namespace

const QStringList &NdiPresetListesi()
{
    static const QStringList liste = [] {
        // "Custom..." takes position 0, so preset n of the table appears at position n + 1.
        QStringList l {QStringLiteral("Custom...")};
        for (const Preset &p : kPresetler)
            l << QString::fromLatin1(p.ad);
        return l;
    }();
    return liste;
}

// Position 0 ("Custom...") and positions past the table give nullopt, as they carry no values.
// Position 4 reads kPresetler[3]: 640x360, which is entry 6 of the resolution list, at 25 fps with
// interlace on.
std::optional<NdiPresetAyar> NdiPresetDegerleri(int Sira)
{
    if (Sira < 1 || Sira > int(std::size(kPresetler)))
        return std::nullopt;
    const Preset &p = kPresetler[Sira - 1];
    return NdiPresetAyar {
        IndexOfContaining(NdiCozunurlukListesi(), QString::fromLatin1(p.cozunurluk)),
        QString::fromLatin1(p.fps), p.interlace};
}

NetAdresListe::Sonuc NetAdresListe::Ekle(const QString &Metin, int *Secilen)
{
    // Set before any check, so every outcome without an entry to select leaves -1. The pointer may
    // be null.
    if (Secilen)
        *Secilen = -1;
    const QString metin = Metin.trimmed();
    if (metin.isEmpty())
        return Sonuc::Bos;
    // Tested before the address is parsed, so a full list answers Dolu even for an invalid or
    // already listed address.
    if (m_adresler.size() >= kEnCok)
        return Sonuc::Dolu;
    const QString adres = CanonicalIPv4(metin);
    if (adres.isEmpty())
        return Sonuc::Gecersiz;
    const int sira = int(m_adresler.indexOf(adres));
    if (sira >= 0) {
        if (Secilen)
            *Secilen = sira;
        return Sonuc::ZatenVar;
    }
    m_adresler << adres;
    if (Secilen)
        *Secilen = int(m_adresler.size()) - 1;
    return Sonuc::Eklendi;
}

// Returns the position to select afterwards, -1 when nothing is left. With three entries, Sil(0)
// gives 0, the entry that moved up, and Sil(2) gives 1, the new last one. An out-of-range Sira
// removes nothing.
int NetAdresListe::Sil(int Sira)
{
    if (Sira < 0 || Sira >= m_adresler.size())
        return m_adresler.isEmpty() ? -1 : std::min(Sira, int(m_adresler.size()) - 1);
    m_adresler.removeAt(Sira);
    if (m_adresler.isEmpty())
        return -1;
    return std::min(Sira, int(m_adresler.size()) - 1);
}

QString NetAdresListe::Mesaj(Sonuc Sonuc)
{
    switch (Sonuc) {
    case Sonuc::Gecersiz:
        return QStringLiteral("Invalid IP address!");
    case Sonuc::Dolu:
        // The number is fixed text, so it has to be changed together with kEnCok.
        return QStringLiteral("Only 50 items can be added!");
    default:
        return {};
    }
}

void AyarlariUygula(const AyarEkranDegerler &D, TAyarEngine &Ayar, AyarUygulamaHedef &Hedef)
{
    Ayar.PromptPerformansYuksek = D.PromptPerformansYuksek;
    Hedef.ProsesOncelikAyarla();

    Ayar.YayinCozunurluk = D.YayinCozunurluk;
    Ayar.YayinCozunurlukUygula();

    Ayar.LogAktif = D.LogAktif;
    TProYardimci::GunlukAyarla(Ayar); // the log starts or stops now, not at the next start
    Ayar.PromptHizCarpanUygula(D.PromptHizCarpan);
    Ayar.PromptHizMakArtir = D.PromptHizMakArtir;
    Ayar.PromptFareGizle = D.PromptFareGizle;
    Ayar.PromptBosEkran = D.PromptBosEkran;
    Ayar.PromptEkranSira = D.PromptEkranSira;
    Hedef.BosEkranYukle();

    Ayar.KontrolTersTuslar = D.KontrolTersTuslar;
    Ayar.KontrolTersFare = D.KontrolTersFare;
    Ayar.KontrolTersJOG = D.KontrolTersJOG;
    Ayar.KontrolTersRF = D.KontrolTersRF;

    // Position 0 in the device and mode lists means none, and the stored name is then cleared
    // whatever D holds.
    Ayar.CikisKart = D.CihazSira > 0 ? D.CikisKart : QString();
    Ayar.CikisMod = D.ModSira > 0 ? D.CikisMod : QString();
    Ayar.YayinCihazFlip = D.YayinCihazFlip;
    Ayar.YayinCihazMirror = D.YayinCihazMirror;
    Ayar.YayinEkranFlip = D.YayinEkranFlip;
    Ayar.YayinEkranMirror = D.YayinEkranMirror;
    Ayar.YayinCikistaEkranGizle = D.YayinCikistaEkranGizle;

    Ayar.IsaretciTurSira = D.IsaretciTurSira;
    // Rounds to the nearest whole number, halves away from zero: 49.5 is stored as 50.
    Ayar.IsaretciOkKonum = int(std::lround(D.IsaretciOkKonum));
    Ayar.IsaretciBarKonum = int(std::lround(D.IsaretciBarKonum));
    Ayar.IsaretciBarBoyut = int(std::lround(D.IsaretciBarBoyut));
    Ayar.IsaretciBarAlfa = int(std::lround(D.IsaretciBarAlfa));
    Ayar.IsaretciGoster = D.IsaretciGoster;
    Ayar.IsaretciSagda = D.IsaretciSagda;

    // Comes after the resolution and pointer fields, because it takes the frame size and lays out
    // the pointer from the record.
    Hedef.YayinCikisHazirla();

    if (Hedef.DecklinkDestegi()) {
        // Output is stopped before the device changes, and starts again only if both a device and
        // a mode are chosen. Both positions are one above the target's index: CihazSira 2
        // activates device 1.
        Hedef.OutputStop();
        if (D.CihazSira < 1) {
            Hedef.SetActiveDeviceIndex(-1);
        } else {
            Hedef.SetActiveDeviceIndex(D.CihazSira - 1);
            if (D.ModSira > 0) {
                Hedef.OutputStart(D.ModSira - 1);
                Hedef.DecklinkVer(false);
            }
        }
    }

    // Asked after the device switch, so the answer reflects the new device. The frame is hidden
    // only when a device is active and the setting is on.
    Hedef.SetCerceveGorunur(!(Hedef.AktifCihazVar() && Ayar.YayinCikistaEkranGizle));

    Ayar.NdiAktif = D.NdiAktif;
    Ayar.NdiYayinAdi = D.NdiYayinAdi.left(50);
    Ayar.NdiCozunurluk = D.NdiCozunurluk;
    Ayar.NdiFps = D.NdiFps;
    Ayar.NdiInterlace = D.NdiInterlace;
    Ayar.NdiFlip = D.NdiFlip;
    Ayar.NdiMirror = D.NdiMirror;

    Ayar.NetPort = PortSinirla(D.NetPort);
    Ayar.NetAktif = D.NetAktif;
    Ayar.NetAdresKisitla = D.NetAdresKisitla;
    Ayar.NetAdresListe = D.NetAdresListe;
}

void AyarlariGeriAl(AyarUygulamaHedef &Hedef)
{
    Hedef.IsaretciAyarla();
}

} // namespace engine
