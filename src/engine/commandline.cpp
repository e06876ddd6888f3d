#include "commandline.h"

namespace engine {

CommandLine splitCommandLine(QByteArrayView line)
{
    CommandLine command;
    const qsizetype first = line.indexOf(' ');
    if (first < 0) {
        command.group = QString::fromUtf8(line);
        return command;
    }
    command.group = QString::fromUtf8(line.first(first));
    const QByteArrayView remaining = line.sliced(first + 1);
    const qsizetype second = remaining.indexOf(' ');
    if (second < 0) {
        command.sub = QString::fromUtf8(remaining);
        return command;
    }
    command.sub = QString::fromUtf8(remaining.first(second));
    command.rest = remaining.sliced(second + 1).toByteArray();
    return command;
}

QByteArray replyFrame(const QString &group, const QString &sub, const QString &body)
{
    const QByteArray utf8Body = body.toUtf8();
    QByteArray frame;
    frame.reserve(utf8Body.size() + group.size() + sub.size() + 48);
    frame += "<quillon komut=\"";
    frame += group.toUtf8();
    frame += "\" param=\"";
    frame += sub.toUtf8();
    frame += "\">";
    frame += utf8Body;
    frame += "</quillon>\r\n";
    return frame;
}

LineReader::LineReader(qsizetype maxLineBytes)
    : m_maxLineBytes(maxLineBytes)
{ }

void LineReader::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_chunks.append(bytes);
    m_pending += bytes.size();
}

LineReader::Next LineReader::next(QByteArray &line)
{
    // Look for the next LF; it ends a line when the byte before it (perhaps the last of the
    // chunk before) is a CR.
    while (m_scanChunk < m_chunks.size()) {
        const QByteArray &chunk = m_chunks[m_scanChunk];
        const qsizetype lf = chunk.indexOf('\n', m_scanAt);
        if (lf < 0) {
            m_scanned += chunk.size() - m_scanAt;
            ++m_scanChunk;
            m_scanAt = 0;
            continue;
        }
        const qsizetype upToLf = m_scanned + lf - m_scanAt; // bytes before the LF
        bool crBefore = false;
        if (lf > 0)
            crBefore = chunk[lf - 1] == '\r';
        else if (upToLf > 0)
            crBefore = m_chunks[m_scanChunk - 1].back() == '\r';
        if (!crBefore) {
            m_scanned = upToLf + 1;
            m_scanAt = lf + 1;
            continue;
        }
        const qsizetype length = upToLf - 1; // without the CR
        if (length > m_maxLineBytes)
            return Next::TooLong;
        // The line, put together once; the arrivals it used up are let go.
        line.clear();
        line.reserve(length);
        qsizetype from = m_start;
        for (qsizetype i = 0; i < m_scanChunk; ++i) {
            line.append(QByteArrayView(m_chunks[i]).sliced(from));
            from = 0;
        }
        line.append(QByteArrayView(chunk).sliced(from, lf + 1 - from));
        line.chop(2);
        m_chunks.remove(0, m_scanChunk);
        m_pending -= upToLf + 1;
        m_start = lf + 1;
        if (m_start == m_chunks.front().size()) {
            m_chunks.removeFirst();
            m_start = 0;
        }
        m_scanChunk = 0;
        m_scanAt = m_start;
        m_scanned = 0;
        return Next::Line;
    }
    // One byte more than the cap may still be the CR of a line of exactly the cap.
    return m_scanned > m_maxLineBytes + 1 ? Next::TooLong : Next::NeedMore;
}

} // namespace engine
