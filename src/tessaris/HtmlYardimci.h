#pragma once

// Small HTML routines of the studio: colours in the "#RRGGBB" form of the prompter style sheet.

#include <QString>

// "#" and the low byte of each argument as two upper-case hexadecimal digits.
QString RgbToHtmlColor(int R, int G, int B);
// A 32-bit alpha-red-green-blue colour; the alpha byte is dropped.
QString ArgbToHtmlColor(quint32 Color);
// A 24-bit colour with red in the low byte (below 0x1000000).
QString ColorRefToHtmlColor(quint32 Color);
