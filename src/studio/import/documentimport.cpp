#include "documentimport.h"

#include "TPptxBelge.h"
#include "TProYardimci_Aktar.h"
#include "TStudio.h"
#include "docxreader.h"
#include "rtfreader.h"
#include "textdecoding.h"
#include "zipreader.h"

#include <common/TProYardimci_Dil.h>
#include <tessaris/GenelYardimci.h>

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStringList>

namespace studio {

namespace {

tl::unexpected<ImportError> failed(ImportError::Kind kind, const QString &message)
{
    return tl::unexpected<ImportError>(ImportError {kind, message});
}

tl::unexpected<ImportError> cannotOpen()
{
    return failed(ImportError::CannotOpen,
                  TProYardimci::Dil(QStringLiteral("Studio.Main_FileCannotOpen"),
                                    QStringLiteral("The file could not be opened!")));
}

tessaris::Result<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tessaris::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tessaris::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return bytes;
}

// Escaped text with every line end (CR LF, or LF alone) as "<br>" CR LF.
QString textToHtml(const QString &text)
{
    QString html = HtmlEscape(text);
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    html.replace(u'\n', QStringLiteral("<br>\r\n"));
    return html;
}

} // namespace

QString fileExtension(const QString &Path)
{
    const qsizetype slash = std::max(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    const qsizetype dot = Path.lastIndexOf(u'.');
    return dot > slash ? Path.mid(dot) : QString();
}

bool isAcceptedDocument(const QString &Path)
{
    return TProYardimci::DosyaUzantiKontrol(fileExtension(Path));
}

tl::expected<ImportedDocument, ImportError> importDocument(const QString &Path)
{
    const auto size = FileSizeOf(Path);
    if (!size)
        return failed(ImportError::Failed, size.error());
    if (*size > kLargestDocument) {
        return failed(ImportError::TooBig,
                      TProYardimci::Dil(QStringLiteral("Studio.Main_FileTooBig"),
                                        QStringLiteral("File too big!"))
                          + QStringLiteral("\r\n\r\n")
                          + TProYardimci::Dil(QStringLiteral("Studio.Main_FileLessThan"),
                                              QStringLiteral("File size must be less than %d MB."))
                                .replace(QStringLiteral("%d"), QStringLiteral("100")));
    }

    const QString extension = fileExtension(Path).toLower();
    ImportedDocument document;
    if (extension == u".pptx") {
        TPptxBelge presentation;
        if (!LoadPptx(presentation, Path))
            return cannotOpen();
        document.html = PptxToHtml(presentation);
        return document;
    }
    if (extension == u".docx") {
        auto archive = ZipReader::openFile(Path);
        if (!archive)
            return cannotOpen();
        const auto html = docxToHtml(*archive);
        if (!html)
            return cannotOpen();
        document.html = TProYardimci::EditorHtmlDuzelt(*html);
        return document;
    }
    if (extension == u".pdf") {
        const auto text = TStudio::DosyaPdfMetinGetir(Path);
        if (!text)
            return failed(ImportError::Failed, text.error());
        document.html = textToHtml(*text);
        return document;
    }

    const auto bytes = readAll(Path);
    if (!bytes)
        return failed(ImportError::Failed, bytes.error());
    if (extension == u".rtf") {
        const auto html = rtfToHtml(*bytes);
        if (!html)
            return failed(ImportError::Failed, html.error());
        document.html = TProYardimci::EditorHtmlDuzelt(*html);
        return document;
    }
    document.keepsFile = true;
    if (extension == u".txt") {
        document.html = textToHtml(decodeDocumentText(*bytes, false));
    } else if (extension == u".quillon") {
        document.html = decodeDocumentText(*bytes, true);
        document.modified = false;
    } else {
        document.html = TProYardimci::EditorHtmlDuzelt(decodeDocumentText(*bytes, true));
    }
    return document;
}

QString clipboardHtml(const QMimeData &Data)
{
    if (Data.hasHtml())
        return Data.html();
    for (const QString &type : {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                QStringLiteral("text/richtext")}) {
        if (!Data.hasFormat(type))
            continue;
        if (const auto html = rtfToHtml(Data.data(type)))
            return *html;
    }
    if (Data.hasText())
        return textToHtml(Data.text());
    return {};
}

} // namespace studio
