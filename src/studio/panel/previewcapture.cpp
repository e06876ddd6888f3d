/*
 * Runs each capture on a worker thread and brings the result back to the thread of the owning
 * object. request() marks the object busy and queues the work; the worker queues a second call
 * that clears the mark and emits the picture.
 */
#include "previewcapture.h"

#include "preview.h"

namespace panel {

QImage captureEnginePreview(const QSize &box, bool quality)
{
    QImage picture;
    if (!TProYardimci::EngineEkranYakala(picture, quality))
        return {};
    const QSize fitted = picture.size().scaled(box, Qt::KeepAspectRatio);
    // A box without area gives an empty fit; the capture then goes out at its own size.
    if (fitted.isEmpty() || fitted == picture.size())
        return picture;
    return picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

PreviewCapture::PreviewCapture(QObject *parent)
    : QObject(parent)
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Preview capture"));
    m_worker->moveToThread(&m_thread);
    // The worker belongs to m_thread, so its deletion is tied to that thread's end.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

PreviewCapture::~PreviewCapture()
{
    m_thread.quit();
    m_thread.wait(); // no capture is running once the capture is gone
}

bool PreviewCapture::request(const QSize &box, bool quality)
{
    if (m_busy)
        return false;
    m_busy = true;
    QMetaObject::invokeMethod(
        m_worker,
        [this, box, quality] {
            const QImage picture = captureEnginePreview(box, quality);
            // Back on the main thread; dropped when the capture is gone by then.
            QMetaObject::invokeMethod(
                this,
                [this, picture] {
                    // Cleared for a null picture too, or one failed capture would block all later
                    // requests.
                    m_busy = false;
                    if (!picture.isNull())
                        Q_EMIT captured(picture);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace panel
