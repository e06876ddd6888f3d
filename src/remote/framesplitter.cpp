#include "framesplitter.h"

namespace remote {

namespace {

constexpr QByteArrayView kStart("[qnp]");
constexpr QByteArrayView kEnd("[/qnp]");

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

QByteArray trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

} // namespace

QList<QByteArray> FrameSplitter::append(const QByteArray &data)
{
    QList<QByteArray> bodies;
    m_pool.append(data);
    for (;;) {
        const qsizetype end = m_pool.indexOf(kEnd);
        if (end < 0)
            break;
        const qsizetype start = m_pool.indexOf(kStart);
        if (start >= 0 && start + kStart.size() <= end) {
            const qsizetype from = start + kStart.size();
            QByteArray body = trimmed(QByteArrayView(m_pool).sliced(from, end - from));
            if (!body.isEmpty())
                bodies.append(std::move(body));
        }
        qsizetype consumed = end + kEnd.size();
        if (consumed < m_pool.size() && m_pool[consumed] != '[')
            ++consumed; // the separator after the frame
        m_pool.remove(0, consumed);
    }
    if (m_pool.size() > kPoolCap) {
        // Keep the frame in progress when it still fits, else only what may be the beginning of
        // a marker; the rest can never become part of a frame that fits.
        const qsizetype start = m_pool.lastIndexOf(kStart);
        if (start >= 0 && m_pool.size() - start <= kPoolCap)
            m_pool.remove(0, start);
        else
            m_pool = m_pool.right(kEnd.size() - 1);
    }
    return bodies;
}

} // namespace remote
