// Feeds the serial frame splitter arbitrary bytes in arbitrary pieces. Checks that the pool stays
// within its cap, that bodies are trimmed and never empty, and that, while everything fits in the
// pool, cutting the stream into pieces gives the same bodies as one read.
#include <remote/framesplitter.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const qsizetype pieceSize = 1 + data[0] % 16;

    remote::FrameSplitter whole;
    const QList<QByteArray> expected = whole.append(stream);

    remote::FrameSplitter pieces;
    QList<QByteArray> bodies;
    for (qsizetype at = 0; at < stream.size(); at += pieceSize) {
        bodies += pieces.append(stream.mid(at, pieceSize));
        if (pieces.pool().size() > remote::FrameSplitter::kPoolCap)
            std::abort();
    }
    for (const QByteArray &body : bodies) {
        if (body.isEmpty() || uchar(body.front()) <= ' ' || uchar(body.back()) <= ' '
            || body.contains("[/qnp]"))
            std::abort();
    }
    if (stream.size() <= remote::FrameSplitter::kPoolCap && bodies != expected)
        std::abort();
    return 0;
}
