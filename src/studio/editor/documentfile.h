#pragma once

// The script as a file: what each kind of document opens as, the studio's own ".quillon"
// document (UTF-8 with byte-order mark, wrapped in <html>), the print file and the PDF export.
// Pure file and text work, no widgets; main thread (the PDF export lays out a document).

#include <tessaris/result.h>

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDocument;

namespace studio {

// The largest document that opens: 100 MB of 1,048,576 bytes (a file of exactly this size opens).
constexpr qint64 kLargestDocument = 104857600;

enum class DocumentKind { Quillon, Html, Text, Rtf, Docx, Pptx, Pdf, Other };

// The kind by the file's extension, compared lower-cased (Notes.TXT is text).
DocumentKind documentKind(const QString &path);

// Whether the file is larger than kLargestDocument; an error when its size cannot be read.
tessaris::Result<bool> documentTooBig(const QString &path);

// A file's text as the editor loads it (studio::decodeDocumentText): a byte-order mark decides,
// then for HTML the charset the page declares, else UTF-8; text that is no valid UTF-8 is read in
// the Windows code page of the user's language.
tessaris::Result<QString> readDocumentText(const QString &path, bool html);

// Plain text with its markup characters escaped (a "<" shows as typed) and every line end (CR LF,
// CR or LF) replaced by LineEnd.
QString escapeTextLines(QStringView text, QStringView lineEnd);

// Plain text as script HTML: markup characters escaped (a "<" shows as typed), every line end
// (CR LF, CR or LF) a "<br>" followed by CR LF.
QString plainTextToHtml(const QString &text);

// The ".quillon" document: the UTF-8 byte-order mark, then the script HTML in UTF-8, enclosed in
// <html> and </html> when it has no html element of its own.
QByteArray quillonFileBytes(const QString &scriptHtml);
// Writes it whole (a failed write leaves the earlier file as it was); the error names the file and
// gives the system's reason.
tessaris::Result<> writeQuillonFile(const QString &path, const QString &scriptHtml);

// The print file "~qnprint.htm" in Folder (ending with "/"): the script HTML without font sizes,
// UTF-8 with byte-order mark, readable by the user only, replacing an earlier one whole. Returns
// its path.
tessaris::Result<QString> writePrintFile(const QString &folder, const QString &scriptHtml);

// The script HTML read for paper, without font sizes: black text on white at a reading size,
// hidden content left out, the script's own formatting kept. Print and PDF export use it.
std::unique_ptr<QTextDocument> paperDocument(const QString &scriptHtml);

// Writes the script HTML, without font sizes, as an A4 PDF file: black text on white at a reading
// size for paper, hidden content left out, the script's own formatting kept.
tessaris::Result<> exportPdf(const QString &path, const QString &scriptHtml);

} // namespace studio
