#pragma once

// Our own reader of Word documents (DOCX, WordprocessingML) into script HTML: paragraphs, Word's
// heading styles as h1..h6, bold, italic, underline, size, colour, alignment, line breaks, tabs,
// tables flattened to paragraphs; fields keep their shown result; deleted revisions, pictures,
// objects, text boxes, headers, footers and notes are left out. Any thread.

#include <tessaris/result.h>

#include <QByteArray>
#include <QString>

namespace studio {

class ZipReader;

// The document's HTML (studio::RichText::toHtml). Fails when the archive holds no
// "word/document.xml", or a part cannot be read within the archive limits or is no XML.
tessaris::Result<QString> docxToHtml(ZipReader &archive);
// The same from the document part's XML and the styles part's (empty when there is none); fails
// when the document part is no XML.
tessaris::Result<QString> docxPartsToHtml(const QByteArray &document, const QByteArray &styles);

} // namespace studio
