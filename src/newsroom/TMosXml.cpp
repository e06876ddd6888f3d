#include "TMosXml.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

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
    // The first ">" after the last candidate: "<Tag <Tag <Tag ... />" must not cost a scan to the
    // same ">" for every candidate.
    qsizetype gt = -1;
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
        if (gt < after)
            gt = text.indexOf(u'>', after);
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

// Every closing tag of a message part, by name, so that finding an element's closing tag costs no
// scan of the rest of the message: a message of many unclosed elements parses in time linear in
// its length. A closing tag is "</" + name + ">" with no blank and no "<" in the name; an opening
// tag whose name holds a "<" is broken markup, and such an element is taken as unclosed. The
// index holds 16 bytes per closing tag (the hash of its name, with the process's random seed, and
// its position), however many names a message uses.
class KapanisDizini
{
public:
    KapanisDizini(const QString &text, qsizetype from, qsizetype to)
        : m_text(text)
    {
        for (qsizetype i = text.indexOf(QStringLiteral("</"), from); i >= 0 && i + 2 < to;
             i = text.indexOf(QStringLiteral("</"), i)) {
            qsizetype j = i + 2;
            while (j < to && text[j] != u'>' && text[j] != u'<' && !IsBlank(text[j]))
                ++j;
            if (j < to && text[j] == u'>')
                m_yerler.push_back({Ozet(QStringView(text).mid(i + 2, j - i - 2)), i});
            i = j;
        }
        std::sort(m_yerler.begin(), m_yerler.end());
    }

    // Where the first closing tag of Name at or after From starts; -1 when there is none.
    qsizetype Bul(QStringView name, qsizetype from) const
    {
        const size_t ozet = Ozet(name);
        for (auto it = std::lower_bound(m_yerler.begin(), m_yerler.end(), Yer {ozet, from});
             it != m_yerler.end() && it->first == ozet; ++it) {
            const qsizetype ad = it->second + 2;
            if (QStringView(m_text).mid(ad, name.size()) == name
                && m_text.at(ad + name.size()) == u'>')
                return it->second;
        }
        return -1;
    }

private:
    using Yer = std::pair<size_t, qsizetype>;

    static size_t Ozet(QStringView name) { return qHash(name, QHashSeed::globalSeed()); }

    const QString &m_text;
    std::vector<Yer> m_yerler; // sorted by name, then position
};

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

bool TMosXml::ParseMosMessage(const QString &Text, qsizetype EnCokOge, bool *OgeSiniri)
{
    if (OgeSiniri)
        *OgeSiniri = false;
    const qsizetype p = Text.indexOf(kMosOpen);
    const qsizetype q = Text.lastIndexOf(kMosClose);
    if (p < 0 || q < 0 || q < p + kMosOpen.size())
        return false;
    Clear();
    Xml = Text;

    // W is Text[begin, end); the scan deletes its front by moving begin.
    qsizetype begin = p + kMosOpen.size();
    const qsizetype end = q;
    KapanisDizini kapanislar(Text, begin, end);
    for (;;) {
        const qsizetype lt = Text.indexOf(u'<', begin);
        if (lt < 0 || lt >= end)
            break;
        const qsizetype gt = Text.indexOf(u'>', lt + 1);
        if (gt < 0 || gt >= end)
            break;
        const QStringView tag = QStringView(Text).mid(lt + 1, gt - lt - 1);
        if (tag.startsWith(u'/'))
            break;
        if (EnCokOge >= 0 && Ogeler.size() >= EnCokOge) {
            if (OgeSiniri)
                *OgeSiniri = true;
            break;
        }
        qsizetype blank = -1;
        for (qsizetype i = 0; i < tag.size(); ++i) {
            if (IsBlank(tag[i])) {
                blank = i;
                break;
            }
        }
        TXmlOge oge;
        const QStringView name = blank < 0 ? tag : tag.left(blank);
        oge.Etiket = name.toString();
        oge.Parametre = blank < 0 ? QString() : tag.mid(blank + 1).toString();
        const qsizetype closeAt = kapanislar.Bul(name, begin);
        if (closeAt >= 0) {
            if (closeAt > gt)
                oge.Deger = Text.mid(gt + 1, closeAt - gt - 1);
            begin = closeAt + name.size() + 3;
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
    // "<heartbeat/>" is a heartbeat as much as "<heartbeat></heartbeat>" is.
    if (VeriTur == QLatin1String("heartbeat/"))
        VeriTur = QStringLiteral("heartbeat");
    return true;
}
