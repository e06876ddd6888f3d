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

void LineReader::append(QByteArrayView bytes)
{
    // Handed-out lines are dropped only here, once per arrival, not once per line.
    if (m_start > 0) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes);
}

LineReader::Next LineReader::next(QByteArray &line)
{
    // A CR at the end of what was scanned may be the first half of the line end.
    const qsizetype from = qMax(m_start, m_start + m_scanned - 1);
    const qsizetype end = m_buffer.indexOf("\r\n", from);
    if (end < 0) {
        m_scanned = m_buffer.size() - m_start;
        // One byte more than the cap may still be the CR of a line of exactly the cap.
        return m_scanned > m_maxLineBytes + 1 ? Next::TooLong : Next::NeedMore;
    }
    if (end - m_start > m_maxLineBytes)
        return Next::TooLong;
    line = m_buffer.mid(m_start, end - m_start);
    m_start = end + 2;
    m_scanned = 0;
    return Next::Line;
}

} // namespace engine
