#pragma once

// Cuts the engine's byte stream into frames. Each frame is one `quillon` element followed by
// CR LF: <quillon komut="GROUP" param="SUB">body</quillon>. Cutting works on bytes, at the
// lower-case closing tag matched with letter case (the status block's upper-case tags inside a
// body never end a frame), and a body is handed on as the frame's UTF-8 bytes once it is whole,
// so a character whose bytes arrive in two reads stays intact and a large Base64 body is never
// widened to UTF-16. A frame may be at most kLargestFrame bytes long. Pure logic; one owner, one
// thread.

#include <QByteArray>
#include <QList>
#include <QString>

namespace studio {

struct EngineFrame
{
    QString komut; // the group, from the start tag's komut attribute
    QString param; // the sub-command, from its param attribute
    QByteArray body; // the text after the start tag (UTF-8), never empty
};

class FrameCutter
{
public:
    // The largest frame an engine sends: a whole script of the largest document (104,857,600
    // bytes) in Base64, with room for its tags and line breaks. Pictures are smaller (64 MiB).
    static constexpr qsizetype kLargestFrame = 140 * 1024 * 1024;

    explicit FrameCutter(qsizetype largestFrame = kLargestFrame);

    // Adds received bytes and returns the frames that are complete now, in order. Bytes after
    // the last closing tag stay for the next call. A frame without a "<quillon" start tag, or
    // whose start tag has no ">", is skipped, and so is a frame with an empty body; cutting goes
    // on with the next one. A frame longer than the largest one, complete or not, makes the
    // cutter overflow: it returns nothing more and holds nothing until cleared.
    QList<EngineFrame> append(const QByteArray &bytes);

    // A frame was longer than the largest one.
    bool overflowed() const { return m_overflowed; }

    // Drops what is kept of an incomplete frame and the overflow (a new or lost connection
    // starts afresh); the memory it held is freed.
    void clear();

    const QByteArray &pending() const { return m_pool; }

    // One frame's text (without its closing tag) as a frame; false when it has no start tag or
    // no body. The body is cut out of Text in place.
    static bool parseFrame(QByteArray text, EngineFrame &frame);

private:
    QByteArray m_pool;
    qsizetype m_searchFrom = 0; // no closing tag starts before this offset of the pool
    qsizetype m_largestFrame;
    bool m_overflowed = false;
};

} // namespace studio
