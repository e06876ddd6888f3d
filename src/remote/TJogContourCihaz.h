#pragma once

#include <QtGlobal>

#include <optional>

// The kind of jog device an event comes from.
enum class TJogContourCihaz { ContourYok, ContourExpress, ContourPro, ContourPro2 };

namespace remote {

constexpr quint16 ContourVendor = 0x0b33;

// The kind of a USB device by its ids; none for anything that is not a Contour jog device.
std::optional<TJogContourCihaz> contourKind(quint16 vendor, quint16 product);

} // namespace remote
