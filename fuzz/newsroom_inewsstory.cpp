// Parses arbitrary NSML text with every conversion switched on and checks that closed-caption
// removal never unbalances paragraphs and that the heading's page attribute stays closed.
#include <newsroom/inewsstory.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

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
