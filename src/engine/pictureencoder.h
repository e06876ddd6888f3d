#pragma once

#include <tessaris/result.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <functional>

namespace engine {

// Makes the pictures that clients ask for (YAYIN GORUNTU) without holding up the main thread:
// the main thread only takes the frame, a worker scales it and encodes it as PNG in Base64.
// Each client has at most one picture in the making; a request that comes meanwhile waits, and a
// later request of the same client replaces the waiting one. At most `workers` pictures are made
// at once, so at most that many frames are held; waiting clients take their turn in the order
// they asked, each with the frame of the moment its picture starts. The workers run five steps of
// niceness below the main thread.
// Lives on the main thread; requests, the frame source and the results are all on it.
class PictureEncoder : public QObject
{
    Q_OBJECT

public:
    // Takes the frame for a picture that starts now (main thread). The image is shared with the
    // worker, so its owner must not write into it without detaching (QImage does that itself).
    using FrameSource = std::function<QImage()>;

    explicit PictureEncoder(FrameSource takeFrame, int workers = 2, QObject *parent = nullptr);
    // Waits for the pictures in the making; their results are not delivered.
    ~PictureEncoder() override;

    // A picture for the client at that quality (10..100, the percentage of the frame's size).
    void request(quint64 client, int quality);
    // The client has gone: its waiting request is dropped, a picture in the making is made but
    // not delivered.
    void forget(quint64 client);

    // Pictures in the making and clients waiting, for the tests.
    qsizetype inFlight() const { return m_inFlight.size(); }
    qsizetype waiting() const { return m_waiting.size(); }

Q_SIGNALS:
    // The picture as Base64 of its PNG, or why it could not be made (main thread).
    void pictureReady(quint64 client, const tessaris::Result<QByteArray> &picture);

private:
    struct Waiting
    {
        quint64 client;
        int quality;
    };

    void startWaiting();
    int workerNice() const;
    void finish(quint64 client, const tessaris::Result<QByteArray> &picture);

    FrameSource m_takeFrame;
    int m_workers;
    int m_mainNice; // of the thread that made the encoder; the workers run five steps below
    QList<Waiting> m_waiting; // in the order asked, at most one per client
    QSet<quint64> m_inFlight;
    QSet<quint64> m_forgotten; // in flight for a client that has gone
    QThreadPool m_pool;
};

} // namespace engine
