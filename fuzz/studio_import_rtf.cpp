// Feeds arbitrary bytes to the RTF reader (files and pasted RTF) and cleans what it gives, as the
// open and paste commands do. The reader must end in time proportional to the input: deep
// nesting, long control words, huge parameters and cut-off escapes are all input it meets.
#include <studio/import/TProYardimci_Aktar.h>
#include <studio/import/rtfreader.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Most inputs are given the header, so that the fuzzer spends its time inside documents.
    QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!rtf.startsWith("{\\rtf"))
        rtf.prepend("{\\rtf1 ");
    const auto html = studio::rtfToHtml(rtf);
    if (!html)
        std::abort(); // a text with the header is always read
    TProYardimci::EditorHtmlDuzelt(*html);
    return 0;
}
