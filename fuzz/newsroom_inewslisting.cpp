// Parses arbitrary rundown listings and folder listings and checks what every entry must hold.
#include <newsroom/inewsstory.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const TINewsDosya &entry : newsroom::parseRundownListing(reply)) {
        // The label is the locator, a blank and the slug; the code is the locator's first group.
        if (!entry.Etiket.endsWith(u' ' + entry.Ad) || !entry.Tanim.contains(entry.Ad)
            || (!entry.Kod.isEmpty() && !entry.Etiket.startsWith(entry.Kod + u':')))
            std::abort();
    }
    for (const newsroom::FtpListItem &item : newsroom::parseFolderListing(reply)) {
        if (item.name.isEmpty() || !item.line.contains(item.name))
            std::abort();
    }
    return 0;
}
