/*
 * Classifies, measures and decodes documents for opening, and turns script HTML into the files the
 * studio writes. Each writer prepares its bytes in memory and passes them to writeFileWhole, so a
 * target is replaced in one piece. The print file and the PDF drop the script's font sizes first,
 * while the .quillon document keeps the HTML as given.
 */
#include "documentfile.h"

#include <script/scriptreader.h>
#include <studio/import/textdecoding.h>

#include <tessaris/GenelYardimci.h>
#include <tessaris/HtmlYardimci.h>
#include <tessaris/wholefile.h>

#include <QBuffer>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace studio {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Paper: the script's own formatting on black and white, at a size for reading on paper.
constexpr char kPrintStyle[] = "body { background: #FFFFFF; color: #000000; font-size: 16px;"
                               " font-family: Arial, Helvetica, Sans-serif; }\r\n"
                               "hidden, .hidden { display: none; }\r\n";

} // namespace

DocumentKind documentKind(const QString &path)
{
    // Only the part after the last dot counts: "talk.docx.txt" is Text, and a name without a dot
    // has an empty suffix and becomes Other.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"quillon")
        return DocumentKind::Quillon;
    if (ext == u"htm" || ext == u"html")
        return DocumentKind::Html;
    if (ext == u"txt")
        return DocumentKind::Text;
    if (ext == u"rtf")
        return DocumentKind::Rtf;
    if (ext == u"docx")
        return DocumentKind::Docx;
    if (ext == u"pptx")
        return DocumentKind::Pptx;
    if (ext == u"pdf")
        return DocumentKind::Pdf;
    return DocumentKind::Other;
}

tessaris::Result<bool> documentTooBig(const QString &path)
{
    const tessaris::Result<qint64> size = FileSizeOf(path);
    // The result carries two answers: whether the size could be read, and, inside it, whether the
    // file is too big. A caller has to test both.
    if (!size)
        return tessaris::failure(size.error());
    return *size > kLargestDocument;
}

tessaris::Result<QString> readDocumentText(const QString &path, bool html)
{
    const tessaris::Result<QByteArray> bytes = readDocumentBytes(path);
    if (!bytes)
        return tessaris::failure(bytes.error());
    return decodeDocumentText(*bytes, html);
}

QString escapeTextLines(QStringView text, QStringView lineEnd)
{
    QString html;
    // Escapes and line ends lengthen the text, so an eighth more is reserved; a longer result
    // still fits, as the string grows.
    html.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&':
            html += u"&amp;";
            break;
        case '<':
            html += u"&lt;";
            break;
        case '>':
            html += u"&gt;";
            break;
        // A CR takes a directly following LF with it, so the pair gives one line end: CR LF CR
        // gives two, not three.
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            html += lineEnd;
            break;
        case '\n':
            html += lineEnd;
            break;
        default:
            html += c;
            break;
        }
    }
    return html;
}

QString plainTextToHtml(const QString &text)
{
    return escapeTextLines(text, u"<br>\r\n");
}

QByteArray quillonFileBytes(const QString &scriptHtml)
{
    // The search leaves out the closing bracket so that an html tag with attributes is found too;
    // a script that has one is not wrapped a second time.
    const bool hasHtml = scriptHtml.contains(QStringLiteral("<html"), Qt::CaseInsensitive);
    QByteArray bytes(kUtf8Bom);
    if (!hasHtml)
        bytes += "<html>";
    bytes += scriptHtml.toUtf8();
    if (!hasHtml)
        bytes += "</html>";
    return bytes;
}

tessaris::Result<> writeQuillonFile(const QString &path, const QString &scriptHtml)
{
    return tessaris::writeFileWhole(path, quillonFileBytes(scriptHtml));
}

tessaris::Result<QString> writePrintFile(const QString &folder, const QString &scriptHtml)
{
    const QString path = folder + QStringLiteral("~qnprint.htm");
    const tessaris::Result<> written = tessaris::writeFileWhole(
        path, QByteArray(kUtf8Bom) + StripFontSizes(scriptHtml).toUtf8(), tessaris::kPrivateFile);
    if (!written)
        return tessaris::failure(written.error());
    return path;
}

std::unique_ptr<QTextDocument> paperDocument(const QString &scriptHtml)
{
    script::ReadOptions options;
    options.dropHidden = true;
    // With the script's own sizes stripped, the 16px that kPrintStyle sets on the body can take
    // effect.
    return script::readScript(StripFontSizes(scriptHtml),
                              script::ScriptStyle::fromCss(QString::fromLatin1(kPrintStyle)),
                              options);
}

tessaris::Result<> exportPdf(const QString &path, const QString &scriptHtml)
{
    const std::unique_ptr<QTextDocument> doc = paperDocument(scriptHtml);
    // Made in memory, then written whole: a PDF cut short by a full disk is never left behind.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer is closed and its bytes are taken,
        // so nothing still writes to it.
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // At 96 dots per inch one dot equals one CSS pixel, so 16px text measures 12 points on
        // paper.
        writer.setResolution(96);
        writer.setCreator(QStringLiteral("Quillon Studio"));
        doc->print(&writer);
    }
    pdf.close();
    return tessaris::writeFileWhole(path, pdf.data());
}

} // namespace studio
