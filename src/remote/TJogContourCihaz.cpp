/*
 * Maps USB vendor and product ids to a jog device kind; an unknown pair gives an empty optional,
 * not ContourYok.
 */
#include "TJogContourCihaz.h"

namespace remote {

std::optional<TJogContourCihaz> contourKind(quint16 vendor, quint16 product)
{
    if (vendor != ContourVendor)
        return std::nullopt;
    switch (product) {
    case 0x0010:
        return TJogContourCihaz::ContourPro;
    case 0x0020:
        return TJogContourCihaz::ContourExpress;
    case 0x0030:
        return TJogContourCihaz::ContourPro2;
    default:
        return std::nullopt;
    }
}

} // namespace remote
