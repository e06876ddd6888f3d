#include "framecutter.h"

#include <utility>

namespace studio {

namespace {

constexpr char kClosingTag[] = "</quillon>";
constexpr qsizetype kClosingTagLength = sizeof(kClosingTag) - 1;
// A pool this large holds the start of a long frame.
constexpr qsizetype kLargePool = 1024 * 1024;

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

FrameCutter::FrameCutter(qsizetype largestFrame)
    : m_largestFrame(largestFrame)
{ }

bool FrameCutter::parseFrame(QByteArray text, EngineFrame &frame)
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
    text.remove(0, end + 1);
    frame.body = std::move(text);
    return true;
}

QList<EngineFrame> FrameCutter::append(const QByteArray &bytes)
{
    QList<EngineFrame> frames;
    if (m_overflowed)
        return frames;
    if (m_pool.size() >= kLargePool && m_pool.capacity() < m_largestFrame) {
        // A long frame is coming: room for the largest one is set aside at once, so the pool is
        // never copied into a larger one while it grows (the pages are taken only as it fills).
        m_pool.reserve(m_largestFrame + kClosingTagLength + bytes.size());
    }
    m_pool.append(bytes);
    qsizetype taken = 0; // bytes of the pool already cut off
    for (;;) {
        const qsizetype close = m_pool.indexOf(kClosingTag, std::max(taken, m_searchFrom));
        if (close < 0)
            break;
        if (close - taken > m_largestFrame) {
            clear();
            m_overflowed = true;
            return {};
        }
        QByteArray text;
        if (taken == 0 && close > m_pool.size() / 2) {
            // A frame that is most of the pool (a large one ends so) is taken over, not copied;
            // the pool keeps what follows it.
            QByteArray rest = m_pool.sliced(close + kClosingTagLength);
            text = std::exchange(m_pool, std::move(rest));
            text.truncate(close);
            m_searchFrom = 0;
        } else {
            text = m_pool.sliced(taken, close - taken);
            taken = close + kClosingTagLength;
        }
        EngineFrame frame;
        if (parseFrame(std::move(text), frame))
            frames.append(std::move(frame));
    }
    if (taken > 0)
        m_pool.remove(0, taken);
    if (m_pool.size() > m_largestFrame) {
        clear();
        m_overflowed = true;
        return {};
    }
    // A closing tag may still end in the bytes of the next read: search again from just
    // before the end, so a long frame arriving in many reads is scanned once, not every time.
    m_searchFrom = std::max<qsizetype>(0, m_pool.size() - kClosingTagLength + 1);
    return frames;
}

void FrameCutter::clear()
{
    m_pool = QByteArray();
    m_searchFrom = 0;
    m_overflowed = false;
}

} // namespace studio
