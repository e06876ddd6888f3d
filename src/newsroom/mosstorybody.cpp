#include "mosstorybody.h"

#include <tessaris/GenelYardimci.h>

namespace {

// Every block from open to the first close after it is replaced by what Replace gives for it (the
// block itself keeps it); the search goes on after the block, so a replacement is never searched
// again. The result is built in one pass: a body of many blocks costs time in proportion to its
// length.
template<typename Replace>
QString ReplaceEachBlock(const QString &text, const QString &open, const QString &close,
                         Replace replace)
{
    QString result;
    qsizetype copied = 0; // text before this position is in the result or replaced
    for (;;) {
        const qsizetype start = text.indexOf(open, copied);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0)
            break;
        const qsizetype length = end + close.size() - start;
        result += QStringView(text).mid(copied, start - copied);
        result += replace(QStringView(text).mid(start, length));
        copied = start + length;
    }
    result += QStringView(text).mid(copied);
    return result;
}

// Removes every block from open to the first close after it, tags included.
QString RemoveBlocks(const QString &text, const QString &open, const QString &close)
{
    return ReplaceEachBlock(text, open, close, [](QStringView) { return QString(); });
}

// Removes every paragraph that opens with "<p>" and the start marker and whose text ends with the
// end marker just before its own "</p>". A paragraph that does not end so stays, and nothing is
// removed beyond its "</p>".
QString RemoveHiddenParagraphs(const QString &text, const QString &startMarker,
                               const QString &endMarker)
{
    const QString open = QStringLiteral("<p>") + startMarker;
    const QString close = QStringLiteral("</p>");
    return ReplaceEachBlock(text, open, close, [&](QStringView block) {
        const QStringView inner = block.mid(open.size(), block.size() - open.size() - close.size());
        return inner.endsWith(endMarker) && inner.size() >= endMarker.size() ? QString()
                                                                             : block.toString();
    });
}

QString StoryItems(const QString &text, bool keepAbstracts)
{
    const QString open = QStringLiteral("<storyItem>");
    const QString close = QStringLiteral("</storyItem>");
    if (!keepAbstracts)
        return RemoveBlocks(text, open, close);
    return ReplaceEachBlock(text, open, close, [&](QStringView block) {
        const QString summary = TextBetween(block.toString(), 1, QStringLiteral("<mosAbstract>"),
                                            QStringLiteral("</mosAbstract>"), true);
        return summary.isEmpty() ? QString()
                                 : open + QStringLiteral("&#x25B6;&#xFE0F;") + summary + close;
    });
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
