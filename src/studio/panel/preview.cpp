/*
 * Grabs the engine window's client area into an image, and separately paints a picture centred in
 * a widget. A new picture or a new widget size rebuilds a scaled copy, and painting draws only
 * that copy. Mirror and flip are applied while painting, so changing them needs a repaint but no
 * rescale.
 */
#include "preview.h"

#include <QPainter>

namespace TProYardimci {

bool EngineEkranYakala(tessaris::X11Window Window, QImage &Target, bool Kalite)
{
    Q_UNUSED(Kalite);
    QImage captured = CaptureWindowClient(Window);
    if (captured.isNull())
        return false;
    Target = std::move(captured);
    return true;
}

bool EngineEkranYakala(QImage &Target, bool Kalite)
{
    const tessaris::X11Window window = FindWindowByClassTitle(QLatin1String(kEngineWindowClass),
                                                              QLatin1String(kEngineWindowTitle));
    return window != 0 && EngineEkranYakala(window, Target, Kalite);
}

} // namespace TProYardimci

namespace panel {

namespace {

constexpr int kBorder = 8;

} // namespace

PreviewPlacement previewPlacement(const QRect &frame, bool mirror, bool flip)
{
    // A 336 x 196 frame at 0,0 gives a 320 x 180 rectangle at 8,8.
    return {frame.adjusted(kBorder, kBorder, -kBorder, -kBorder), mirror, flip};
}

PreviewView::PreviewView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // paintEvent leaves the margins beside the fitted picture unpainted, so Qt must still fill the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PreviewView::setPicture(const QImage &picture)
{
    m_picture = picture;
    scaleToView();
    update();
}

void PreviewView::setPlacement(bool mirrored, bool flipped)
{
    if (mirrored == m_mirrored && flipped == m_flipped)
        return;
    m_mirrored = mirrored;
    m_flipped = flipped;
    update();
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scaleToView();
}

// Scaled once per picture, not on every paint: a picture from a full-size engine window is much
// larger than the view.
void PreviewView::scaleToView()
{
    // Without a picture or an area the scaled copy is cleared, which paintEvent takes as nothing
    // to draw.
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        m_scaled = QImage();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 2, a 1600 x 1200 picture in a 400 x 300 view is scaled to 800 x 600 and still
    // drawn 400 x 300 units large.
    const QSize target = m_picture.size().scaled(size() * ratio, Qt::KeepAspectRatio);
    m_scaled = target == m_picture.size()
        ? m_picture
        : m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_scaled.setDevicePixelRatio(ratio);
}

void PreviewView::paintEvent(QPaintEvent *)
{
    if (m_scaled.isNull())
        return;
    QPainter painter(this);
    const QSizeF shown = m_scaled.deviceIndependentSize();
    // Mirroring and flipping turn the picture about the view's centre, so it stays in place.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(m_mirrored ? -1 : 1, m_flipped ? -1 : 1);
    painter.drawImage(QPointF(-shown.width() / 2.0, -shown.height() / 2.0), m_scaled);
}

} // namespace panel
