#include "windowscene.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

namespace engine {

namespace {

// The window's fill, its darkened areas and the frame. With an opaque page colour the fill goes
// only where the frame does not (and a pixel under its edges): the frame covers nearly the
// whole window, and filling under it would write every pixel twice more.
void PaintWindow(QPainter &painter, const WindowScene &window, const FramePages &pages)
{
    const QRectF all(QPointF(0, 0), window.size);
    const QRectF &frame = window.frameRect;
    const bool frameDrawn = !frame.isEmpty() && window.frameShown;
    const QColor &pageColour = window.scene.pageColour;
    if (frameDrawn && pageColour.alpha() == 255) {
        fillAround(painter, all, frame, pageColour);
    } else {
        painter.fillRect(all, Qt::black);
        painter.fillRect(all, pageColour);
    }
    const PointerLayout &pointer = window.scene.pointer;
    if (pointer.kind == PointerLayout::Kind::Bar) {
        painter.save();
        painter.setOpacity(pointer.barOpacity);
        painter.fillRect(QRectF(0, 0, all.width(), frame.top()), Qt::black);
        painter.fillRect(QRectF(0, frame.bottom(), all.width(), all.height() - frame.bottom()),
                         Qt::black);
        painter.restore();
    }
    if (!frameDrawn)
        return;
    painter.save();
    painter.translate(frame.topLeft());
    painter.scale(frame.width() / window.scene.frameSize.width(),
                  frame.height() / window.scene.frameSize.height());
    paintScene(painter, window.scene, pages);
    painter.restore();
}

FramePages TakePages(const WindowScene &window)
{
    if (window.frameRect.isEmpty() || !window.frameShown)
        return {};
    return framePages(window.scene, window.pages);
}

} // namespace

void paintWindowScene(QPainter &painter, const WindowScene &window)
{
    PaintWindow(painter, window, TakePages(window));
}

int windowPaintThreads()
{
    return qBound(1, QThread::idealThreadCount() / 2, 4);
}

void paintWindowScene(QImage &target, QPoint offset, const QRegion &area, const WindowScene &window,
                      QThreadPool &pool)
{
    const FramePages pages = TakePages(window);
    const double ratio = target.devicePixelRatio();
    // The rows of Target that Area covers, cut into bands of whole rows.
    const QRect bounds = area.boundingRect().translated(-offset);
    const QRect rows = QRectF(QPointF(bounds.topLeft()) * ratio, QSizeF(bounds.size()) * ratio)
                           .toAlignedRect()
                           .intersected(target.rect());
    if (rows.isEmpty())
        return;
    // Twice as many bands as threads, taken one at a time by whichever thread is free: a thread
    // that starts late (the processors busy elsewhere) leaves its bands to the others, the
    // calling thread at the least, and is waited for only for a band it has begun.
    struct Bands
    {
        int count = 0;
        std::atomic<int> next {0};
        QSemaphore done;
        std::function<void(int)> paint; // set while the calling thread waits
    };
    const auto bands = std::make_shared<Bands>();
    bands->count = qMin(2 * windowPaintThreads(), rows.height());
    uchar *bits = target.bits();
    const qsizetype rowBytes = target.bytesPerLine();
    bands->paint = [&, count = bands->count](int band) {
        const int first = rows.top() + rows.height() * band / count;
        const int last = rows.top() + rows.height() * (band + 1) / count;
        // The band's rows as a picture of their own, sharing Target's pixels.
        QImage part(bits + first * rowBytes, target.width(), last - first, rowBytes,
                    target.format());
        part.setDevicePixelRatio(ratio);
        QPainter painter(&part);
        painter.translate(0, -first / ratio);
        painter.translate(-offset);
        painter.setClipRegion(area);
        PaintWindow(painter, window, pages);
    };
    const auto takeBands = [](Bands &b) {
        for (int band = b.next++; band < b.count; band = b.next++) {
            b.paint(band);
            b.done.release();
        }
    };
    for (int helper = 1; helper < windowPaintThreads(); ++helper)
        pool.start([bands, takeBands] { takeBands(*bands); });
    takeBands(*bands);
    bands->done.acquire(bands->count);
}

} // namespace engine
