#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThread>

namespace panel {

// The local engine window's picture scaled to fit Box (KeepAspectRatio, smooth), or null when no
// engine window is found or its capture fails. Any thread.
QImage captureEnginePreview(const QSize &box, bool quality);

// Captures the local engine window for the preview on a thread of its own and scales it there
// to the preview's size, so the main thread only shows the finished picture. One capture at a
// time: a request while one is in work is refused (the timer's tick passes). A failed capture
// sends nothing, so the preview keeps its last picture. Lives on the main thread and emits
// captured() there.
class PreviewCapture : public QObject
{
    Q_OBJECT

public:
    explicit PreviewCapture(QObject *parent = nullptr);
    ~PreviewCapture() override;

    // Starts a capture scaled to fit Box (device pixels); false while one is in work.
    bool request(const QSize &box, bool quality);
    bool busy() const { return m_busy; }

Q_SIGNALS:
    void captured(const QImage &picture);

private:
    bool m_busy = false; // main thread only
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
};

} // namespace panel
