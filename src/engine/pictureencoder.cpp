#include "pictureencoder.h"

#include <common/TProYardimci_Goruntu.h>

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace engine {

namespace {

// The niceness of the calling thread; 0 when it cannot be read.
int ThreadNice()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 ? nice : 0;
}

} // namespace

PictureEncoder::PictureEncoder(FrameSource takeFrame, int workers, QObject *parent)
    : QObject(parent)
    , m_takeFrame(std::move(takeFrame))
    , m_workers(std::max(1, workers))
    , m_mainNice(ThreadNice())
{
    m_pool.setMaxThreadCount(m_workers);
}

int PictureEncoder::workerNice() const
{
    return std::min(m_mainNice + 5, 19);
}

PictureEncoder::~PictureEncoder()
{
    // The workers post their results to this object; once it is gone, Qt drops them.
    m_pool.waitForDone();
}

void PictureEncoder::request(quint64 client, int quality)
{
    m_forgotten.remove(client);
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                      [client](const Waiting &w) { return w.client == client; });
    if (waiting != m_waiting.end())
        waiting->quality = quality;
    else
        m_waiting.append({client, quality});
    startWaiting();
}

void PictureEncoder::forget(quint64 client)
{
    m_waiting.removeIf([client](const Waiting &w) { return w.client == client; });
    if (m_inFlight.contains(client))
        m_forgotten.insert(client);
}

void PictureEncoder::startWaiting()
{
    for (qsizetype i = 0; i < m_waiting.size() && m_inFlight.size() < m_workers;) {
        const Waiting next = m_waiting[i];
        if (m_inFlight.contains(next.client)) {
            ++i;
            continue;
        }
        m_waiting.removeAt(i);
        m_inFlight.insert(next.client);
        const QImage frame = m_takeFrame();
        m_pool.start([this, frame, next, nice = workerNice()] {
            // Below the main thread, as the page painters are: a picture never delays a frame.
            (void)setpriority(PRIO_PROCESS, id_t(gettid()), nice);
            const tessaris::Result<QByteArray> picture
                = TProYardimci::GoruntuKodla(frame, next.quality / 100.0);
            QMetaObject::invokeMethod(
                this, [this, client = next.client, picture] { finish(client, picture); },
                Qt::QueuedConnection);
        });
    }
}

void PictureEncoder::finish(quint64 client, const tessaris::Result<QByteArray> &picture)
{
    m_inFlight.remove(client);
    const bool delivered = !m_forgotten.remove(client);
    // The next pictures start before this one is handed on: a receiver that drops its client
    // (forget) must find the books in order.
    startWaiting();
    if (delivered)
        Q_EMIT pictureReady(client, picture);
}

} // namespace engine
