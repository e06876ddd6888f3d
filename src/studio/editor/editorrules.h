#pragma once

// The small rules of the editor's commands, as pure functions: the word and letter count, the
// text of a new story heading, the font-size box, the page-colour collision and the zoom steps.

#include <QString>
#include <QStringList>

namespace studio {

struct TextCount
{
    int letters = 0;
    int words = 0;
};

// Codes 0-47, 58-64, 91-96 and 123-191 separate words; every other character (digits, the ASCII
// letters, every code from 192 up) is a letter, and a word is a maximal run of letters.
TextCount countText(const QString &text);

// The heading text made of a selection: trimmed, "{" put in front unless it begins with one, " }"
// appended unless it ends with "}".
QString headerTitle(const QString &selection);

// The sizes the font-size box offers, 10 to 300 px.
const QList<int> &fontSizes();
// The size a typed text asks for: the whole number, 0 when it is none, limited to 10..300.
int fontSizeFromText(const QString &text);

// The line gaps offered, the first selected.
QStringList lineGaps();

// Page colours (alpha, red, green, blue): when the colour just chosen equals the other one, the
// other becomes black when the chosen colour's grey level is 128 or more, else white. Returns the
// other colour as it is to be.
quint32 collisionColour(quint32 chosen, quint32 other);

// Zoom in percent: 10 to 100 in steps of 5.
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 100;
constexpr int kZoomStep = 5;
// One step up (steps > 0) or down from Zoom, limited to the range.
int zoomStepped(int zoom, int steps);

} // namespace studio
