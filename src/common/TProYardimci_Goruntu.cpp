#include "TProYardimci_Goruntu.h"

#include <QBuffer>

#include <cmath>

namespace {

// Rounds to the nearest integer, an exact half to the even neighbour; never below 1.
int ScaledSide(int side, double ratio)
{
    const double scaled = std::nearbyint(double(side) * ratio);
    return scaled < 1.0 ? 1 : int(scaled);
}

} // namespace

namespace TProYardimci {

tessaris::Result<QByteArray> GoruntuKodla(const QImage &Goruntu, double BoyutOran)
{
    // Written so that a ratio that is no number falls to the lower bound.
    const double ratio = BoyutOran >= 1.0 ? 1.0 : (BoyutOran > 0.1 ? BoyutOran : 0.1);
    const QImage picture = ratio == 1.0 || Goruntu.isNull()
        ? Goruntu
        : Goruntu.scaled(ScaledSide(Goruntu.width(), ratio), ScaledSide(Goruntu.height(), ratio),
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return tessaris::failure(QStringLiteral("The picture cannot be saved as PNG."));
    return png.toBase64();
}

QImage GoruntuKodCoz(const QByteArray &Veri)
{
    const QByteArray bytes = QByteArray::fromBase64(Veri.left(Veri.size() - Veri.size() % 4));
    if (bytes.isEmpty())
        return {};
    return QImage::fromData(bytes);
}

} // namespace TProYardimci
