/*
 * Works on Qt's drawing types and keeps no state between calls. Painting scales the painter, so
 * the widget itself is not resized. Copying moves raw bytes without converting them, so
 * DecklinkSendBitmap settles pixel format and row length beforehand.
 */
#include "FmxYardimci.h"

#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstring>

bool PaintControlToBitmap(QImage &Bitmap, QWidget *Control, double Width, double Height)
{
    const int w = int(std::nearbyint(Width));
    const int h = int(std::nearbyint(Height));
    // Negative sizes become 0, which makes a null picture and so the false return below.
    Bitmap = QImage(qMax(w, 0), qMax(h, 0), QImage::Format_ARGB32_Premultiplied);
    if (Bitmap.isNull() || Control == nullptr)
        return false;
    // A new QImage holds undefined pixels, and the render below leaves out the window background,
    // so unpainted places must be cleared first.
    Bitmap.fill(Qt::transparent);
    QPainter painter(&Bitmap);
    if (!painter.isActive())
        return false;
    const QSize own = Control->size();
    // Guards the division: a widget 960 wide painted to 1920 gets a factor of 2.
    if (own.width() > 0 && own.height() > 0)
        painter.scale(Width / own.width(), Height / own.height());
    Control->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return painter.end();
}

void CopyBitmapRows(const QImage &Bitmap, uchar *Dest, bool BottomUp, int RowBytes)
{
    const qsizetype rowBytes = RowBytes <= 0 ? Bitmap.bytesPerLine() : RowBytes;
    const int height = Bitmap.height();
    if (BottomUp) {
        for (int row = height - 1; row >= 0; --row) {
            std::memcpy(Dest, Bitmap.constScanLine(row), size_t(rowBytes));
            Dest += rowBytes;
        }
    } else {
        std::memcpy(Dest, Bitmap.constBits(), size_t(rowBytes) * size_t(height));
    }
}

QList<QGradientStop> ReadingBarGradientStops(double Center, double Width, QRgb Color, double Alpha)
{
    const double half = Width / 2;
    // An Alpha of 0.5 gives 127.5, rounded to 128 (0x80).
    const quint32 alpha = quint32(qint64(std::nearbyint(Alpha * 255))) & 0xFFu;
    const QColor outer = QColor::fromRgba(Color | (alpha << 24));
    const QColor clear = QColor::fromRgba(0);
    // Center 0.5 and Width 0.2 give 0, 0.3, 0.4, 0.6, 0.7 and 1. The clear points stay within 0.01
    // to 0.99 so that they cannot replace the end points.
    return {
        {0.0, outer},
        {qBound(0.0, Center - half - 0.1, 1.0), outer},
        {qBound(0.01, Center - half, 0.99), clear},
        {qBound(0.01, Center + half, 0.99), clear},
        {qBound(0.0, Center + half + 0.1, 1.0), outer},
        {1.0, outer},
    };
}

void SetReadingBarGradient(QGradient &Gradient, double Center, double Width, QRgb Color,
                           double Alpha)
{
    QGradientStops stops;
    for (const QGradientStop &stop : ReadingBarGradientStops(Center, Width, Color, Alpha))
        stops.append(stop);
    Gradient.setStops(stops);
}
