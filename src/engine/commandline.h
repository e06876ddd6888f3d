#pragma once

// The text layer of the engine's command protocol: command lines from clients, cut out of the
// received bytes and split into group, sub-command and rest, and the reply frames written back.
// Pure functions and a per-client buffer; any thread, one owner.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace engine {

// One command line without its CR LF. The group and sub-command are UTF-8 decoded; the rest keeps
// its bytes, since ICERIK rests are Base64 that is decoded on its own.
struct CommandLine
{
    QString group;
    QString sub;
    QByteArray rest;
};

// The group is the text before the first blank (the whole line when there is none), the
// sub-command the text before the next blank of what remains (or all of it), the rest whatever
// follows that blank, blanks included.
CommandLine splitCommandLine(QByteArrayView line);

// "<quillon komut="group" param="sub">body</quillon>" and CR LF, in UTF-8; the body unchanged.
QByteArray replyFrame(const QString &group, const QString &sub, const QString &body);

// Cuts lines out of the bytes a client sends. Only CR LF ends a line: a lone CR or LF belongs to
// the line. A line longer than the cap (counted without its CR LF) makes the reader report
// TooLong as soon as that is certain, without waiting for its end. The arrivals are kept as they
// came, each scanned once, and a line is put together only when its end has arrived: however long
// a line grows, no arrival copies or moves what came before it.
class LineReader
{
public:
    enum class Next { Line, NeedMore, TooLong };

    explicit LineReader(qsizetype maxLineBytes);

    void append(const QByteArray &bytes);
    // The next complete line, if any.
    Next next(QByteArray &line);
    // Bytes held that belong to no complete line yet (or to lines not yet taken).
    qsizetype pending() const { return m_pending; }

private:
    qsizetype m_maxLineBytes;
    QList<QByteArray> m_chunks; // the arrivals not yet handed out, oldest first
    qsizetype m_start = 0; // the first byte of m_chunks.front() not yet handed out
    qsizetype m_pending = 0; // bytes held from m_start on
    qsizetype m_scanChunk = 0; // where the search for the next line end goes on
    qsizetype m_scanAt = 0;
    qsizetype m_scanned = 0; // bytes from m_start up to the scan position, known to hold no LF
};

} // namespace engine
