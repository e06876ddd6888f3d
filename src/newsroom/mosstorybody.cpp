#include "mosstorybody.h"

#include <tessaris/GenelYardimci.h>

namespace {

QString RemoveBlocks(const QString &text, const QString &start, const QString &end)
{
    return ReplaceDelimited(text, {}, start, end, {}, true, true);
}

// Removes every paragraph that opens with "<p>" and the start marker and whose text ends with the
// end marker just before its own "</p>". A paragraph that does not end so stays, and nothing is
// removed beyond its "</p>".
QString RemoveHiddenParagraphs(const QString &text, const QString &startMarker,
                               const QString &endMarker)
{
    const QString open = QStringLiteral("<p>") + startMarker;
    const QString close = QStringLiteral("</p>");
    QString result = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = result.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = result.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const qsizetype textEnd = end - endMarker.size();
        if (textEnd >= start + open.size()
            && QStringView(result).mid(textEnd, endMarker.size()) == endMarker) {
            result.remove(start, end + close.size() - start);
            from = start;
        } else {
            from = end + close.size();
        }
    }
    return result;
}

QString StoryItems(const QString &text, bool keepAbstracts)
{
    const QString open = QStringLiteral("<storyItem>");
    const QString close = QStringLiteral("</storyItem>");
    if (!keepAbstracts)
        return RemoveBlocks(text, open, close);
    QString result = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = result.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype end = result.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const QString block = result.mid(start, end + close.size() - start);
        const QString summary = TextBetween(block, 1, QStringLiteral("<mosAbstract>"),
                                            QStringLiteral("</mosAbstract>"), true);
        const QString replacement = summary.isEmpty()
            ? QString()
            : open + QStringLiteral("&#x25B6;&#xFE0F;") + summary + close;
        result.replace(start, block.size(), replacement);
        from = start + replacement.size();
    }
    return result;
}

} // namespace

QString MosStoryToPrompterHtml(const QString &Body, const newsroom::MosSettings &Ayar)
{
    QString html = RemoveBlocks(Body, QStringLiteral("<storyPresenterRR>"),
                                QStringLiteral("</storyPresenterRR>"));
    html = RemoveBlocks(html, QStringLiteral("<colf>"), QStringLiteral("</colf>"));
    html = RemoveBlocks(html, QStringLiteral("<colb>"), QStringLiteral("</colb>"));
    if (Ayar.hideParagraphs && !Ayar.hideStart.isEmpty())
        html = RemoveHiddenParagraphs(html, Ayar.hideStart, Ayar.hideEnd);
    html.replace(QStringLiteral("<p>["), QStringLiteral("<p type=\"comment\">["));
    return StoryItems(html, Ayar.additionalTexts);
}
