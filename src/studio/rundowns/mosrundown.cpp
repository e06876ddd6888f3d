/*
 * Applies MOS messages to a TAkis and writes a TAkis out as the editor's script.
 * RundownFromMessage builds a new rundown by way of FillRundownFromMessage, while ApplyMosMessage
 * changes an existing one: it picks a branch by the message type and answers how soon the editor
 * must rebuild. Stories are found by their code through HaberBul, where a negative index means
 * there is none. The insert, delete and move helpers serve both the roStory messages and
 * roElementAction, and every move ends in MoveStoryBefore.
 */
#include "mosrundown.h"

#include <newsroom/mosstorybody.h>
#include <tessaris/GenelYardimci.h>

namespace studio {

namespace {

// The untrimmed text between the first opening and the next closing tag of Name in Block.
QString TextOf(const QString &Block, const QString &Name)
{
    return TextBetween(Block, 1, u'<' + Name + u'>', QStringLiteral("</") + Name + u'>', true);
}

// Sets the code and the title only. The caller owns the story until it goes into a rundown's
// Haberler.
PAkisHaber NewStoryFromBlock(const QString &Block)
{
    auto *haber = new TAkisHaber;
    haber->Kod = TextOf(Block, QStringLiteral("storyID"));
    haber->Baslik = TextOf(Block, QStringLiteral("storySlug"));
    return haber;
}

// False when no story has the code, so the callers can skip the editor's refresh.
bool RemoveStory(TAkis &Akis, const QString &Kod)
{
    const int sira = Akis.HaberBul(Kod);
    if (sira < 0)
        return false;
    // Haberler holds plain pointers: takeAt only unlinks the story, and the delete frees it.
    delete Akis.Haberler.takeAt(sira);
    return true;
}

// The new story of an insert goes before the story named by the message's first storyID, or to
// the end when there is none.
void InsertStory(TAkis &Akis, const TMosXml &MosXml)
{
    PAkisHaber haber = NewStoryFromBlock(MosXml.MainElementValue(QStringLiteral("story")));
    // The target is looked up before the new story joins the list, so the new story can't be found
    // as its own target.
    const int hedef = Akis.HaberBul(MosXml.MainElementValue(QStringLiteral("storyID")));
    if (hedef < 0)
        Akis.Haberler.append(haber);
    else
        Akis.Haberler.insert(hedef, haber);
}

// An unknown source changes nothing; a target that isn't found sends the story to the end.
void MoveByIds(TAkis &Akis, const QString &KaynakKod, const QString &HedefKod)
{
    const int kaynak = Akis.HaberBul(KaynakKod);
    if (kaynak < 0)
        return;
    const int hedef = Akis.HaberBul(HedefKod);
    MoveStoryBefore(Akis, kaynak, hedef < 0 ? int(Akis.Haberler.size()) : hedef);
}

// Takes the operation out of the main element's raw attribute text. A missing or unquoted value
// gives an empty string, which matches no operation in ElementAction.
QString ElementActionOperation(const TMosXml &MosXml)
{
    const QString parametre = MosXml.MainElement().Parametre;
    const QString anahtar = QStringLiteral("operation=");
    const qsizetype p = parametre.indexOf(anahtar);
    if (p < 0)
        return {};
    const qsizetype tirnak = parametre.indexOf(u'"', p + anahtar.size());
    if (tirnak < 0)
        return {};
    const qsizetype son = parametre.indexOf(u'"', tirnak + 1);
    if (son < 0)
        return {};
    // For operation="MOVE" at position 0 the quotes are at 10 and 15, so this takes 4 characters
    // from 11: MOVE.
    return parametre.mid(tirnak + 1, son - tirnak - 1);
}

MosApplied ElementAction(TAkis &Akis, const TMosXml &MosXml)
{
    const QString islem = ElementActionOperation(MosXml);
    if (islem == QLatin1String("DELETE")) {
        if (RemoveStory(Akis, MosXml.MainElementValue(QStringLiteral("storyID"))))
            return {MosRefresh::Later, {}};
        return {};
    }
    if (islem == QLatin1String("INSERT")) {
        InsertStory(Akis, MosXml);
        return {MosRefresh::Later, {}};
    }
    if (islem == QLatin1String("MOVE")) {
        const QString icerik = MosXml.MainElementContent();
        // Both element_target and element_source hold storyID tags, so each is cut out first to
        // keep target and sources apart.
        const QString hedefKod
            = TextOf(TextOf(icerik, QStringLiteral("element_target")), QStringLiteral("storyID"));
        TMetinDizi kaynaklar;
        AllDelimited(TextOf(icerik, QStringLiteral("element_source")), QStringLiteral("<storyID>"),
                     QStringLiteral("</storyID>"), kaynaklar, true);
        if (kaynaklar.isEmpty())
            return {};
        // Each source goes before the same target in message order, so they keep that order: A and
        // B moved before T give A T, then A B T.
        for (const QString &kaynak : std::as_const(kaynaklar))
            MoveByIds(Akis, kaynak, hedefKod);
        return {MosRefresh::Later, {}};
    }
    return {};
}

} // namespace

void FillRundownFromMessage(TAkis &Akis, const TMosXml &MosXml)
{
    Akis.HaberleriSil();
    Akis.AkisBaslik = MosXml.MainElementValue(QStringLiteral("roSlug"));
    Akis.Tur = atMos;
    Akis.AkisKod = MosXml.VeriRoID;
    Akis.Kaynak = MosXml.VeriNcsID;
    Akis.Hedef = MosXml.VeriMosID;
    const TMetinDizi bloklar = MosXml.MainElementBlocks(QStringLiteral("story"));
    for (const QString &blok : bloklar) {
        PAkisHaber haber = Akis.HaberEkle(TextOf(blok, QStringLiteral("storyID")),
                                          TextOf(blok, QStringLiteral("storySlug")).trimmed());
        haber->Sayfa = TextOf(blok, QStringLiteral("storyNum")).trimmed();
    }
}

// The caller picks the rundown: the message's rundown id is not compared with Akis here.
MosApplied ApplyMosMessage(TAkis &Akis, const TMosXml &MosXml, const newsroom::MosSettings &Ayar)
{
    const QString &tur = MosXml.VeriTur;
    if (tur == QLatin1String("roReplace")) {
        // Never null here, since RundownFromMessage accepts roReplace. The temporary rundown is
        // freed once its headlines are merged.
        std::unique_ptr<TAkis> yeni = RundownFromMessage(MosXml);
        Akis.AkistanBasliklariSenkronla(*yeni);
        return {MosRefresh::Later, QStringLiteral("MOS* ") + RundownTitle(Akis.AkisBaslik)};
    }
    if (tur == QLatin1String("roStorySend")) {
        const int sira = Akis.HaberBul(MosXml.MainElementValue(QStringLiteral("storyID")));
        if (sira < 0)
            return {};
        PAkisHaber haber = Akis.Haberler[sira];
        haber->MetinAlindi = true;
        haber->Baslik = MosXml.MainElementValue(QStringLiteral("storySlug"));
        haber->Sayfa = MosXml.MainElementValue(QStringLiteral("storyNum"));
        haber->Metin
            = MosStoryToPrompterHtml(MosXml.MainElementValue(QStringLiteral("storyBody")), Ayar);
        haber->NesneGorunuyor = false;
        return {MosRefresh::Later, QStringLiteral("MOS: ") + RundownTitle(haber->Baslik)};
    }
    if (tur == QLatin1String("roStoryDelete")) {
        // The only branch that asks for a rebuild at once, and only when a story was really
        // removed.
        if (RemoveStory(Akis, MosXml.MainElementValue(QStringLiteral("storyID"))))
            return {MosRefresh::Now, {}};
        return {};
    }
    if (tur == QLatin1String("roStoryInsert")) {
        InsertStory(Akis, MosXml);
        return {MosRefresh::Later, {}};
    }
    if (tur == QLatin1String("roStoryAppend")) {
        Akis.Haberler.append(NewStoryFromBlock(MosXml.MainElementValue(QStringLiteral("story"))));
        return {MosRefresh::Later, {}};
    }
    if (tur == QLatin1String("roStoryMove")) {
        TMetinDizi kodlar;
        AllDelimited(MosXml.MainElementContent(), QStringLiteral("<storyID>"),
                     QStringLiteral("</storyID>"), kodlar, true);
        // The first code is the story to move and the second the one it goes before, so fewer than
        // two name no move.
        if (kodlar.size() < 2)
            return {};
        MoveByIds(Akis, kodlar[0], kodlar[1]);
        return {MosRefresh::Later, {}};
    }
    if (tur == QLatin1String("roElementAction"))
        return ElementAction(Akis, MosXml);
    return {};
}

void MoveStoryBefore(TAkis &Akis, int From, int Target)
{
    const int sayi = int(Akis.Haberler.size());
    if (From < 0 || From >= sayi || Target < 0)
        return;
    Target = qMin(Target, sayi);
    // QList::move takes the final index. Moving down, the story's own removal shifts the target up
    // by one: in A B C D, From 0 and Target 2 become move(0, 1), giving B A C D.
    if (Target < From)
        Akis.Haberler.move(From, Target);
    else if (Target > From)
        Akis.Haberler.move(From, Target - 1);
}

QString RundownScript(const TAkis &Akis, bool PageInHeading)
{
    QString metin;
    for (const TAkisHaber *haber : Akis.Haberler) {
        metin += QStringLiteral("<h1 id=\"\"");
        if (!haber->Sayfa.isEmpty())
            // A double quote in the newsroom's page would end the attribute and break the
            // heading; the page is otherwise written as the newsroom sent it.
            metin += QStringLiteral(" name=\"")
                + QString(haber->Sayfa).replace(u'"', QStringLiteral("&quot;")) + u'"';
        metin += u'>';
        if (PageInHeading && !haber->Sayfa.isEmpty())
            metin += QStringLiteral("<pagenum>[") + haber->Sayfa + QStringLiteral("]</pagenum>");
        // Not escaped: the title is still the message's XML text, and a text set by roStorySend is
        // already HTML. A story without text gets an empty paragraph.
        metin += haber->Baslik + QStringLiteral("</h1>\r\n<p>") + haber->Metin
            + QStringLiteral("</p>\r\n");
    }
    return metin;
}

QString RundownTitle(const QString &Title)
{
    return HtmlUnescape(Title);
}

} // namespace studio

std::unique_ptr<TAkis> RundownFromMessage(const TMosXml &MosXml)
{
    if (MosXml.VeriTur != QLatin1String("roCreate") && MosXml.VeriTur != QLatin1String("roReplace"))
        return nullptr;
    auto akis = std::make_unique<TAkis>();
    studio::FillRundownFromMessage(*akis, MosXml);
    return akis;
}
