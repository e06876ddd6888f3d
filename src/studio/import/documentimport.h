#pragma once

// What the studio's open, drop, hand-over and paste commands call: a file (or pasted data) in,
// the editor's new HTML or an error to show out. Pure code, no widgets; any thread (the language
// lookup is thread-safe).
//
//   auto imported = studio::importDocument(path);
//   if (!imported && imported.error().kind == studio::ImportError::TooBig) -> show, stop
//   reset the editor; then imported ? take imported->html : show imported.error().message

#include <QString>

#include <tl/expected.hpp>

class QMimeData;

namespace studio {

// The largest document that opens: 100 MB of 1,048,576 bytes (a file of exactly this size opens).
constexpr qint64 kLargestDocument = 104857600;

struct ImportedDocument
{
    QString html; // the editor's new document
    bool keepsFile = false; // the file becomes the editor's current file (".quillon", ".htm",
                            // ".html", ".txt" and unlisted types; not the converted ones)
    bool modified = true; // the document is marked modified (every type but ".quillon")
};

struct ImportError
{
    enum Kind {
        TooBig, // above kLargestDocument: nothing may change
        CannotOpen, // a PPTX or DOCX that is missing, no ZIP archive, or over the ZIP limits
        Failed, // any other failure (unreadable file, no RTF, no readable PDF)
    };
    Kind kind = Failed;
    QString message; // the text to show, in the user's language where the studio has one
};

// The file at Path as the editor's new document, by its extension (letter case ignored):
//   ".quillon"          the studio's own HTML, unchanged
//   ".htm", ".html"     the HTML, cleaned (TProYardimci::EditorHtmlDuzelt)
//   ".rtf", ".docx"     our readers' HTML, cleaned
//   ".pptx"             the slides (LoadPptx, PptxToHtml)
//   ".pdf"              the pages' text (TStudio::DosyaPdfMetinGetir), escaped, lines as <br>
//   ".txt"              the text, escaped, each line end (CR LF or LF) as "<br>" CR LF
//   any other           as HTML, cleaned
// Text and HTML files are decoded by studio::decodeDocumentText.
tl::expected<ImportedDocument, ImportError> importDocument(const QString &Path);

// The extension of a path as the accepted-type test takes it: from the last "." of the file name,
// with the dot; empty when the name has none.
QString fileExtension(const QString &Path);

// Whether a dropped or handed-over file is of an accepted type (TProYardimci::DosyaUzantiKontrol
// of its extension).
bool isAcceptedDocument(const QString &Path);

// The HTML a paste inserts, before the paste mode applies: the clipboard's HTML, else its RTF
// through our RTF reader, else its plain text escaped with each line end as "<br>". Empty when
// the data holds none of them (a picture is pasted without this step).
QString clipboardHtml(const QMimeData &Data);

} // namespace studio
