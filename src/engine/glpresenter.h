#pragma once

#include "windowscene.h"

#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

#include <functional>
#include <optional>
#include <unordered_map>

namespace engine {

// The engine window's picture drawn through OpenGL, one frame per display refresh (swap interval
// 1): a few textured quads. The renderer's strip pictures become textures once, when they are
// first drawn or, one per frame, ahead of that while the renderer keeps them near the view; a
// frame draws the strips in view at the block's exact fractional position with linear filtering,
// so slow speeds move by fractions of a pixel instead of whole-pixel jolts. The layers above the
// pages (pointer, blank screen) and the spot box are painted by the scene painter into pictures of
// their own when they change and drawn over the pages in the same frame; mirror and flip are the
// quads' placement. The picture is the one the raster painter draws of the same WindowScene. Main
// thread.
class GlPresenter : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    using Source = std::function<WindowScene()>;

    // Source gives what to show at each frame.
    GlPresenter(Source source, QWidget *parent);
    ~GlPresenter() override;

    // Whether a window can draw through OpenGL here: the platform draws widgets through OpenGL
    // (xcb, Wayland, eglfs; not offscreen), an OpenGL context of at least 2.0, or ES 2.0, with
    // textures of a frame's width can be made, and it renders on graphics hardware (Mesa's
    // software renderers only with QUILLON_ENGINE_SOFTWARE_GL=1, as under Xvfb in the tests).
    // When not, *Why says why.
    static bool available(QString *Why);

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    struct PictureTexture
    {
        GLuint name = 0;
        bool kept = false;
    };
    struct Layer
    {
        GLuint texture = 0;
        QRectF place; // in frame coordinates
        QByteArray key; // what the picture shows; painted again when it changes
    };

    void releaseTextures();
    GLuint newTexture(int width, int rows);
    GLuint upload(const QImage &picture, int top, int rows);
    void putRows(const QImage &picture, int srcRow, int count, int dstRow);
    PictureTexture &keptTexture(const QImage &picture);
    GLuint uploadStrip(const QImage &picture, const QImage &above, const QImage &below);
    void drawPages(const WindowScene &window, const QMatrix4x4 &frame);
    void uploadAhead(const WindowScene &window);
    void updateCover(const Scene &scene);
    void updateSpot(const Scene &scene);
    void drawQuad(const QMatrix4x4 &matrix, const QPointF corners[4], double vTop, double vBottom,
                  GLuint texture, const QColor &colour = Qt::white, bool blend = true);
    void fill(const QMatrix4x4 &matrix, const QRectF &rect, const QColor &colour,
              std::optional<QColor> under);
    void drawSolid(const QMatrix4x4 &matrix, const QRectF &rect, const QColor &colour);
    void drawLayer(const QMatrix4x4 &matrix, const Layer &layer);

    Source m_source;
    QMetaObject::Connection m_contextGone;
    QOpenGLShaderProgram m_program;
    GLuint m_white = 0; // a white pixel for solid quads
    bool m_es = false;
    std::unordered_map<qint64, PictureTexture> m_pictures; // by the QImage's cacheKey
    Layer m_cover;
    Layer m_spot;
};

} // namespace engine
