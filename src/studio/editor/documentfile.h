#pragma once

// The script as a file: the studio's own ".quillon" document (UTF-8 with byte-order mark, wrapped
// in <html>), the print file and the PDF export. Opening goes through the import area
// (studio::importDocument). Main thread (print and PDF lay out a document).

#include <tessaris/result.h>

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDocument;

namespace studio {

// The ".quillon" document: the UTF-8 byte-order mark, then the script HTML in UTF-8, enclosed in
// <html> and </html> when it has no html element of its own.
QByteArray quillonFileBytes(const QString &scriptHtml);
// Writes it whole (a failed write leaves the earlier file as it was).
tessaris::Result<> writeQuillonFile(const QString &path, const QString &scriptHtml);

// The print file "~qnprint.htm" in Folder (ending with "/"): the script HTML without font sizes,
// UTF-8 with byte-order mark, replacing an earlier one. Returns its path.
tessaris::Result<QString> writePrintFile(const QString &folder, const QString &scriptHtml);

// The script HTML read for paper, without font sizes: black text on white at a reading size,
// hidden content left out, the script's own formatting kept. Print and PDF export use it.
std::unique_ptr<QTextDocument> paperDocument(const QString &scriptHtml);

// Writes the script HTML, without font sizes, as an A4 PDF file: black text on white at a reading
// size for paper, hidden content left out, the script's own formatting kept.
tessaris::Result<> exportPdf(const QString &path, const QString &scriptHtml);

} // namespace studio
