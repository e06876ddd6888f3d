/*
 * Turns Base64 text into a picture on a worker thread and emits it from the thread of the owning
 * object. offer() claims the busy flag and queues the decode, and finished() frees the flag and
 * emits. Both flags are atomic because offer() may run on other threads than setEnabled() and
 * finished().
 */
#include "previewdecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace panel {

QImage decodePreviewPicture(const QByteArray &base64, qsizetype maxTextBytes, int maxSide,
                            const QSize &box)
{
    if (base64.size() > maxTextBytes)
        return {};
    QByteArray bytes = QByteArray::fromBase64(base64);
    if (bytes.isEmpty())
        return {};
    // The buffer reads from bytes without copying it, so bytes must outlive the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // An image whose format does not report its size up front is refused here as well.
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return {};
    const QImage picture = reader.read();
    const QSize fitted = picture.size().scaled(box, Qt::KeepAspectRatio);
    // The default box is invalid and keeps the picture at its own size.
    if (!box.isValid() || fitted.isEmpty() || fitted == picture.size())
        return picture;
    return picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PreviewDecoder::PreviewDecoder(QObject *parent)
    : QObject(parent)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Preview decoder"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

PreviewDecoder::~PreviewDecoder()
{
    m_thread.quit();
    m_thread.wait(); // no decode is running once the decoder is gone
}

void PreviewDecoder::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A decode in work is not stopped; its result still reaches finished(), which checks m_enabled
    // again.
    m_busy = false;
}

bool PreviewDecoder::offer(const QByteArray &base64, const QSize &box)
{
    if (!m_enabled)
        return false;
    bool idle = false;
    // Test and claim are one atomic step: when two threads offer at once, one finds false and goes
    // on, the other drops its picture.
    if (!m_busy.compare_exchange_strong(idle, true))
        return false;
    QMetaObject::invokeMethod(
        m_worker,
        [this, base64, box] {
            const QImage picture = decodePreviewPicture(base64, kMaxTextBytes, kMaxSide, box);
            // Back on the main thread; dropped when the decoder is gone by then.
            QMetaObject::invokeMethod(
                this, [this, picture] { finished(picture); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

void PreviewDecoder::finished(const QImage &picture)
{
    m_busy = false;
    if (!picture.isNull() && m_enabled)
        Q_EMIT decoded(picture);
}

} // namespace panel
