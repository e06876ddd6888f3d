#include "HtmlYardimci.h"

QString RgbToHtmlColor(int R, int G, int B)
{
    const auto hex = [](int v) {
        return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    return u'#' + hex(R) + hex(G) + hex(B);
}

QString ArgbToHtmlColor(quint32 Color)
{
    return RgbToHtmlColor(int((Color >> 16) & 0xFF), int((Color >> 8) & 0xFF), int(Color & 0xFF));
}

QString ColorRefToHtmlColor(quint32 Color)
{
    // Six hexadecimal digits, then their pairs in reverse order: blue-green-red becomes "#RRGGBB".
    const QString digits = QStringLiteral("%1").arg(Color, 6, 16, QLatin1Char('0')).toUpper();
    return u'#' + digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
}
