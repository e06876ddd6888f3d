// Feeds arbitrary bytes to the PowerPoint (PPTX) reader. The first byte chooses what the rest is:
// a whole archive (the ZIP reader with its limits, slide entries in any order and number), or one
// slide's XML with a slide number taken from the second byte. Checks that every slide number
// stays within 0..10000 and that the HTML can be made.
#include <studio/import/TPptxBelge.h>
#include <studio/import/zipreader.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    TPptxBelge belge;
    if (data[0] & 1) {
        auto archive = studio::ZipReader::openData(
            QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1));
        if (!archive || !LoadPptx(belge, *archive))
            return 0;
    } else {
        const int number = data[1] * 40 - 100; // also below 0 and above 10000
        ParsePptxSlide(
            belge, number,
            QString::fromUtf8(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2));
    }
    if (belge.Slaytlar.size() > 10001)
        std::abort();
    PptxToHtml(belge);
    return 0;
}
