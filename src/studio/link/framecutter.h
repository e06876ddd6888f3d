#pragma once

// Cuts the engine's byte stream into frames. Each frame is one `quillon` element followed by
// CR LF: <quillon komut="GROUP" param="SUB">body</quillon>. Cutting works on bytes, at the
// lower-case closing tag matched with letter case (the status block's upper-case tags inside a
// body never end a frame), and a frame is decoded from UTF-8 only once it is whole, so a
// character whose bytes arrive in two reads stays intact. Pure logic; one owner, one thread.

#include <QByteArray>
#include <QList>
#include <QString>

namespace studio {

struct EngineFrame
{
    QString komut; // the group, from the start tag's komut attribute
    QString param; // the sub-command, from its param attribute
    QString body; // the text after the start tag, never empty
};

class FrameCutter
{
public:
    // Adds received bytes and returns the frames that are complete now, in order. Bytes after
    // the last closing tag stay for the next call. A frame without a "<quillon" start tag, or
    // whose start tag has no ">", is skipped, and so is a frame with an empty body; cutting goes
    // on with the next one.
    QList<EngineFrame> append(const QByteArray &bytes);

    // Drops what is kept of an incomplete frame (a new or lost connection starts afresh).
    void clear();

    const QByteArray &pending() const { return m_pool; }

    // One frame's text (without its closing tag) as a frame; false when it has no start tag or
    // no body.
    static bool parseFrame(const QByteArray &text, EngineFrame &frame);

private:
    QByteArray m_pool;
    qsizetype m_searchFrom = 0; // no closing tag starts before this offset of the pool
};

} // namespace studio
