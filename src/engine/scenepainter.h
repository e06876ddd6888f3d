#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

class QPainter;
class TKayanBelgeYonetim;
struct TAyarEngine;

namespace engine {

// The reading pointer laid out in the output frame (frame coordinates, origin top left).
struct PointerLayout
{
    enum class Kind { None, Arrow, Bar };

    Kind kind = Kind::None;
    // The arrow: its box (where it would stand also while it is not shown), and whether it points
    // left (standing on the right side).
    QRectF arrow;
    bool pointsLeft = false;
    // The scrolled block's left edge and the width the script is laid out for: 100 pixels on
    // the arrow's side stay free of text.
    double blockLeft = 0;
    double layoutWidth = 0;
    // The bar: centre and clear gap as fractions of the frame height counted from the bottom,
    // and the opacity of the darkening (also outside the frame in the window).
    double barCenter = 0;
    double barGap = 0;
    double barOpacity = 0;
};

// The arrow's box: 100 pixels wide (the strip kept free of text), as tall as the design's
// symbol glyph.
inline constexpr double kArrowWidth = 100;
inline constexpr double kArrowHeight = 160;
// The spot box: 558 x 120, kept 39 pixels from the frame's right and 136 from its bottom edge
// (its place in a 1920 x 1080 frame is 1323, 824), corner radius 12.
inline constexpr QSizeF kSpotSize {558, 120};
inline constexpr double kSpotRight = 39;
inline constexpr double kSpotBottom = 136;

// The pointer from the settings (IsaretciGoster, IsaretciTurSira, IsaretciSagda, IsaretciMarjin,
// IsaretciOkKonum and the bar's IsaretciBarKonum, IsaretciBarBoyut, IsaretciBarAlfa) for a
// frame of FrameSize.
PointerLayout pointerLayout(const TAyarEngine &settings, QSizeF frameSize);

// The frame row of the reading line, where a jump to the reading cursor puts the marker's line:
// the arrow's lower edge, also with no pointer shown; with the bar the top of its clear gap.
double readingRow(const PointerLayout &pointer, double frameHeight);

// The spot box's rectangle in a frame of FrameSize.
QRectF spotRect(QSizeF frameSize);

// Everything the output frame shows besides the page pictures.
struct Scene
{
    QSizeF frameSize {1920, 1080};
    QColor pageColour = Qt::black;
    double blockY = 0; // the scrolled block's top: document row -blockY at the frame's top edge
    bool blockShown = true;
    PointerLayout pointer;
    bool blankShown = false;
    QImage blankPicture; // stretched over the frame; solid black when null
    bool spotShown = false;
    QString spotText;
    bool mirror = false; // the picture layer mirrored left to right
    bool flip = false; // the whole frame upside down
};

// The page pictures a frame shows, taken from the renderer: the pictures in view with their
// places in the renderer's coordinates, the part they cover opaquely, and where they stand in
// the frame. Once taken, painting them needs the renderer no more.
struct FramePages
{
    bool shown = false; // the block is shown and a renderer is there
    QTransform place; // the renderer's coordinates into the frame (pagePlacement)
    QRectF opaque; // covered by opaque pictures, in the renderer's coordinates
    struct Picture
    {
        QPointF at;
        QImage picture;
    };
    QList<Picture> pictures;
};

// Takes the page pictures of the scene's frame from Pages (null: no script yet); the strips in
// view that no painter has delivered yet are painted now. Main thread (the pictures belong to it).
FramePages framePages(const Scene &scene, const TKayanBelgeYonetim *pages);

// Paints the output frame into Painter at its origin, in frame coordinates (the caller scales):
// the page colour, the page pictures in view, the pointer, the blank screen and the spot box, in
// that order from the bottom, mirrored and flipped as the scene asks. Any thread, and several
// at once into separate parts of a picture.
void paintScene(QPainter &painter, const Scene &scene, const FramePages &pages);
// The same with the pictures taken from Pages first. Main thread.
void paintScene(QPainter &painter, const Scene &scene, const TKayanBelgeYonetim *pages);

// Fills Area in Colour but where Covered lies (a pixel under its edges included): what an
// opaque picture drawn over Covered hides need not be filled first, and no seam shows at its
// edges when the picture is scaled.
void fillAround(QPainter &painter, const QRectF &area, const QRectF &covered, const QColor &colour);

// Where the page pictures stand in the frame (before the flip): the pictures' coordinates of
// TKayanBelgeYonetim::SayfaResimleri mapped into the frame, mirrored when the pictures were
// painted the other way round than the display reads.
QTransform pagePlacement(const Scene &scene, const TKayanBelgeYonetim &pages);
// The layers above the pages, in frame coordinates before the flip, mirrored as the scene asks:
// the pointer and the blank screen; the spot box.
void paintCover(QPainter &painter, const Scene &scene);
void paintSpotBox(QPainter &painter, const Scene &scene);

// The output frame fitted into a window's client area with 8 pixels to spare, centred.
QRectF fitFrame(QSizeF client, QSizeF frameSize);

} // namespace engine
