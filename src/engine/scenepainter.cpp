/*
 * Composes the output frame from layers and works out where each one stands. The settings become a
 * pointer layout, which also fixes the text block's left edge and width; framePages then collects
 * the page pictures and their transform, and paintScene draws everything from the bottom up.
 * Mirroring is applied layer by layer, because page pictures may already be painted mirrored,
 * while the flip is applied once around all layers. The painting functions save and restore the
 * painter, so no layer's transform, clip or pen leaks into the next.
 */
#include "scenepainter.h"

#include "FmxYardimci.h"
#include "TAyarEngine.h"
#include "TKayanBelgeYonetim.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <cmath>

namespace engine {

PointerLayout pointerLayout(const TAyarEngine &settings, QSizeF frameSize)
{
    PointerLayout layout;
    const double width = frameSize.width();
    // The position is a percentage of the room left over by the arrow's height: 50 in a 1080-row
    // frame gives 0.5 * 920 = 460, so the arrow ends at row 620.
    const double height = frameSize.height();
    // The arrow's box, also where it would stand when it is not shown.
    const double top = settings.IsaretciOkKonum / 100.0 * (height - kArrowHeight);
    layout.pointsLeft = settings.IsaretciSagda;
    const double left = settings.IsaretciSagda ? width - kArrowWidth - settings.IsaretciMarjin
                                               : double(settings.IsaretciMarjin);
    layout.arrow = QRectF(left, top, kArrowWidth, kArrowHeight);
    if (settings.IsaretciGoster && settings.IsaretciTurSira == 0) {
        layout.kind = PointerLayout::Kind::Arrow;
        // The text keeps clear of the arrow's 100 pixels whatever the margin is; a 1920-pixel
        // frame leaves a layout width of 1820. With the arrow on the right the block starts at 0
        // and the free strip lies at its end.
        layout.blockLeft = settings.IsaretciSagda ? 0 : kArrowWidth;
        layout.layoutWidth = std::nearbyint(width) - kArrowWidth;
        return layout;
    }
    layout.layoutWidth = std::nearbyint(width);
    if (settings.IsaretciGoster && settings.IsaretciTurSira == 1) {
        layout.kind = PointerLayout::Kind::Bar;
        // The settings run opposite to the layout's fractions: a position of 40 puts the centre at
        // 0.6 from the bottom, and a size of 80 leaves a clear gap of 0.2.
        layout.barCenter = 1 - settings.IsaretciBarKonum / 100.0;
        layout.barGap = 1 - settings.IsaretciBarBoyut / 100.0;
        layout.barOpacity = 1 - settings.IsaretciBarAlfa / 100.0;
    }
    return layout;
}

double readingRow(const PointerLayout &pointer, double frameHeight)
{
    // Turns the fraction from the bottom into a row from the top: centre 0.6 and gap 0.2 in 1080
    // rows give 1080 * (1 - 0.6 - 0.1) = 324. A gap reaching past the top edge is held at row 0.
    if (pointer.kind == PointerLayout::Kind::Bar)
        return qMax(0.0, frameHeight * (1 - pointer.barCenter - pointer.barGap / 2));
    return pointer.arrow.bottom();
}

QRectF spotRect(QSizeF frameSize)
{
    return QRectF(frameSize.width() - kSpotRight - kSpotSize.width(),
                  frameSize.height() - kSpotBottom - kSpotSize.height(), kSpotSize.width(),
                  kSpotSize.height());
}

QRectF fitFrame(QSizeF client, QSizeF frameSize)
{
    if (client.isEmpty() || frameSize.isEmpty())
        return {};
    const double ratio = frameSize.width() / frameSize.height();
    QSizeF size;
    // The tighter side decides the size, and the 8 spare pixels are split over its two ends. A
    // 1000 x 1000 client with a 1920 x 1080 frame gives 992 x 558 at 4, 221.
    if (client.width() / client.height() > ratio) {
        size.setHeight(client.height() - 8);
        size.setWidth(size.height() * ratio);
    } else {
        size.setWidth(client.width() - 8);
        size.setHeight(size.width() / ratio);
    }
    return QRectF(
        QPointF((client.width() - size.width()) / 2, (client.height() - size.height()) / 2), size);
}

namespace {

// A triangle in Box pointing right, or left; the symbol glyph's proportions.
QPolygonF ArrowShape(const QRectF &box, bool pointsLeft)
{
    const double inset = box.width() * 0.1;
    const double top = box.top() + box.height() * 0.15;
    const double bottom = box.bottom() - box.height() * 0.15;
    const double mid = box.center().y();
    if (pointsLeft)
        return QPolygonF({QPointF(box.right() - inset, top), QPointF(box.left() + inset, mid),
                          QPointF(box.right() - inset, bottom)});
    return QPolygonF({QPointF(box.left() + inset, top), QPointF(box.right() - inset, mid),
                      QPointF(box.left() + inset, bottom)});
}

// Maps x to width - x and leaves y alone; applied twice it cancels out.
QTransform Mirror(double width)
{
    return QTransform(-1, 0, 0, 1, width, 0);
}

} // namespace

QTransform pagePlacement(const Scene &scene, const TKayanBelgeYonetim &pages)
{
    const double width = scene.frameSize.width();
    // Pictures already mirrored go straight to the mirrored place of the block: with width 1920,
    // block left 100 and pictures 1820 wide, left is 0.
    const double left = pages.Aynali() ? width - scene.pointer.blockLeft - pages.ResimGenislik()
                                       : scene.pointer.blockLeft;
    QTransform place = QTransform::fromTranslate(left, 0);
    // The product translates first and mirrors second. In the example above, an unmirrored display
    // turns the span 0..1820 into 100..1920, which is the block's normal place.
    if (pages.Aynali() != scene.mirror)
        place *= Mirror(width);
    return place;
}

FramePages framePages(const Scene &scene, const TKayanBelgeYonetim *pages)
{
    FramePages taken;
    // The result keeps shown false here, and paintScene then fills the whole frame with the page
    // colour.
    if (!scene.blockShown || pages == nullptr)
        return taken;
    const double top = -scene.blockY;
    const double height = scene.frameSize.height();
    taken.shown = true;
    taken.place = pagePlacement(scene, *pages);
    taken.opaque = pages->OpakAlan(top, height);
    for (const TKayanBelgeYonetim::SayfaResmi &page : pages->SayfaResimleri(top, height))
        taken.pictures.append({page.Yer, page.Resim});
    return taken;
}

void fillAround(QPainter &painter, const QRectF &area, const QRectF &covered, const QColor &colour)
{
    // QRect's second corner is inclusive, hence the 2: a covered span of 100..1920 leaves out
    // pixels 101..1918, so the pixels at 100 and 1919 are still filled. An empty covered area
    // gives an empty region, and the whole area is filled.
    const QRect inside(
        QPoint(int(std::ceil(covered.left())) + 1, int(std::ceil(covered.top())) + 1),
        QPoint(int(std::floor(covered.right())) - 2, int(std::floor(covered.bottom())) - 2));
    for (const QRect &rest : QRegion(area.toAlignedRect()).subtracted(QRegion(inside)))
        painter.fillRect(rest, colour);
}

namespace {

// The page colour and the page pictures in view. Pictures the renderer painted mirrored are
// copied as they are, at the mirrored place: mirroring them here would cost a transformed copy
// of the whole frame each time. The page colour is filled only where no opaque picture lands,
// and a pixel under the pictures' edges, so that no seam shows when the frame is scaled.
void paintPages(QPainter &painter, const Scene &scene, const FramePages &pages)
{
    const QRectF frame(QPointF(0, 0), scene.frameSize);
    // Filled before the placement is set, so the opaque part is first mapped into frame
    // coordinates.
    fillAround(painter, frame, pages.place.mapRect(pages.opaque), scene.pageColour);
    painter.save();
    painter.setTransform(pages.place, true);
    for (const FramePages::Picture &page : pages.pictures)
        painter.drawImage(page.at, page.picture);
    painter.restore();
}

} // namespace

void paintCover(QPainter &painter, const Scene &scene)
{
    const QRectF frame(QPointF(0, 0), scene.frameSize);
    painter.save();
    if (scene.mirror)
        painter.setTransform(Mirror(frame.width()), true);
    const PointerLayout &pointer = scene.pointer;
    if (pointer.kind == PointerLayout::Kind::Bar) {
        // From the frame's bottom (offset 0) to its top (offset 1).
        QLinearGradient gradient(QPointF(0.5, 1), QPointF(0.5, 0));
        gradient.setCoordinateMode(QGradient::ObjectMode);
        // The mask removes the alpha byte that qRgb sets; the opacity is passed separately.
        SetReadingBarGradient(gradient, pointer.barCenter, pointer.barGap, qRgb(0, 0, 0) & 0xFFFFFF,
                              pointer.barOpacity);
        painter.fillRect(frame, gradient);
    } else if (pointer.kind == PointerLayout::Kind::Arrow && !scene.blankShown) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x77, 0x88, 0x99)); // light slate grey
        painter.drawPolygon(ArrowShape(pointer.arrow, pointer.pointsLeft));
    }
    // Comes last here, so it lies over the bar; the spot box is painted later and stays visible on
    // top of it.
    if (scene.blankShown) {
        if (scene.blankPicture.isNull())
            painter.fillRect(frame, Qt::black);
        else
            painter.drawImage(frame, scene.blankPicture);
    }
    painter.restore();
}

void paintSpotBox(QPainter &painter, const Scene &scene)
{
    if (!scene.spotShown)
        return;
    const QRectF box = spotRect(scene.frameSize);
    painter.save();
    if (scene.mirror)
        painter.setTransform(Mirror(scene.frameSize.width()), true);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xDC, 0xDC, 0xDC)); // gainsboro
    painter.drawRoundedRect(box, 12, 12);
    // Text that wraps to more lines than fit is cut at the box; intersecting keeps the frame's own
    // clip in force.
    painter.setClipRect(box, Qt::IntersectClip);
    QFont font = painter.font();
    font.setPixelSize(52);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // A text wider than the box (the date, a long message) goes on over more lines.
    painter.drawText(box.adjusted(8, -8, -8, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     scene.spotText);
    painter.restore();
}

void paintScene(QPainter &painter, const Scene &scene, const TKayanBelgeYonetim *pages)
{
    paintScene(painter, scene, framePages(scene, pages));
}

void paintScene(QPainter &painter, const Scene &scene, const FramePages &pages)
{
    const QRectF frame(QPointF(0, 0), scene.frameSize);
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    // Maps y to height - y for all layers that follow, the spot box included. The scene's mirror
    // is not applied here, since each layer handles it itself and a second one would undo it.
    if (scene.flip) {
        painter.translate(0, frame.height());
        painter.scale(1, -1);
    }
    if (pages.shown)
        paintPages(painter, scene, pages);
    else
        painter.fillRect(frame, scene.pageColour);
    paintCover(painter, scene);
    paintSpotBox(painter, scene);
    painter.restore();
}

} // namespace engine
