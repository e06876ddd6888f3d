/*
 * Maps stored studio settings to what the settings window shows and back: list positions, marker
 * and rundown texts, ports and hotkey codes. The lists are built once, on first use, and the
 * Secimi functions search those same lists, so an entry's exact text is part of the mapping.
 * AyarlariUygula is the one function with effects: it reads an Ayar the caller has already filled
 * and drives Hedef through its steps.
 */
#include "settingsrules.h"

#include <common/TAyarStudio.h>
#include <tessaris/TGlobalTuslar.h>

#include <algorithm>

namespace studio {

newsroom::MosSettings MosAyarlari(const TAyarStudio &Ayar, int PortAlt, int PortUst)
{
    newsroom::MosSettings ayar;
    ayar.mosId = Ayar.Mos_MosID;
    // The cast keeps only the low 16 bits, so 65536 would become 0; pass ports already held in
    // range, as PortSinirla does.
    ayar.portLower = quint16(PortAlt);
    ayar.portUpper = quint16(PortUst);
    ayar.logging = Ayar.Mos_Logging;
    ayar.hideParagraphs = Ayar.Mos_ParGizle;
    ayar.hideStart = Ayar.Mos_ParGizleMetin;
    ayar.hideEnd = Ayar.Mos_ParGizleMetin2;
    ayar.additionalTexts = Ayar.Mos_EkMetinler;
    ayar.headerWithPageNumber = Ayar.Mos_BasliktaSayfaGoster;
    return ayar;
}

const QStringList &HizalaIpuclari()
{
    static const QStringList liste {QStringLiteral("Left"), QStringLiteral("Center"),
                                    QStringLiteral("Right"), QStringLiteral("Justify")};
    return liste;
}

int HizalaSecimi(const QString &Hizala)
{
    // indexOf gives -1 for an unknown text, and max lifts that to 0.
    return std::max<int>(0, HizalaIpuclari().indexOf(Hizala));
}

const QStringList &BaslikOranListe()
{
    static const QStringList liste = [] {
        QStringList l {QStringLiteral("(Default)")};
        // Gives entries 1 to 9, 40% to 120%. 100% sits at 7, but BaslikOranSecimi never picks it,
        // because 100 already means the default entry.
        for (int oran = 40; oran <= 120; oran += 10)
            l << QString::number(oran) + QLatin1Char('%');
        return l;
    }();
    return liste;
}

int BaslikOranSecimi(int Oran)
{
    if (Oran == 0 || Oran == 100)
        return 0;
    const int sira = BaslikOranListe().indexOf(QString::number(Oran) + QLatin1Char('%'));
    // A stored 60 finds "60%" at 3; a stored 45 matches nothing and gives -1.
    return sira > 0 ? sira : -1;
}

int BaslikOranDeger(int Sira)
{
    if (Sira <= 0 || Sira >= BaslikOranListe().size())
        return 100;
    QString metin = BaslikOranListe().at(Sira);
    // Drops the percent sign so that the rest parses: entry 3, "60%", gives 60.
    metin.chop(1);
    return metin.toInt();
}

const QStringList &OnizleFpsListe()
{
    static const QStringList liste {QStringLiteral("15"), QStringLiteral("25"),
                                    QStringLiteral("30"), QStringLiteral("50")};
    return liste;
}

int OnizleFpsSecimi(int Fps)
{
    return OnizleFpsListe().indexOf(QString::number(Fps));
}

int OnizleFpsDeger(const QString &Metin)
{
    bool ok = false;
    int fps = Metin.trimmed().toInt(&ok);
    if (!ok)
        fps = 0;
    // "abc" becomes 0 and then 15, "60" becomes 50, and "30" stays 30.
    return std::clamp(fps, 15, 50);
}

int OnizleAralik(int Fps)
{
    // Integer division: 30 gives 33 ms and 15 gives 66 ms. The test also keeps a zero rate from
    // dividing by zero.
    return Fps > 0 ? 1000 / Fps : 0;
}

int EnginePortDeger(const QString &Hucre)
{
    bool ok = false;
    const int port = Hucre.trimmed().toInt(&ok);
    return ok ? port : 0;
}

int PortSinirla(int Port)
{
    return std::clamp(Port, kPortEnAz, kPortEnCok);
}

QString IsaretMetin(const QString &Metin)
{
    // The text is returned untrimmed, so blanks around a real marker are kept.
    return Metin.trimmed().isEmpty() ? QString() : Metin;
}

QStringList RundownSatirlar(const QString &Kayit)
{
    // Splitting an empty text would give one empty line instead of no lines.
    if (Kayit.isEmpty())
        return {};
    return Kayit.split(QLatin1Char(';'));
}

QStringList RundownTemizle(const QStringList &Satirlar)
{
    QStringList sonuc;
    for (const QString &satir : Satirlar) {
        const QString temiz = satir.trimmed();
        if (!temiz.isEmpty())
            sonuc << temiz;
    }
    return sonuc;
}

QString RundownKayit(const QStringList &Satirlar)
{
    return Satirlar.join(QLatin1Char(';'));
}

bool RundownVar(const QStringList &Satirlar, const QString &Akis)
{
    return Satirlar.contains(Akis, Qt::CaseInsensitive);
}

const QStringList &KisayolListe()
{
    static const QStringList liste = [] {
        QStringList l {QStringLiteral("(None)")};
        for (int n = 1; n <= 12; ++n)
            l << QStringLiteral("F%1").arg(n);
        return l;
    }();
    return liste;
}

int KisayolSecimi(int Tus)
{
    const QString ad = KeyNameOf(Tus);
    return ad.isEmpty() ? -1 : KisayolListe().indexOf(ad);
}

int KisayolDeger(const QString &Metin)
{
    return KeyCodeOf(Metin);
}

QList<int> KisayolVarsayilan()
{
    return {116, 117, 118, 119, 120};
}

void AyarlariUygula(const TAyarStudio &Ayar, const QString &Dil, bool ButondanUygula,
                    AyarUygulamaHedef &Hedef)
{
    Hedef.GunlukAyarla();
    const int aralik = OnizleAralik(Ayar.Preview_Fps);
    // An enabled preview with a rate of 0 still counts as off, because its interval is 0.
    Hedef.OnizleSaatAyarla(Ayar.Preview_Enabled && aralik > 0, aralik);
    Hedef.RtlButonAyarla(Ayar.Editor_RtlOpsiyon);
    Hedef.AkisListeInewsDoldur(RundownSatirlar(Ayar.INews.RundownListe));
    if (!Dil.isEmpty())
        Hedef.DilUygula(Dil);
    Hedef.EngineListeDoldur();
    Hedef.EditorStilAyarla();
    Hedef.OnizleFlipAyarla(Ayar.Preview_Flip);
    if (ButondanUygula)
        Hedef.AyarEkranDilUygula();
    // The codes go by position, in the same order as KisayolVarsayilan.
    Hedef.GlobalTuslarAyarla(Ayar.Kisayol_Aktif,
                             {Ayar.Kisayol_BaslatDurdur, Ayar.Kisayol_HizYukari,
                              Ayar.Kisayol_HizAsagi, Ayar.Kisayol_BosEkran,
                              Ayar.Kisayol_FtpGuncelle});
}

} // namespace studio
