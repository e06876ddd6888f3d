#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThread>

#include <atomic>

namespace panel {

// The picture in the engine's preview frame (Base64 text of an image file), or a null picture
// when the text is longer than MaxTextBytes, holds no image, or the image is wider or higher
// than MaxSide pixels (its size is read from the file's header before any pixel is decoded).
// A valid Box scales the picture to fit it (KeepAspectRatio, smooth).
QImage decodePreviewPicture(const QByteArray &base64, qsizetype maxTextBytes, int maxSide,
                            const QSize &box = {});

// Decodes the preview pictures that engines send (YAYIN GORUNTU) on a thread of its own, one at a
// time, and scales them there to the preview's size, so the main thread only shows the finished
// picture: a picture offered while another is in work, or while the preview is off, is dropped. A
// picture that does not decode or exceeds the limits is dropped too, and the next one is taken.
// offer() may be called on any thread (the engine link's reader); the decoder lives on the main
// thread and emits decoded() there.
class PreviewDecoder : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxTextBytes = 64 * 1024 * 1024;
    static constexpr int kMaxSide = 8192;

    explicit PreviewDecoder(QObject *parent = nullptr);
    ~PreviewDecoder() override;

    // The preview button (OnizleKomutAktifClick): pictures are taken while it is pressed; every
    // change also ends the wait for a picture in work (GoruntuIsleniyor).
    void setEnabled(bool enabled);
    // Whether a picture is being decoded (GoruntuIsleniyor).
    bool busy() const { return m_busy; }

    // Takes the text for decoding and scaling to fit Box (device pixels); false when it was
    // dropped.
    bool offer(const QByteArray &base64, const QSize &box = {});

Q_SIGNALS:
    void decoded(const QImage &picture);

private:
    void finished(const QImage &picture);

    std::atomic_bool m_enabled = false;
    std::atomic_bool m_busy = false;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
};

} // namespace panel
