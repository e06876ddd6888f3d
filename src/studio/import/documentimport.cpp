/*
 * Turns a document on disk, or pasted RTF, into editor HTML by handing it to the reader for its
 * format, and tests paths by their extension. The RTF file path passes the reader's error on,
 * while the DOCX and PPTX paths replace it with one translated message.
 */
#include "documentimport.h"

#include "TPptxBelge.h"
#include "TProYardimci_Aktar.h"
#include "docxreader.h"
#include "rtfreader.h"
#include "textdecoding.h"
#include "zipreader.h"

#include <common/TProYardimci_Dil.h>

namespace studio {

namespace {

QString cannotOpen()
{
    return TProYardimci::Dil(QStringLiteral("Studio.Main_FileCannotOpen"),
                             QStringLiteral("The file could not be opened!"));
}

} // namespace

tessaris::Result<QString> rtfFileToHtml(const QString &Path)
{
    const tessaris::Result<QByteArray> bytes = readDocumentBytes(Path);
    if (!bytes)
        return tessaris::failure(bytes.error());
    return rtfToHtml(*bytes);
}

tessaris::Result<QString> docxFileToHtml(const QString &Path)
{
    auto archive = ZipReader::openFile(Path);
    if (!archive)
        return tessaris::failure(cannotOpen());
    const auto html = docxToHtml(*archive);
    if (!html)
        return tessaris::failure(cannotOpen());
    return html;
}

tessaris::Result<QString> pptxFileToHtml(const QString &Path)
{
    TPptxBelge presentation;
    if (!LoadPptx(presentation, Path))
        return tessaris::failure(cannotOpen());
    return PptxToHtml(presentation);
}

QString pastedRtfToHtml(const QByteArray &Rtf)
{
    // The error text is dropped here; the caller gets an empty string.
    return rtfToHtml(Rtf).value_or(QString());
}

QString fileExtension(const QString &Path)
{
    // Both separators count, so a dot in a folder name is not taken: "a.b/file" has its last dot
    // before the slash and gives an empty string.
    const qsizetype slash = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    const qsizetype dot = Path.lastIndexOf(u'.');
    return dot > slash ? Path.mid(dot) : QString();
}

bool isAcceptedDocument(const QString &Path)
{
    return TProYardimci::DosyaUzantiKontrol(fileExtension(Path));
}

} // namespace studio
