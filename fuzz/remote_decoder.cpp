// Decodes arbitrary frame bodies, one after another into the same record as a receiver does, and
// checks that every value stays in its range.
#include <remote/TKumandaMesaj.h>

#include <common/TAyar.h>

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static TAyar record; // the display names are looked up in its (empty) language
    TAyar::SetGlobal(&record);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TKumandaMesaj message;
    quint32 userStamp = 0;
    quint32 tick = 1;
    for (const QByteArray &body : bytes.split('\0')) {
        ParseMessage(QString::fromLatin1(body), ++tick, message, userStamp);
        const auto outside
            = [](qint32 value, qint32 lo, qint32 hi) { return value < lo || value > hi; };
        if (outside(message.Hiz, -16, 16) || outside(message.HizFark, -127, 128)
            || outside(message.Elcik.Pil, -1, 100) || outside(message.Elcik.Mesafe, -1, 3))
            std::abort();
        if (message.HizVeriMevcut && message.CihazTur != ktRfAlici)
            std::abort();
        if (message.TuslarBasili
            != (message.TusSola || message.TusSaga || message.TusAsagi || message.TusPot))
            std::abort();
        if (message.Zaman != tick
            || (message.VeriTur != QLatin1String("Bilgi") && userStamp != tick))
            std::abort();
    }
    return 0;
}
