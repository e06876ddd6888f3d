// Feeds arbitrary bytes (UTF-8) to the import cleaning the studio runs on every opened HTML, RTF
// and Word document (EditorHtmlDuzelt). Checks that nothing crashes or hangs.
//
// Documents run to megabytes, so inputs up to 1 MiB are tried unless -max_len says otherwise.
#include "maxlength.h"

#include <studio/import/TProYardimci_Aktar.h>

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static char maxLen[] = "-max_len=1048576";
    defaultMaxLength(argc, argv, maxLen);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TProYardimci::EditorHtmlDuzelt(
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
