// Feeds the engine link's frame cutter arbitrary bytes in arbitrary pieces, and reads every
// frame as a status and a speed frame. Checks that cutting the stream into pieces gives the same
// frames as one read, that no frame has an empty body, and that a body never holds the closing
// tag it was cut at.
#include <studio/link/framecutter.h>
#include <studio/link/statusframe.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const qsizetype pieceSize = 1 + data[0] % 16;

    studio::FrameCutter whole;
    const QList<studio::EngineFrame> expected = whole.append(stream);

    studio::FrameCutter pieces;
    QList<studio::EngineFrame> frames;
    for (qsizetype at = 0; at < stream.size(); at += pieceSize)
        frames += pieces.append(stream.mid(at, pieceSize));
    if (frames.size() != expected.size() || pieces.pending() != whole.pending())
        std::abort();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const studio::EngineFrame &frame = frames[i];
        if (frame.body.isEmpty() || frame.body.contains("</quillon>")
            || frame.body != expected[i].body || frame.komut != expected[i].komut
            || frame.param != expected[i].param)
            std::abort();
        const QString body = QString::fromUtf8(frame.body);
        const TEngineDurum durum = studio::readStatus(body);
        (void)studio::readSpeed(body);
        if (durum.PrompterAktifHaber.size() > body.size())
            std::abort();
    }
    return 0;
}
