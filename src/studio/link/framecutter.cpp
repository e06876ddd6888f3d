#include "framecutter.h"

namespace studio {

namespace {

constexpr char kClosingTag[] = "</quillon>";
constexpr qsizetype kClosingTagLength = sizeof(kClosingTag) - 1;

// The value of Name="..." inside the start tag, empty when the tag has no such attribute.
QString attribute(QByteArrayView startTag, QByteArrayView name)
{
    const QByteArray key = ' ' + name.toByteArray() + "=\"";
    const qsizetype from = startTag.indexOf(key);
    if (from < 0)
        return {};
    const qsizetype valueStart = from + key.size();
    const qsizetype valueEnd = startTag.indexOf('"', valueStart);
    if (valueEnd < 0)
        return {};
    return QString::fromUtf8(startTag.sliced(valueStart, valueEnd - valueStart));
}

} // namespace

bool FrameCutter::parseFrame(const QByteArray &text, EngineFrame &frame)
{
    const qsizetype start = text.indexOf("<quillon");
    if (start < 0)
        return false;
    const qsizetype end = text.indexOf('>', start);
    if (end < 0 || end + 1 >= text.size())
        return false;
    const QByteArrayView startTag = QByteArrayView(text).sliced(start, end - start);
    frame.komut = attribute(startTag, "komut");
    frame.param = attribute(startTag, "param");
    frame.body = QString::fromUtf8(QByteArrayView(text).sliced(end + 1));
    return true;
}

QList<EngineFrame> FrameCutter::append(const QByteArray &bytes)
{
    QList<EngineFrame> frames;
    m_pool.append(bytes);
    qsizetype taken = 0; // bytes of the pool already cut off
    for (;;) {
        const qsizetype close = m_pool.indexOf(kClosingTag, std::max(taken, m_searchFrom));
        if (close < 0)
            break;
        EngineFrame frame;
        if (parseFrame(m_pool.sliced(taken, close - taken), frame))
            frames.append(std::move(frame));
        taken = close + kClosingTagLength;
    }
    if (taken > 0)
        m_pool.remove(0, taken);
    // A closing tag may still end in the bytes of the next read: search again from just
    // before the end, so a long frame arriving in many reads is scanned once, not every time.
    m_searchFrom = std::max<qsizetype>(0, m_pool.size() - kClosingTagLength + 1);
    return frames;
}

void FrameCutter::clear()
{
    m_pool.clear();
    m_searchFrom = 0;
}

} // namespace studio
