/*
 * Keeps a rundown's stories as heap records owned through raw pointers, and saves and loads them
 * as a small tagged text file. Saving escapes each value and loading cuts the text by exact tags,
 * then unescapes, so the tag names in DosyaKaydet and DosyaYukle must stay the same. Tur,
 * MetinAlindi and NesneGorunuyor are not written to the file. Merging a newer rundown moves its
 * records here, and each record must end up in one list only, because the destructor frees what
 * the list holds.
 */
#include "TAkis.h"

#include <tessaris/GenelYardimci.h>
#include <tessaris/wholefile.h>

#include <QFile>

#include <stdexcept>

namespace {

// The value of element Name in Text: between its first opening tag and the first closing tag
// after it, unescaped once; empty when either tag is missing.
QString ElementValue(const QString &Text, const QString &Name)
{
    // The tags are sought before unescaping, so an escaped closing tag inside a story's HTML does
    // not end the element. An opening tag with attributes is not matched.
    return HtmlUnescape(
        TextBetween(Text, 1, u'<' + Name + u'>', QStringLiteral("</") + Name + u'>', true));
}

QString Line(const QString &Indent, const QString &Name, const QString &Value)
{
    // Only the value is escaped: a text of <p> is written as &lt;p&gt; and cannot be taken for a
    // tag on loading.
    return Indent + u'<' + Name + u'>' + HtmlEscape(Value) + QStringLiteral("</") + Name
        + QStringLiteral(">\r\n");
}

} // namespace

TAkis::~TAkis()
{
    HaberleriSil();
}

void TAkis::HaberleriSil()
{
    // qDeleteAll frees the records but leaves their pointers in the list, so the clear must
    // follow. Pointers handed out earlier by HaberGetir or HaberEkle are dangling from here on.
    qDeleteAll(Haberler);
    Haberler.clear();
}

int TAkis::HaberBul(const QString &Kod) const
{
    for (int i = 0; i < Haberler.size(); ++i) {
        if (Haberler[i]->Kod == Kod)
            return i;
    }
    return -1;
}

PAkisHaber TAkis::HaberGetir(int Sira) const
{
    if (Sira < 0 || Sira >= Haberler.size())
        throw std::out_of_range("story index out of range");
    // The record still belongs to the rundown; the caller must not delete it.
    return Haberler[Sira];
}

PAkisHaber TAkis::HaberEkle(const QString &Kod, const QString &Baslik)
{
    // Codes are not checked for duplicates; with two equal ones HaberBul finds only the first. The
    // record's address stays valid as the list grows.
    auto *haber = new TAkisHaber;
    haber->Kod = Kod;
    haber->Baslik = Baslik;
    Haberler.append(haber);
    return haber;
}

void TAkis::HaberGuncelle(int Sira, const QString &Kod, const QString &Baslik)
{
    // An index out of range is ignored here, where HaberGetir throws.
    if (Sira < 0 || Sira >= Haberler.size())
        return;
    Haberler[Sira]->Kod = Kod;
    Haberler[Sira]->Baslik = Baslik;
}

void TAkis::HaberGuncelle(const QString &KodAra, const QString &Baslik)
{
    const int sira = HaberBul(KodAra);
    if (sira >= 0)
        Haberler[sira]->Baslik = Baslik;
}

void TAkis::AkistanBasliklariSenkronla(TAkis &KaynakAkis)
{
    // Merging a rundown with itself would free its own stories below.
    if (&KaynakAkis == this)
        return;
    AkisKod = KaynakAkis.AkisKod;
    AkisBaslik = KaynakAkis.AkisBaslik;
    Tur = KaynakAkis.Tur;
    Kaynak = KaynakAkis.Kaynak;
    Hedef = KaynakAkis.Hedef;
    // Texts are copied before the old records are freed. With A and B held and B and C arriving, B
    // keeps its earlier text, C keeps what it came with and A disappears.
    for (PAkisHaber yeni : std::as_const(KaynakAkis.Haberler)) {
        const int sira = HaberBul(yeni->Kod);
        if (sira >= 0) {
            yeni->Metin = Haberler[sira]->Metin;
            yeni->MetinAlindi = Haberler[sira]->MetinAlindi;
        }
    }
    HaberleriSil();
    Haberler = KaynakAkis.Haberler;
    // Emptied without deleting: the records now belong to this rundown, and a second owner would
    // free them twice.
    KaynakAkis.Haberler.clear();
}

tessaris::Result<> TAkis::DosyaKaydet(const QString &Dosya) const
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Rundown>\r\n");
    text += Line(QStringLiteral("  "), QStringLiteral("Slug"), AkisBaslik);
    text += Line(QStringLiteral("  "), QStringLiteral("RoID"), AkisKod);
    text += Line(QStringLiteral("  "), QStringLiteral("NCS"), Kaynak);
    text += Line(QStringLiteral("  "), QStringLiteral("MOS"), Hedef);
    text += QStringLiteral("<StoryList>");
    for (const TAkisHaber *haber : Haberler) {
        text += QStringLiteral(" <Story>\r\n");
        text += Line(QStringLiteral("  "), QStringLiteral("Title"), haber->Baslik);
        text += Line(QStringLiteral("  "), QStringLiteral("ID"), haber->Kod);
        text += Line(QStringLiteral("  "), QStringLiteral("Page"), haber->Sayfa);
        text += Line(QStringLiteral("  "), QStringLiteral("Text"), haber->Metin);
        text += QStringLiteral(" </Story>\r\n\r\n");
    }
    text += QStringLiteral("</StoryList>\r\n</Rundown>\r\n");

    // Private to the user: newsroom stories are often under embargo.
    const tessaris::Result<> written = tessaris::writeFileWhole(
        Dosya, QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8(), tessaris::kPrivateFile);
    if (!written)
        return tessaris::failure(QStringLiteral("Cannot write file %1").arg(written.error()));
    return {};
}

tessaris::Result<> TAkis::DosyaYukle(const QString &Dosya)
{
    QFile file(Dosya);
    if (!file.open(QIODevice::ReadOnly))
        return tessaris::failure(
            QStringLiteral("Cannot open file \"%1\". %2").arg(Dosya, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so a partial read shows only here. Up to
    // this point the rundown is unchanged.
    if (file.error() != QFileDevice::NoError)
        return tessaris::failure(
            QStringLiteral("Cannot read file \"%1\". %2").arg(Dosya, file.errorString()));
    // The mark is optional; a file holding nothing else counts as empty.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);

    // An empty file is a success: only the title changes, and stories already held stay.
    if (text.isEmpty()) {
        AkisBaslik = FileNameWithoutExt(Dosya);
        return {};
    }
    AkisBaslik = ElementValue(text, QStringLiteral("Slug"));
    if (AkisBaslik.isEmpty())
        AkisBaslik = FileNameFromPath(Dosya);
    AkisKod = ElementValue(text, QStringLiteral("RoID"));
    Kaynak = ElementValue(text, QStringLiteral("NCS"));
    Hedef = ElementValue(text, QStringLiteral("MOS"));

    // Each story is cut out before its fields are read, so a missing field gives an empty value
    // instead of the next story's.
    const QString liste
        = TextBetween(text, 1, QStringLiteral("<StoryList>"), QStringLiteral("</StoryList>"), true);
    TMetinDizi bloklar;
    AllDelimited(liste, QStringLiteral("<Story>"), QStringLiteral("</Story>"), bloklar, true);
    for (const QString &blok : std::as_const(bloklar)) {
        PAkisHaber haber = HaberEkle(ElementValue(blok, QStringLiteral("ID")),
                                     ElementValue(blok, QStringLiteral("Title")));
        haber->Sayfa = ElementValue(blok, QStringLiteral("Page"));
        haber->Metin = ElementValue(blok, QStringLiteral("Text"));
    }
    return {};
}
