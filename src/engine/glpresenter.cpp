#include "glpresenter.h"

#include "TKayanBelgeYonetim.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif
#ifndef GL_UNPACK_ROW_LENGTH
#define GL_UNPACK_ROW_LENGTH 0x0CF2
#endif

namespace engine {

namespace {

// The widest frame the textures must hold (a 4K frame).
constexpr GLint kWidestFrame = 4096;
// A strip picture is one texture, with a row more above and below it.
static_assert(kStripHeight + 2 <= kWidestFrame);

const char *const kVertexShader = R"(
attribute vec2 position;
attribute vec2 texCoord;
uniform mat4 matrix;
varying vec2 uv;
void main()
{
    uv = texCoord;
    gl_Position = matrix * vec4(position, 0.0, 1.0);
}
)";

const char *const kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D picture;
uniform vec4 colour;
varying vec2 uv;
void main()
{
    gl_FragColor = texture2D(picture, uv) * colour;
}
)";

// The four corners of Rect in the order the quads take them: top left, top right, bottom left,
// bottom right.
void Corners(const QRectF &rect, QPointF out[4])
{
    out[0] = rect.topLeft();
    out[1] = rect.topRight();
    out[2] = rect.bottomLeft();
    out[3] = rect.bottomRight();
}

QByteArray CoverKey(const Scene &scene)
{
    const PointerLayout &p = scene.pointer;
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << scene.frameSize << int(p.kind) << p.arrow << p.pointsLeft << p.barCenter << p.barGap
        << p.barOpacity << scene.blankShown << scene.blankPicture.cacheKey() << scene.mirror;
    return key;
}

QByteArray SpotKey(const Scene &scene)
{
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << scene.frameSize << scene.spotText << scene.mirror;
    return key;
}

} // namespace

GlPresenter::GlPresenter(Source source, QWidget *parent)
    : QOpenGLWidget(parent)
    , m_source(std::move(source))
{
    QSurfaceFormat format = QOpenGLWidget::format();
    format.setSwapInterval(1);
    setFormat(format);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

GlPresenter::~GlPresenter()
{
    disconnect(m_contextGone);
    if (context() != nullptr) {
        makeCurrent();
        releaseTextures();
        doneCurrent();
    }
}

bool GlPresenter::available(QString *Why)
{
    static const QStringList drawsThroughOpenGl {QStringLiteral("xcb"), QStringLiteral("wayland"),
                                                 QStringLiteral("wayland-egl"),
                                                 QStringLiteral("eglfs")};
    if (!drawsThroughOpenGl.contains(QGuiApplication::platformName())) {
        *Why = QStringLiteral("the platform %1 draws no window through OpenGL")
                   .arg(QGuiApplication::platformName());
        return false;
    }
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
        *Why = QStringLiteral("no OpenGL context can be made");
        return false;
    }
    const QSurfaceFormat format = context.format();
    GLint largest = 0;
    context.functions()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const QString renderer = QString::fromLatin1(
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER)));
    context.doneCurrent();
    // Mesa's software renderers draw a 1920 x 1080 frame far slower than the raster painter and
    // take the processors the page painters need.
    static const QStringList software {QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
                                       QStringLiteral("Software Rasterizer")};
    const bool inSoftware = std::any_of(software.begin(), software.end(), [&](const QString &name) {
        return renderer.contains(name, Qt::CaseInsensitive);
    });
    if (inSoftware && qgetenv("QUILLON_ENGINE_SOFTWARE_GL") != "1") {
        *Why = QStringLiteral("OpenGL renders in software (%1)").arg(renderer);
        return false;
    }
    if (format.majorVersion() < 2) {
        *Why = QStringLiteral("OpenGL %1.%2 is older than 2.0")
                   .arg(format.majorVersion())
                   .arg(format.minorVersion());
        return false;
    }
    if (largest < kWidestFrame) {
        *Why = QStringLiteral("textures of at most %1 pixels").arg(largest);
        return false;
    }
    return true;
}

void GlPresenter::initializeGL()
{
    initializeOpenGLFunctions();
    m_es = context()->isOpenGLES();
    m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    m_program.bindAttributeLocation("position", 0);
    m_program.bindAttributeLocation("texCoord", 1);
    m_program.link();
    QImage white(1, 1, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    m_white = upload(white, 0, 1);
    // A new context (the window moved to another screen) has none of the old textures.
    disconnect(m_contextGone);
    m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        releaseTextures();
        doneCurrent();
    });
}

void GlPresenter::releaseTextures()
{
    std::vector<GLuint> names;
    for (auto &[key, texture] : m_pictures) {
        if (texture.name != 0)
            names.push_back(texture.name);
    }
    for (GLuint name : {m_white, m_cover.texture, m_spot.texture}) {
        if (name != 0)
            names.push_back(name);
    }
    if (!names.empty())
        glDeleteTextures(GLsizei(names.size()), names.data());
    m_pictures.clear();
    m_white = 0;
    m_cover = {};
    m_spot = {};
}

// A bound texture of Width x Rows pixels with linear filtering, its pixels not set yet.
GLuint GlPresenter::newTexture(int width, int rows)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, rows, 0, m_es ? GL_RGBA : GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
    return name;
}

// The rows top .. top + rows of the picture as a texture with linear filtering.
GLuint GlPresenter::upload(const QImage &picture, int top, int rows)
{
    const GLuint name = newTexture(picture.width(), rows);
    putRows(picture, top, rows, 0);
    return name;
}

// Rows srcRow .. srcRow + count of the picture into the bound texture from row dstRow on.
void GlPresenter::putRows(const QImage &picture, int srcRow, int count, int dstRow)
{
    const bool direct = picture.format() == QImage::Format_ARGB32_Premultiplied
        || picture.format() == QImage::Format_RGB32;
    if (!m_es && direct) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(picture.bytesPerLine() / 4));
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dstRow, picture.width(), count, GL_BGRA,
                        GL_UNSIGNED_BYTE, picture.constScanLine(srcRow));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        const QImage part = picture.copy(0, srcRow, picture.width(), count)
                                .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dstRow, part.width(), part.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, part.constBits());
    }
}

// The texture of the picture, kept this frame; none while the picture is not a texture yet.
GlPresenter::PictureTexture &GlPresenter::keptTexture(const QImage &picture)
{
    PictureTexture &texture = m_pictures[picture.cacheKey()];
    texture.kept = true;
    return texture;
}

// The picture as a texture with a row more above and below it, from the renderer's pictures
// before and after it (Above, Below; the picture's own edge row when those are not there), so
// that the filtering at the pictures' edges blends the neighbouring rows as within a picture.
GLuint GlPresenter::uploadStrip(const QImage &picture, const QImage &above, const QImage &below)
{
    const int rows = picture.height();
    const GLuint name = newTexture(picture.width(), rows + 2);
    const auto fits = [&](const QImage &other) {
        return !other.isNull() && other.width() == picture.width()
            && other.format() == picture.format();
    };
    putRows(picture, 0, rows, 1);
    if (fits(above))
        putRows(above, above.height() - 1, 1, 0);
    else
        putRows(picture, 0, 1, 0);
    if (fits(below))
        putRows(below, 0, 1, rows + 1);
    else
        putRows(picture, rows - 1, 1, rows + 1);
    return name;
}

void GlPresenter::paintGL()
{
    const WindowScene window = m_source();
    const Scene &scene = window.scene;
    const double dpr = devicePixelRatioF();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied pictures
    m_program.bind();
    m_program.setUniformValue("picture", 0);
    glActiveTexture(GL_TEXTURE0);

    QMatrix4x4 view;
    view.ortho(0, float(width()), float(height()), 0, -1, 1);
    const QRectF all(QPointF(0, 0), window.size);
    const QRectF &frameRect = window.frameRect;
    // The page colour over black; an opaque colour is a plain clear.
    fill(view, all, scene.pageColour, Qt::black);
    if (scene.pointer.kind == PointerLayout::Kind::Bar) {
        QColor shade(0, 0, 0);
        shade.setAlphaF(float(scene.pointer.barOpacity));
        drawSolid(view, QRectF(0, 0, all.width(), frameRect.top()), shade);
        drawSolid(view,
                  QRectF(0, frameRect.bottom(), all.width(), all.height() - frameRect.bottom()),
                  shade);
    }

    if (!frameRect.isEmpty() && window.frameShown && !scene.frameSize.isEmpty()) {
        QMatrix4x4 frame = view;
        frame.translate(float(frameRect.left()), float(frameRect.top()));
        frame.scale(float(frameRect.width() / scene.frameSize.width()),
                    float(frameRect.height() / scene.frameSize.height()));
        if (scene.flip) {
            frame.translate(0, float(scene.frameSize.height()));
            frame.scale(1, -1);
        }
        const int fboHeight = int(std::lround(height() * dpr));
        const QRect device(
            QPoint(int(std::floor(frameRect.left() * dpr)), int(std::floor(frameRect.top() * dpr))),
            QPoint(int(std::ceil(frameRect.right() * dpr)) - 1,
                   int(std::ceil(frameRect.bottom() * dpr)) - 1));
        glEnable(GL_SCISSOR_TEST);
        glScissor(device.left(), fboHeight - device.bottom() - 1, device.width(), device.height());
        fill(frame, QRectF(QPointF(0, 0), scene.frameSize), scene.pageColour, std::nullopt);
        for (auto &[key, texture] : m_pictures)
            texture.kept = false;
        if (scene.blockShown && window.pages != nullptr)
            drawPages(window, frame);
        if (scene.pointer.kind != PointerLayout::Kind::None || scene.blankShown) {
            updateCover(scene);
            drawLayer(frame, m_cover);
        }
        if (scene.spotShown) {
            updateSpot(scene);
            drawLayer(frame, m_spot);
        }
        glDisable(GL_SCISSOR_TEST);
        if (scene.blockShown && window.pages != nullptr)
            uploadAhead(window);
        // Pictures the renderer no longer shows near the frame give their textures back.
        for (auto it = m_pictures.begin(); it != m_pictures.end();) {
            if (it->second.kept) {
                ++it;
                continue;
            }
            if (it->second.name != 0)
                glDeleteTextures(1, &it->second.name);
            it = m_pictures.erase(it);
        }
    }
    m_program.release();
}

// The page pictures in view, placed as the raster painter places them.
void GlPresenter::drawPages(const WindowScene &window, const QMatrix4x4 &frame)
{
    const Scene &scene = window.scene;
    const double top = -scene.blockY;
    const double height = scene.frameSize.height();
    const QTransform place = pagePlacement(scene, *window.pages);
    for (const auto &page : window.pages->SayfaResimleri(top, height)) {
        const QImage &picture = page.Resim;
        PictureTexture &texture = keptTexture(picture);
        if (page.Yer.y() >= height)
            continue; // begins at the frame's lower edge
        if (texture.name == 0) {
            const int serit = int(std::lround((page.Yer.y() + top) / kStripHeight));
            texture.name = uploadStrip(picture, window.pages->SeritResim(serit - 1),
                                       window.pages->SeritResim(serit + 1));
        }
        QPointF corners[4];
        Corners(QRectF(page.Yer, QSizeF(picture.size())), corners);
        for (QPointF &corner : corners)
            corner = place.map(corner);
        const double rows = picture.height() + 2;
        drawQuad(frame, corners, 1 / rows, (rows - 1) / rows, texture.name, Qt::white,
                 picture.hasAlphaChannel());
    }
}

// One picture the renderer keeps near the frame becomes a texture, the nearest first, so that
// pictures are textures before they come into view; the pictures kept there keep their textures.
void GlPresenter::uploadAhead(const WindowScene &window)
{
    const double top = -window.scene.blockY;
    const double bottom = top + window.scene.frameSize.height();
    const int first = std::max(0, int(std::floor((top - kKeptRows) / kStripHeight)));
    const int last = int(std::floor((bottom + kKeptRows) / kStripHeight));
    std::vector<int> order;
    for (int i = first; i <= last; ++i)
        order.push_back(i);
    const double centre = (top + bottom) / 2;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::abs((a + 0.5) * kStripHeight - centre)
            < std::abs((b + 0.5) * kStripHeight - centre);
    });
    bool uploaded = false;
    for (int i : order) {
        const QImage picture = window.pages->SeritResim(i);
        if (picture.isNull())
            continue;
        PictureTexture &texture = keptTexture(picture);
        if (texture.name == 0 && !uploaded) {
            texture.name = uploadStrip(picture, window.pages->SeritResim(i - 1),
                                       window.pages->SeritResim(i + 1));
            uploaded = true;
        }
    }
}

// The pointer and the blank screen, painted over the rows they cover: the whole frame for the
// bar and the blank screen, the arrow's box for the arrow.
void GlPresenter::updateCover(const Scene &scene)
{
    const QByteArray key = CoverKey(scene);
    if (m_cover.texture != 0 && m_cover.key == key)
        return;
    const QRectF frame(QPointF(0, 0), scene.frameSize);
    QRectF place = frame;
    if (!scene.blankShown && scene.pointer.kind == PointerLayout::Kind::Arrow) {
        place = scene.pointer.arrow.adjusted(-2, -2, 2, 2);
        if (scene.mirror)
            place.moveLeft(frame.width() - place.right());
    }
    const QRect area = place.toAlignedRect().intersected(frame.toAlignedRect());
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(-area.topLeft());
    paintCover(painter, scene);
    painter.end();
    if (m_cover.texture != 0)
        glDeleteTextures(1, &m_cover.texture);
    m_cover.texture = upload(picture, 0, picture.height());
    m_cover.place = area;
    m_cover.key = key;
}

void GlPresenter::updateSpot(const Scene &scene)
{
    const QByteArray key = SpotKey(scene);
    if (m_spot.texture != 0 && m_spot.key == key)
        return;
    QRectF place = spotRect(scene.frameSize);
    if (scene.mirror)
        place.moveLeft(scene.frameSize.width() - place.right());
    const QRect area = place.toAlignedRect();
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.translate(-area.topLeft());
    paintSpotBox(painter, scene);
    painter.end();
    if (m_spot.texture != 0)
        glDeleteTextures(1, &m_spot.texture);
    m_spot.texture = upload(picture, 0, picture.height());
    m_spot.place = area;
    m_spot.key = key;
}

// Rect in the colour: over Under when given (the window's fill over black), else over what is
// there. An opaque colour is cleared within the scissor box, which costs far less than a quad.
void GlPresenter::fill(const QMatrix4x4 &matrix, const QRectF &rect, const QColor &colour,
                       std::optional<QColor> under)
{
    if (colour.alpha() == 255 || under) {
        const QColor clear = colour.alpha() == 255 ? colour : *under;
        glClearColor(clear.redF(), clear.greenF(), clear.blueF(), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (colour.alpha() == 255)
            return;
    }
    drawSolid(matrix, rect, colour);
}

void GlPresenter::drawLayer(const QMatrix4x4 &matrix, const Layer &layer)
{
    QPointF corners[4];
    Corners(layer.place, corners);
    drawQuad(matrix, corners, 0, 1, layer.texture);
}

void GlPresenter::drawSolid(const QMatrix4x4 &matrix, const QRectF &rect, const QColor &colour)
{
    if (rect.isEmpty() || colour.alpha() == 0)
        return;
    QPointF corners[4];
    Corners(rect, corners);
    drawQuad(matrix, corners, 0, 1, m_white, colour);
}

void GlPresenter::drawQuad(const QMatrix4x4 &matrix, const QPointF corners[4], double vTop,
                           double vBottom, GLuint texture, const QColor &colour, bool blend)
{
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    const GLfloat positions[]
        = {GLfloat(corners[0].x()), GLfloat(corners[0].y()), GLfloat(corners[1].x()),
           GLfloat(corners[1].y()), GLfloat(corners[2].x()), GLfloat(corners[2].y()),
           GLfloat(corners[3].x()), GLfloat(corners[3].y())};
    const GLfloat coords[]
        = {0, GLfloat(vTop), 1, GLfloat(vTop), 0, GLfloat(vBottom), 1, GLfloat(vBottom)};
    const float alpha = colour.alphaF();
    m_program.setUniformValue("matrix", matrix);
    // Premultiplied like the pictures.
    m_program.setUniformValue(
        "colour",
        QVector4D(colour.redF() * alpha, colour.greenF() * alpha, colour.blueF() * alpha, alpha));
    glBindTexture(GL_TEXTURE_2D, texture);
    m_program.enableAttributeArray(0);
    m_program.enableAttributeArray(1);
    m_program.setAttributeArray(0, GL_FLOAT, positions, 2);
    m_program.setAttributeArray(1, GL_FLOAT, coords, 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program.disableAttributeArray(0);
    m_program.disableAttributeArray(1);
}

} // namespace engine
