#pragma once

// Pictures as text for the engine protocol: PNG data in Base64 on one line (no line breaks). The
// engine encodes its output picture, optionally scaled down; the studio decodes it for the
// preview. Both routines keep no state and may run on any thread.

#include <tessaris/result.h>

#include <QByteArray>
#include <QImage>

namespace TProYardimci {

// The picture scaled by BoyutOran (clamped to 0.1..1; at 1 the picture is taken as it is), saved
// as PNG and encoded as Base64. A scaled side is rounded to the nearest pixel, an exact half to
// the even neighbour, and is at least 1 pixel. The caller's picture is not changed. An error when
// the picture cannot be saved (a null picture).
tessaris::Result<QByteArray> GoruntuKodla(const QImage &Goruntu, double BoyutOran);

// The picture in Base64 text Veri (any format the picture loaders know; an incomplete group of
// characters at the end is ignored), or a null picture when the text holds no bytes or the bytes
// are no picture.
QImage GoruntuKodCoz(const QByteArray &Veri);

} // namespace TProYardimci
