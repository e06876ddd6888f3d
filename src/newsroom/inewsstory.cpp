#include "inewsstory.h"

#include <tessaris/GenelYardimci.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace newsroom {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString between(const QString &text, const QString &start, const QString &end)
{
    return TextBetween(text, 1, start, end, true);
}

// The lines of a raw reply; the empty text after the last line end is no line.
QStringList replyLines(const QString &reply)
{
    QStringList lines = reply.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// A whole decimal number, trimmed; anything else reads as 0.
int wholeNumber(const QString &value)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

// The attribute text of a meta tag, read as name=value lines (names regardless of letter case).
void readMeta(const QString &attributes, TINewsDosya &story)
{
    const QStringList lines = QString(attributes).replace(u' ', kCrLf).split(kCrLf);
    auto value = [&lines](const QString &name) {
        for (const QString &line : lines) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals >= 0 && line.left(equals).compare(name, Qt::CaseInsensitive) == 0)
                return line.mid(equals + 1);
        }
        return QString();
    };
    auto present = [&lines](const QString &name) {
        for (const QString &line : lines) {
            const qsizetype equals = line.indexOf(u'=');
            const QString key = equals >= 0 ? line.left(equals) : line;
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    story.Veri_MetaWords = wholeNumber(value(QStringLiteral("words")));
    story.Veri_MetaRate = wholeNumber(value(QStringLiteral("rate")));
    story.Veri_MetaBreak = present(QStringLiteral("break"));
    story.Veri_MetaFloat = present(QStringLiteral("float"));
    // Round half to even, as the reading time has always been rounded; a time past what an int
    // holds (a huge word count, a tiny rate) is held at its limit.
    const double sure = story.Veri_MetaRate == 0
        ? 0.0
        : std::nearbyint(double(story.Veri_MetaWords) * 60.0 / story.Veri_MetaRate);
    story.Veri_MetaSure = int(std::clamp(sure, double(std::numeric_limits<int>::min()),
                                         double(std::numeric_limits<int>::max())));
}

// The page goes into a double-quoted attribute: a quote or an angle bracket in it must not end
// the attribute or the tag. Entities in it are already NSML's own and stay as they are.
QString attributeText(const QString &text)
{
    QString out = text;
    out.replace(u'"', QStringLiteral("&quot;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

// Where What occurs in Text, overlapping occurrences included, in order.
QList<qsizetype> occurrences(const QString &text, const QString &what)
{
    QList<qsizetype> at;
    for (qsizetype p = text.indexOf(what); p >= 0; p = text.indexOf(what, p + 1))
        at.append(p);
    return at;
}

// Removes every start .. end block whose inner text holds none of the given texts; a block that
// would hold one of them is left alone and the search goes on after its start. The occurrences
// of the end and of the forbidden texts are found once, so a story full of blocks that are never
// closed, or that cross a boundary, costs time in proportion to its length.
QString removeBlocksWithin(const QString &text, const QString &start, const QString &end,
                           const QStringList &forbidden)
{
    const QList<qsizetype> ends = occurrences(text, end);
    QList<QList<qsizetype>> found;
    for (const QString &what : forbidden)
        found.append(occurrences(text, what));
    QList<qsizetype> next(forbidden.size(), 0); // the first occurrence not before the block
    qsizetype nextEnd = 0;

    QString out;
    qsizetype copied = 0; // text before this position is in out or removed
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(start, from);
        if (at < 0)
            break;
        const qsizetype inner = at + start.size();
        while (nextEnd < ends.size() && ends[nextEnd] < inner)
            ++nextEnd;
        if (nextEnd == ends.size())
            break;
        const qsizetype close = ends[nextEnd];
        bool crosses = false;
        for (qsizetype f = 0; f < forbidden.size(); ++f) {
            while (next[f] < found[f].size() && found[f][next[f]] < inner)
                ++next[f];
            crosses = crosses
                || (next[f] < found[f].size() && found[f][next[f]] + forbidden[f].size() <= close);
        }
        if (crosses) {
            from = at + 1;
            continue;
        }
        out += QStringView(text).mid(copied, at - copied);
        copied = close + end.size();
        from = copied;
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

TINewsDosyaListe parseRundownListing(const QString &reply)
{
    TINewsDosyaListe entries;
    for (const QString &line : replyLines(reply)) {
        TINewsDosya entry;
        entry.Tanim = line;
        QString rest = line;
        QString locator;
        while (!rest.isEmpty()) {
            const QString token = TextBefore(rest, QStringLiteral(" "), true);
            rest = rest.trimmed();
            if (token.size() > 8 && CountOccurrences(token, QStringLiteral(":")) == 2) {
                locator = token;
                break;
            }
        }
        if (locator.isEmpty())
            rest.clear();
        entry.Ad = rest;
        entry.Etiket = locator + u' ' + entry.Ad;
        entry.Kod = locator.section(u':', 0, 0);
        entries.append(entry);
    }
    return entries;
}

QList<FtpListItem> parseFolderListing(const QString &reply)
{
    static const QStringList months {"jan", "feb", "mar", "apr", "may", "jun",
                                     "jul", "aug", "sep", "oct", "nov", "dec"};
    QList<FtpListItem> items;
    for (const QString &line : replyLines(reply)) {
        // The name follows the date: a month, a day and a time or year. Newsroom lines carry no
        // group column, Unix lines do, so the date is found rather than counted to.
        QList<qsizetype> ends; // where each blank-separated field ends
        QStringList fields;
        for (qsizetype at = 0; at < line.size();) {
            while (at < line.size() && line[at].isSpace())
                ++at;
            const qsizetype from = at;
            while (at < line.size() && !line[at].isSpace())
                ++at;
            if (at > from) {
                fields.append(line.mid(from, at - from));
                ends.append(at);
            }
        }
        qsizetype nameAfter = -1;
        for (qsizetype i = 1; i + 3 < fields.size() && nameAfter < 0; ++i) {
            if (months.contains(fields[i].toLower()))
                nameAfter = ends[i + 2];
        }
        if (nameAfter < 0)
            continue;
        FtpListItem item;
        item.name = line.mid(nameAfter).trimmed();
        item.folder = line.startsWith(u'd');
        item.line = line;
        if (item.name != u"." && item.name != u"..")
            items.append(item);
    }
    return items;
}

TINewsDosya parseStory(const QString &text, const InewsSettings &settings)
{
    TINewsDosya story;
    story.Veri = text;

    const QString head = between(text, QStringLiteral("<head>"), QStringLiteral("</head>"));
    if (!head.isEmpty()) {
        story.Veri_StoryID
            = between(head, QStringLiteral("<storyid>"), QStringLiteral("</storyid>")).trimmed();
        const QString meta = between(head, QStringLiteral("<meta "), QStringLiteral(">"));
        if (!meta.isEmpty())
            readMeta(meta, story);
    }

    const QString fields = between(text, QStringLiteral("<fields>"), QStringLiteral("</fields>"));
    if (!fields.isEmpty()) {
        auto field = [&fields](const char *id) {
            return between(fields, QStringLiteral("<f id=%1>").arg(QLatin1String(id)),
                           QStringLiteral("</f>"))
                .trimmed();
        };
        story.Veri_Presenter = field("presenter");
        story.Veri_Title = field("title");
        story.Veri_Sayfa = field("page-number");
        story.Veri_VShot = field("v-shot");
        story.Veri_VFormat = field("v-format");
    }

    QString body = between(text, QStringLiteral("<body>"), QStringLiteral("</body>"));
    if (settings.hideClosedCaptions)
        body = removeClosedCaptions(body);

    QString heading;
    if (!story.Veri_Title.isEmpty()) {
        heading = QStringLiteral("<h1 id=\"\"");
        if (!story.Veri_Sayfa.isEmpty())
            heading += QStringLiteral(" name=\"") + attributeText(story.Veri_Sayfa) + u'"';
        heading += u'>';
        if (settings.pageInHeading && !story.Veri_Sayfa.isEmpty())
            heading
                += QStringLiteral("<pagenum>[") + story.Veri_Sayfa + QStringLiteral("]</pagenum>");
        heading += story.Veri_Title + QStringLiteral("</h1>") + kCrLf;
    }
    if (!story.Veri_Presenter.isEmpty())
        heading += QStringLiteral("<storyPresenter>") + story.Veri_Presenter
            + QStringLiteral("</storyPresenter>") + kCrLf;
    story.Veri_Body = heading + body;
    return story;
}

QString removeClosedCaptions(const QString &body)
{
    const QStringList boundaries {QStringLiteral("<p>"), QStringLiteral("</p>")};
    // A paragraph that is one caption and nothing else goes whole.
    QString out = removeBlocksWithin(body, QStringLiteral("<p><cc>"), QStringLiteral("</cc></p>"),
                                     boundaries + QStringList {QStringLiteral("</cc>")});
    return removeBlocksWithin(out, QStringLiteral("<cc>"), QStringLiteral("</cc>"), boundaries);
}

QString markHiddenParagraphs(const QString &body, const QString &marker)
{
    if (marker.isEmpty())
        return body;
    QString out = body;
    out.replace(QStringLiteral("<p>") + marker, QStringLiteral("<p class=\"hidden\">") + marker);
    return out;
}

} // namespace newsroom
