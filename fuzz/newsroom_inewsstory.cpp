// Parses arbitrary NSML text with every conversion switched on and checks that closed-caption
// removal never unbalances paragraphs, gives what the plain search-and-remove loop gives, and that
// the heading's page attribute stays closed.
#include <newsroom/inewsstory.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

// Closed-caption removal by the plain loop: search, remove in place, search again from there.
QString PlainRemove(const QString &text, const QString &start, const QString &end,
                    const QStringList &forbidden)
{
    QString out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = out.indexOf(start, from);
        if (at < 0)
            break;
        const qsizetype close = out.indexOf(end, at + start.size());
        if (close < 0)
            break;
        const QStringView inner
            = QStringView(out).mid(at + start.size(), close - at - start.size());
        bool crosses = false;
        for (const QString &what : forbidden)
            crosses = crosses || inner.contains(what);
        if (crosses) {
            from = at + 1;
            continue;
        }
        out.remove(at, close + end.size() - at);
        from = at;
    }
    return out;
}

QString PlainRemoveClosedCaptions(const QString &body)
{
    const QStringList boundaries {QStringLiteral("<p>"), QStringLiteral("</p>")};
    const QString out = PlainRemove(body, QStringLiteral("<p><cc>"), QStringLiteral("</cc></p>"),
                                    boundaries + QStringList {QStringLiteral("</cc>")});
    return PlainRemove(out, QStringLiteral("<cc>"), QStringLiteral("</cc>"), boundaries);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    newsroom::InewsSettings settings;
    settings.hideClosedCaptions = true;
    settings.hideMarkedParagraphs = true;
    settings.hiddenParagraphMarker = QStringLiteral("[");
    const TINewsDosya story = newsroom::parseStory(text, settings);
    if (story.Veri != text)
        std::abort();
    const auto balance = [](const QString &html) {
        return html.count(QStringLiteral("<p>")) - html.count(QStringLiteral("</p>"));
    };
    // Where every "<" is closed by a ">" before the next "<" (as in NSML, which escapes "<" in
    // text), removing captions can neither join pieces into a new tag nor take a paragraph
    // boundary with it.
    const auto tagsClosed = [](const QString &html) {
        bool open = false;
        for (const QChar c : html) {
            if (c == u'<') {
                if (open)
                    return false;
                open = true;
            } else if (c == u'>') {
                open = false;
            }
        }
        return !open;
    };
    const QString removed = newsroom::removeClosedCaptions(text);
    if (text.size() <= 64 * 1024 && removed != PlainRemoveClosedCaptions(text))
        std::abort();
    if (removed.size() > text.size() || (tagsClosed(text) && balance(removed) != balance(text)))
        std::abort();
    if (!story.Veri_Sayfa.isEmpty() && !story.Veri_Title.isEmpty()) {
        const qsizetype name = story.Veri_Body.indexOf(QStringLiteral(" name=\"")) + 7;
        const qsizetype close = story.Veri_Body.indexOf(u'"', name);
        if (story.Veri_Body.indexOf(u'>') < close)
            std::abort();
    }
    newsroom::markHiddenParagraphs(story.Veri_Body, settings.hiddenParagraphMarker);
    return 0;
}
