// Feeds arbitrary bytes to the Word (DOCX) reader. The first byte chooses what the rest is: a
// whole archive (the ZIP reader with its limits, then the parts), or the document part's XML and
// the styles part's XML parted by the first NUL byte (the reader of the parts alone, reached far
// more often than through a valid archive).
#include <studio/import/TProYardimci_Aktar.h>
#include <studio/import/docxreader.h>
#include <studio/import/zipreader.h>

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    if (data[0] & 1) {
        auto archive = studio::ZipReader::openData(rest);
        if (!archive)
            return 0;
        if (const auto html = studio::docxToHtml(*archive))
            TProYardimci::EditorHtmlDuzelt(*html);
        return 0;
    }
    const qsizetype nul = rest.indexOf('\0');
    const QByteArray document = nul < 0 ? rest : rest.left(nul);
    const QByteArray styles = nul < 0 ? QByteArray() : rest.mid(nul + 1);
    if (const auto html = studio::docxPartsToHtml(document, styles))
        TProYardimci::EditorHtmlDuzelt(*html);
    return 0;
}
