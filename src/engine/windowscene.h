#pragma once

#include "scenepainter.h"

#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QSizeF>

class QImage;
class QPainter;
class QThreadPool;
class TKayanBelgeYonetim;

namespace engine {

// What the engine window shows: its fill (the page colour over black), in bar mode the areas
// above and below the frame darkened like the bar's ends, and the output frame fitted into it.
struct WindowScene
{
    QSizeF size; // the window's client area
    QRectF frameRect; // the frame fitted into it
    bool frameShown = true; // not while the video output runs and the settings hide the frame
    Scene scene;
    const TKayanBelgeYonetim *pages = nullptr;
};

// The window drawn by the raster painter, for windows that cannot draw through OpenGL. Main
// thread.
void paintWindowScene(QPainter &painter, const WindowScene &window);

// The same picture painted straight into Target, the window's own picture (its backing store),
// in horizontal bands side by side: on the calling thread and on Pool's threads, each band a
// scaled copy of its share of the frame. Window point p lands on Target's point p - Offset;
// only Area (window coordinates) is painted. Main thread; returns once every band is painted.
void paintWindowScene(QImage &target, QPoint offset, const QRegion &area, const WindowScene &window,
                      QThreadPool &pool);

// The threads that paint the bands on this machine, the calling one included (1 to 4): Pool
// needs one fewer.
int windowPaintThreads();

} // namespace engine
