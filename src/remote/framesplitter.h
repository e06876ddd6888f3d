#pragma once

#include <QByteArray>
#include <QList>

namespace remote {

// Cuts the byte stream of a serial receiver into frame bodies: "[qnp]" body "[/qnp]". Text before
// a start marker and a frame without one are dropped. After an end marker one separator character
// is consumed, unless it is the "[" that opens the next frame. The pool of text still waiting for
// an end marker is capped, so a receiver that never sends one cannot grow it without bound.
// Pure: any byte sequence is safe. One owner; not shared between threads.
class FrameSplitter
{
public:
    static constexpr qsizetype kPoolCap = 4096;

    // Appends received bytes and returns the bodies completed by them, in order, trimmed of
    // leading and trailing blanks and control characters; empty bodies are left out.
    QList<QByteArray> append(const QByteArray &data);

    const QByteArray &pool() const { return m_pool; }

private:
    QByteArray m_pool;
};

} // namespace remote
