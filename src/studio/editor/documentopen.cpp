#include "documentopen.h"

#include "documentfile.h"
#include "talllayout.h"

#include <script/HtmlEditorYardimci.h>
#include <script/scriptreader.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>

#include <cmath>

namespace studio {

namespace {

// One block holds at most this many characters: Qt lays a block out as a whole, and a block of
// megabytes takes minutes.
constexpr qsizetype kLongestBlock = 262144;

// Plain text as script HTML, one block per line: markup characters escaped, an empty line an
// empty block.
QString textLinesToHtml(const QString &text)
{
    // A line end that closes the text opens no further block.
    qsizetype end = text.size();
    if (text.endsWith(u'\n'))
        end -= text.endsWith(QLatin1String("\r\n")) ? 2 : 1;
    else if (text.endsWith(u'\r'))
        end -= 1;
    return QStringLiteral("<div>")
        + escapeTextLines(QStringView(text).first(end), u"</div>\r\n<div>")
        + QStringLiteral("</div>\r\n");
}

// What HTML holds, about: the characters a reader sees (those outside tags, an entity one) and
// the blocks (the start tags of block elements).
struct HtmlMeasure
{
    qsizetype characters = 0;
    qsizetype blocks = 0;
};

bool isBlockTag(QStringView name)
{
    static const char *const blockTags[]
        = {"p",  "div", "li", "h1", "h2", "h3",  "h4",         "h5", "h6",
           "tr", "td",  "th", "dt", "dd", "pre", "blockquote", "hr"};
    for (const char *tag : blockTags)
        if (name.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

HtmlMeasure measureHtml(const QString &html)
{
    HtmlMeasure m;
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const char16_t c = html[i].unicode();
        if (inTag) {
            inTag = c != u'>';
        } else if (c == u'<') {
            inTag = true;
            qsizetype end = i + 1;
            while (end < html.size() && end - i <= 11 && html[end].isLetterOrNumber())
                ++end;
            if (end > i + 1 && isBlockTag(QStringView(html).sliced(i + 1, end - i - 1)))
                ++m.blocks;
        } else if (c == u'&') {
            // An entity ends within ten characters; a lone ampersand is one character.
            const qsizetype last = qMin(html.size() - 1, i + 10);
            for (qsizetype end = i + 1; end <= last; ++end) {
                if (html[end] == u';') {
                    i = end;
                    break;
                }
            }
            ++m.characters;
        } else if (c != u'\r' && c != u'\n') {
            ++m.characters;
        }
    }
    return m;
}

QString kindCannotOpen(const QString &path)
{
    return QCoreApplication::translate("studio::EditorPane",
                                       "This kind of document cannot be opened: %1")
        .arg(path);
}

} // namespace

tessaris::Result<QString> documentHtml(const QString &path, const OpenImport &import,
                                       bool &keepsPath)
{
    keepsPath = false;
    const auto clean
        = [&](const QString &html) { return import.clean ? import.clean(html) : html; };
    const auto converted = [&](const auto &reader, bool cleaned) -> tessaris::Result<QString> {
        if (!reader)
            return tessaris::failure(kindCannotOpen(path));
        const tessaris::Result<QString> html = reader(path);
        if (!html)
            return html;
        return cleaned ? clean(*html) : *html;
    };
    switch (documentKind(path)) {
    case DocumentKind::Quillon:
        keepsPath = true;
        return readDocumentText(path, true);
    case DocumentKind::Text: {
        const tessaris::Result<QString> text = readDocumentText(path, false);
        if (!text)
            return text;
        return textLinesToHtml(*text);
    }
    case DocumentKind::Rtf:
        return converted(import.rtf, true);
    case DocumentKind::Docx:
        return converted(import.docx, true);
    case DocumentKind::Pptx:
        return converted(import.pptx, false);
    case DocumentKind::Pdf: {
        const tessaris::Result<QString> text = converted(import.pdfText, false);
        if (!text)
            return text;
        return textLinesToHtml(*text);
    }
    case DocumentKind::Html:
    case DocumentKind::Other:
        break;
    }
    const tessaris::Result<QString> html = readDocumentText(path, true);
    if (!html)
        return html;
    return clean(*html);
}

qreal estimatedHeight(const QTextDocument *doc, qreal width)
{
    const QFont base = doc->defaultFont();
    const qreal basePx = base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF() * 96 / 72;
    const qreal baseChar = QFontMetricsF(base).averageCharWidth();
    const qreal usable = qMax<qreal>(1, width);
    qreal height = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        const QTextCharFormat cf = b.charFormat();
        const qreal px = cf.hasProperty(QTextFormat::FontPixelSize)
            ? cf.intProperty(QTextFormat::FontPixelSize)
            : basePx;
        const qreal charWidth = qMax<qreal>(1, baseChar * px / qMax<qreal>(1, basePx));
        const QString text = b.text();
        qreal lines = 1 + text.count(QChar::LineSeparator);
        lines += std::floor(text.size() * charWidth / usable);
        qreal lineHeight = px * 1.15;
        if (bf.lineHeightType() == QTextBlockFormat::ProportionalHeight)
            lineHeight *= bf.lineHeight() / 100;
        else if (bf.lineHeightType() == QTextBlockFormat::FixedHeight)
            lineHeight = bf.lineHeight();
        height += lines * lineHeight + bf.topMargin() + bf.bottomMargin();
    }
    return height;
}

OpenedDocument openDocument(const OpenRequest &request)
{
    OpenedDocument opened;
    // The least so many characters take at full width (a line end takes a line).
    const QFont font = request.style.font();
    const qreal px = font.pixelSize() > 0 ? font.pixelSize() : 16;
    const auto leastHeight = [&](qint64 characters) {
        return characters * QFontMetricsF(font).averageCharWidth() * px
            / qMax<qreal>(1, request.fullWidth);
    };
    // Every four bytes of a text file hold at least one character or line end: a text file far
    // beyond what the editor holds is refused before it is read.
    const qint64 leastCharacters = QFileInfo(request.path).size() / 4;
    if (documentKind(request.path) == DocumentKind::Text
        && (leastCharacters > kLongestScript || leastHeight(leastCharacters) > kTallestScript)) {
        opened.tooTall = true;
        return opened;
    }
    const tessaris::Result<QString> html
        = documentHtml(request.path, request.import, opened.keepsPath);
    if (!html) {
        opened.failed = true;
        opened.error = html.error();
        return opened;
    }
    // Any other file far beyond what the editor holds is refused before it is read into a
    // document.
    const HtmlMeasure measure = measureHtml(*html);
    if (measure.characters > kLongestScript || measure.blocks > kMostBlocks
        || leastHeight(measure.characters) > kTallestScript) {
        opened.tooTall = true;
        return opened;
    }
    bool stripped = false;
    script::ReadOptions options;
    options.deferLayout = true;
    std::unique_ptr<QTextDocument> doc
        = script::readScript(StripUnwantedStyles(*html, &stripped), request.style, options);
    bool tooLong = false;
    for (QTextBlock b = doc->begin(); b.isValid() && !tooLong; b = b.next())
        tooLong = b.length() > kLongestBlock;
    const qreal height = estimatedHeight(doc.get(), request.fullWidth);
    if (tooLong || height > kTallestScript) {
        opened.tooTall = true;
        return opened;
    }
    if (height > kTallLayoutFrom) {
        // Before the page size: the new layout lays nothing out until the width is set. Object
        // handlers belong to a layout: the script's objects and pictures get them again.
        useTallLayout(doc.get());
    }
    // The ids before the layout: given afterwards, they would lay the headings out again.
    opened.newIds = EnsureStoryIds(doc.get());
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    doc->setTextWidth(request.width);
    doc->documentLayout()->documentSize(); // the whole layout, here and not in the window
    if (request.owner)
        script::moveDocumentToThread(doc.get(), request.owner);
    opened.document = std::move(doc);
    return opened;
}

} // namespace studio
