#include "TMosXml.h"

#include <array>

namespace {

const QString kMosOpen = QStringLiteral("<mos>");
const QString kMosClose = QStringLiteral("</mos>");

// The running-order message types, in the order they are tried.
const std::array<QString, 15> kRoTypes = {
    QStringLiteral("roCreate"),          QStringLiteral("roReplace"),
    QStringLiteral("roDelete"),          QStringLiteral("roReadToAir"),
    QStringLiteral("roMetadataReplace"), QStringLiteral("roReq"),
    QStringLiteral("roReqAll"),          QStringLiteral("roList"),
    QStringLiteral("roListAll"),         QStringLiteral("roStorySend"),
    QStringLiteral("roStoryDelete"),     QStringLiteral("roStoryInsert"),
    QStringLiteral("roStoryAppend"),     QStringLiteral("roStoryMove"),
    QStringLiteral("roElementAction"),
};

bool IsRoType(const QString &tag)
{
    for (const QString &type : kRoTypes) {
        if (type == tag)
            return true;
    }
    return false;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Finds the next opening tag of Tag at or after From, written bare ("<Tag>") or with attributes
// ("<Tag a="1">"); self-closing tags ("<Tag/>", "<Tag a="1"/>") are passed over. Start is the
// position of its "<", ContentStart the position after its ">". False when there is none.
bool FindOpeningTag(const QString &text, const QString &tag, qsizetype from, qsizetype &start,
                    qsizetype &contentStart)
{
    const QString head = u'<' + tag;
    for (qsizetype at = text.indexOf(head, from); at >= 0; at = text.indexOf(head, at + 1)) {
        const qsizetype after = at + head.size();
        if (after >= text.size())
            return false;
        if (text[after] == u'>') {
            start = at;
            contentStart = after + 1;
            return true;
        }
        if (!IsBlank(text[after]))
            continue;
        const qsizetype gt = text.indexOf(u'>', after);
        if (gt < 0)
            return false;
        if (text[gt - 1] == u'/')
            continue;
        start = at;
        contentStart = gt + 1;
        return true;
    }
    return false;
}

} // namespace

int TMosXml::ElementIndex(const QString &Tag, int N) const
{
    int seen = 0;
    for (int i = 0; i < Ogeler.size(); ++i) {
        if (Ogeler[i].Etiket == Tag) {
            if (seen == N)
                return i;
            ++seen;
        }
    }
    return -1;
}

QString TMosXml::ElementValue(const QString &Tag, int N) const
{
    const int index = ElementIndex(Tag, N);
    return index < 0 ? QString() : Ogeler[index].Deger;
}

TXmlOge TMosXml::MainElement() const
{
    if (VeriTur.isEmpty())
        return {};
    const int index = ElementIndex(VeriTur);
    return index < 0 ? TXmlOge() : Ogeler[index];
}

QString TMosXml::MainElementContent() const
{
    return MainElement().Deger;
}

QString TMosXml::MainElementValue(const QString &Tag) const
{
    const QString content = MainElementContent();
    if (content.isEmpty() || Tag.isEmpty())
        return {};
    qsizetype start = 0;
    qsizetype contentStart = 0;
    if (!FindOpeningTag(content, Tag, 0, start, contentStart))
        return {};
    const qsizetype end = content.indexOf(QStringLiteral("</") + Tag + u'>', contentStart);
    if (end < 0)
        return {};
    // Trimmed of control characters and blanks only (a no-break space at either end stays).
    qsizetype first = contentStart;
    qsizetype last = end;
    while (first < last && content[first].unicode() <= u' ')
        ++first;
    while (last > first && content[last - 1].unicode() <= u' ')
        --last;
    return content.mid(first, last - first);
}

TMetinDizi TMosXml::MainElementBlocks(const QString &Tag) const
{
    TMetinDizi blocks;
    const QString content = MainElementContent();
    if (content.isEmpty() || Tag.isEmpty())
        return blocks;
    const QString close = QStringLiteral("</") + Tag + u'>';
    qsizetype from = 0;
    qsizetype start = 0;
    qsizetype contentStart = 0;
    while (FindOpeningTag(content, Tag, from, start, contentStart)) {
        const qsizetype end = content.indexOf(close, contentStart);
        if (end < 0)
            break;
        blocks.append(content.mid(start, end + close.size() - start));
        from = end + close.size();
    }
    return blocks;
}

void TMosXml::Clear()
{
    *this = TMosXml();
}

bool TMosXml::ParseMosMessage(const QString &Text)
{
    const qsizetype p = Text.indexOf(kMosOpen);
    const qsizetype q = Text.lastIndexOf(kMosClose);
    if (p < 0 || q < 0 || q < p + kMosOpen.size())
        return false;
    Clear();
    Xml = Text;

    // W is Text[begin, end); the scan deletes its front by moving begin.
    qsizetype begin = p + kMosOpen.size();
    const qsizetype end = q;
    for (;;) {
        const qsizetype lt = Text.indexOf(u'<', begin);
        if (lt < 0 || lt >= end)
            break;
        const qsizetype gt = Text.indexOf(u'>', lt + 1);
        if (gt < 0 || gt >= end)
            break;
        const QString tag = Text.mid(lt + 1, gt - lt - 1);
        if (tag.startsWith(u'/'))
            break;
        qsizetype blank = -1;
        for (qsizetype i = 0; i < tag.size(); ++i) {
            if (IsBlank(tag[i])) {
                blank = i;
                break;
            }
        }
        TXmlOge oge;
        oge.Etiket = blank < 0 ? tag : tag.left(blank);
        oge.Parametre = blank < 0 ? QString() : tag.mid(blank + 1);
        const QString close = QStringLiteral("</") + oge.Etiket + u'>';
        const qsizetype closeAt = Text.indexOf(close, begin);
        if (closeAt >= 0 && closeAt + close.size() <= end) {
            if (closeAt > gt)
                oge.Deger = Text.mid(gt + 1, closeAt - gt - 1);
            begin = closeAt + close.size();
        } else {
            // An element without a closing tag (such as "<roReqAll/>") ends at its ">".
            begin = gt + 1;
        }
        Ogeler.append(oge);
    }

    VeriMosID = ElementValue(QStringLiteral("mosID"));
    VeriNcsID = ElementValue(QStringLiteral("ncsID"));
    VeriMsgID = ElementValue(QStringLiteral("messageID"));
    for (const TXmlOge &oge : std::as_const(Ogeler)) {
        if (IsRoType(oge.Etiket)) {
            VeriTur = oge.Etiket;
            VeriRoID = TextBetween(oge.Deger, 1, QStringLiteral("<roID>"),
                                   QStringLiteral("</roID>"), true);
            break;
        }
    }
    if (VeriTur.isEmpty() && !Ogeler.isEmpty())
        VeriTur = Ogeler.last().Etiket;
    return true;
}
