#pragma once

// What the studio's open, drop, hand-over and paste commands take from the import: one function
// per converted document type, each turning a file into the HTML the open operation puts into
// the editor (cleaned or not as that operation says), the test of a dropped or handed-over file,
// and the reader of pasted RTF. Text, HTML and the studio's own documents are read with
// studio::decodeDocumentText (textdecoding.h); PDF text comes from TStudio::DosyaPdfMetinGetir
// (TStudio.h); the cleaning is TProYardimci::EditorHtmlDuzelt (TProYardimci_Aktar.h).
// Pure code, no widgets; any thread (the language lookup is thread-safe).

#include <tessaris/result.h>

#include <QByteArray>
#include <QString>

namespace studio {

// An RTF file as HTML, not cleaned yet. Fails when it cannot be read or is no RTF.
tessaris::Result<QString> rtfFileToHtml(const QString &Path);

// A Word document (DOCX) as HTML, not cleaned yet. Fails with "The file could not be opened!"
// (in the user's language) when the file is missing, is no ZIP archive, holds no Word document,
// or passes the ZIP reader's limits (an entry above 32 MiB unpacked, an archive that claims more
// than it holds).
tessaris::Result<QString> docxFileToHtml(const QString &Path);

// A PowerPoint presentation (PPTX) as HTML (LoadPptx, then PptxToHtml; not to be cleaned). Fails
// with "The file could not be opened!" when LoadPptx refuses the file.
tessaris::Result<QString> pptxFileToHtml(const QString &Path);

// Pasted RTF as HTML (to be prepared by the paste mode); empty when it is no RTF.
QString pastedRtfToHtml(const QByteArray &Rtf);

// The extension of a path as the accepted-type test takes it: from the last "." of the file name,
// with the dot; empty when the name has none.
QString fileExtension(const QString &Path);

// Whether a dropped or handed-over file is of an accepted type (TProYardimci::DosyaUzantiKontrol
// of its extension).
bool isAcceptedDocument(const QString &Path);

} // namespace studio
