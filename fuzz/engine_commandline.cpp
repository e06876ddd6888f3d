// Feeds the engine's command-line reader arbitrary bytes in arbitrary pieces, as a client sends
// them, and takes every line apart as the server does. Checks that no line holds CR LF or passes
// the cap, that cutting the stream into pieces gives the same lines as one arrival, that the split
// gives the line back, and that a story id written into the status block cannot end the frame.
#include <engine/commandhandlers.h>
#include <engine/commandline.h>
#include <engine/numberparsers.h>
#include <engine/statusblock.h>

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr qsizetype kCap = 256;

// Every line until the reader needs more or reports one too long (then true).
bool Drain(engine::LineReader &reader, QList<QByteArray> &lines)
{
    for (QByteArray line;;) {
        const engine::LineReader::Next next = reader.next(line);
        if (next == engine::LineReader::Next::NeedMore)
            return false;
        if (next == engine::LineReader::Next::TooLong)
            return true;
        lines.append(line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray stream(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const qsizetype pieceSize = 1 + data[0] % 16;

    engine::LineReader whole(kCap);
    whole.append(stream);
    QList<QByteArray> expected;
    const bool wholeTooLong = Drain(whole, expected);

    engine::LineReader pieces(kCap);
    QList<QByteArray> lines;
    bool tooLong = false;
    for (qsizetype at = 0; at < stream.size() && !tooLong; at += pieceSize) {
        pieces.append(stream.mid(at, pieceSize));
        tooLong = Drain(pieces, lines);
    }
    if (tooLong != wholeTooLong || (!tooLong && lines != expected))
        std::abort();

    for (const QByteArray &line : lines) {
        if (line.contains("\r\n") || line.size() > kCap)
            std::abort();
        const engine::CommandLine command = engine::splitCommandLine(line);
        if (!line.contains(' ') && command.group != QString::fromUtf8(line))
            std::abort();
        if (command.group.contains(u' ') || command.sub.contains(u' '))
            std::abort();
        (void)QByteArray::fromBase64Encoding(command.rest, QByteArray::AbortOnBase64DecodingErrors);
        const QString rest = QString::fromUtf8(command.rest);
        (void)engine::strictInt(rest);
        (void)engine::trimmedInt(rest, 0);
        (void)engine::untrimmedInt64(rest, 0);
        (void)engine::countdownSeconds(rest);
        (void)engine::pictureQuality(rest);

        engine::StatusSnapshot status;
        status.activeStory = rest;
        const QString block = engine::statusBlock(status);
        if (block.contains(QStringLiteral("</quillon>")) || block.count(u'"') != 12
            || block.count(u'<') != 3)
            std::abort();
    }
    return 0;
}
