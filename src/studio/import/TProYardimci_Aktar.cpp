#include "TProYardimci_Aktar.h"

#include <QStringList>

namespace {

// A block step: every block from Start to the first End after it becomes Replacement, scanning
// on after the block. The search of the original routine resumes where the replaced block began;
// that finds the same blocks because no replacement of the table holds, or ends in, the start of
// its own step.
QString replaceBlocks(const QString &text, QStringView start, QStringView end,
                      QStringView replacement)
{
    QString out;
    qsizetype copied = 0;
    for (;;) {
        const qsizetype from = text.indexOf(start, copied);
        if (from < 0)
            break;
        const qsizetype to = text.indexOf(end, from + start.size());
        if (to < 0)
            break;
        if (out.isEmpty())
            out.reserve(text.size());
        out += QStringView(text).mid(copied, from - copied);
        out += replacement;
        copied = to + end.size();
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// Every meta tag goes, up to its own closing ">" (a ">" inside a quoted attribute value does not
// end it).
// HTML5 writes <meta charset=utf-8> without "/>": cutting to the next "/>" would take the text
// after it as well.
QString removeMetaTags(const QString &text)
{
    static const QString start = QStringLiteral("<meta ");
    QString out;
    qsizetype copied = 0;
    for (;;) {
        const qsizetype from = text.indexOf(start, copied);
        if (from < 0)
            break;
        qsizetype i = from + start.size();
        QChar quote;
        QChar previous; // the last character that is not white space, outside values
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if ((c == u'"' || c == u'\'') && previous == u'=') {
                quote = c;
            } else if (c == u'>') {
                break;
            }
            if (quote.isNull() && !c.isSpace())
                previous = c;
        }
        if (i >= text.size())
            break; // a tag without its end stays, with the rest of the text
        out += QStringView(text).mid(copied, from - copied);
        copied = i + 1;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

enum class Step { Block, Meta, Text, TextAnyCase };

struct CleaningStep
{
    Step kind;
    const char16_t *from;
    const char16_t *to; // block steps: the end text
    const char16_t *replacement; // block steps only
};

const CleaningStep kSteps[] = {
    {Step::Block, u"<script>", u"</script>", u""},
    {Step::Block, u"<script ", u"</script>", u""},
    {Step::Block, u"<style", u"</style>", u""},
    {Step::Block, u"<link ", u">", u""},
    {Step::Block, u"<font", u">", u""},
    {Step::TextAnyCase, u"</font>", u"", nullptr},
    {Step::Block, u"<picture", u"</picture>", u""},
    {Step::Block, u"<img ", u">", u""},
    {Step::Block, u"<a ", u">", u""},
    {Step::TextAnyCase, u"</a>", u"", nullptr},
    {Step::Block, u"<iframe", u"</iframe>", u""},
    {Step::Block, u" class=\"", u"\"", u""},
    {Step::Block, u"<div ", u">", u"<div>"},
    {Step::Meta, u"<meta ", u">", nullptr},
    {Step::Block, u"<input", u">", u""},
    {Step::TextAnyCase, u"</input>", u"", nullptr},
    {Step::Block, u"<svg", u">", u""},
    {Step::TextAnyCase, u"</svg>", u"", nullptr},
    {Step::Block, u"<div", u">", u"<none>"},
    {Step::TextAnyCase, u"</div>", u"</none>", nullptr},
    {Step::Block, u"<textarea", u">", u"<none>"},
    {Step::TextAnyCase, u"</textarea>", u"</none>", nullptr},
    {Step::Text, u"&nbsp;", u" ", nullptr},
    {Step::Text, u"\t", u" ", nullptr},
    {Step::Text, u"         ", u" ", nullptr},
    {Step::Text, u"     ", u" ", nullptr},
    {Step::Text, u"   ", u" ", nullptr},
    {Step::Text, u"  ", u" ", nullptr},
    {Step::Text, u" \r\n", u"\r\n", nullptr},
    {Step::Text, u"\r\n ", u"\r\n", nullptr},
    {Step::Text, u"\r\n\r\n\r\n\r\n", u"\r\n\r\n", nullptr},
    {Step::Text, u"\r\n\r\n\r\n", u"\r\n\r\n", nullptr},
};
static_assert(std::size(kSteps) == 32);

} // namespace

namespace TProYardimci {

bool DosyaUzantiKontrol(const QString &Uzanti)
{
    static const QStringList accepted = {
        QStringLiteral(".quillon"), QStringLiteral(".txt"),  QStringLiteral(".htm"),
        QStringLiteral(".html"),    QStringLiteral(".docx"), QStringLiteral(".pptx"),
        QStringLiteral(".rtf"),     QStringLiteral(".pdf"),
    };
    return accepted.contains(Uzanti.toLower());
}

QString EditorHtmlDuzelt(const QString &Html)
{
    QString html = Html;
    for (const CleaningStep &step : kSteps) {
        const QStringView from(step.from);
        const QStringView to(step.to);
        switch (step.kind) {
        case Step::Block:
            html = replaceBlocks(html, from, to, QStringView(step.replacement));
            break;
        case Step::Meta:
            html = removeMetaTags(html);
            break;
        case Step::Text:
            html.replace(from.toString(), to.toString(), Qt::CaseSensitive);
            break;
        case Step::TextAnyCase:
            html.replace(from.toString(), to.toString(), Qt::CaseInsensitive);
            break;
        }
    }
    return html;
}

} // namespace TProYardimci
