// Feeds arbitrary bytes (UTF-8) to the import cleaning the studio runs on every opened HTML, RTF
// and Word document (EditorHtmlDuzelt). Checks that nothing crashes or hangs.
//
// Documents run to megabytes, so inputs up to 1 MiB are tried unless -max_len says otherwise.
#include <studio/import/TProYardimci_Aktar.h>

#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    }
    static std::vector<char *> arguments(*argv, *argv + *argc);
    static char maxLen[] = "-max_len=1048576";
    arguments.push_back(maxLen);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TProYardimci::EditorHtmlDuzelt(
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
