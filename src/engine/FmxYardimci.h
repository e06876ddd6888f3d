#pragma once

// Drawing routines of the engine: a widget painted into a picture, a picture's rows copied into a
// video frame buffer, the reading bar's gradient. Main thread only (they touch drawing objects).

#include <QGradient>
#include <QImage>
#include <QList>
#include <QRgb>

class QWidget;

// Sizes Bitmap to Width x Height (each rounded to the nearest integer, halves to even) and paints
// Control with its children into it, scaled to fill it. False when the picture cannot be painted
// (an empty size); the picture keeps its new size.
bool PaintControlToBitmap(QImage &Bitmap, QWidget *Control, double Width, double Height);

// Copies the picture's rows, RowBytes each (the picture's own row length when RowBytes <= 0), to
// Dest: top row first, or bottom row first with BottomUp. Dest holds RowBytes x height bytes.
void CopyBitmapRows(const QImage &Bitmap, uchar *Dest, bool BottomUp, int RowBytes);

// The six points of the reading bar: opaque (Alpha) ends and a clear window of relative Width
// centred at Center, with soft edges 0.1 wide. Color comes with a zero alpha byte.
QList<QGradientStop> ReadingBarGradientStops(double Center, double Width, QRgb Color, double Alpha);
// Gives Gradient those points (points at equal offsets merge, as QGradient keeps one per offset).
void SetReadingBarGradient(QGradient &Gradient, double Center, double Width, QRgb Color,
                           double Alpha);
