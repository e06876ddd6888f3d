#pragma once

#include "scenepainter.h"

#include <QRectF>
#include <QSizeF>

class QPainter;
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

// The window drawn by the raster painter, for windows that cannot draw through OpenGL.
void paintWindowScene(QPainter &painter, const WindowScene &window);

} // namespace engine
