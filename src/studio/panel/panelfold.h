#pragma once

// The collapse rules of the main window's side panels: the spot, engine and rundown panels fold
// to their header, and the device panel docks at the bottom of the rundown column.

#include <QString>

namespace panel {

// The glyphs of a collapse button: "6" (a down arrow) while its panel is open, "3" (a left
// arrow) while it is folded to its header.
inline constexpr char16_t kFoldOpenGlyph[] = u"\u25BC";
inline constexpr char16_t kFoldClosedGlyph[] = u"\u25C0";

struct Fold
{
    int height = 0; // the panel's new height
    bool closed = false; // the button then shows kFoldClosedGlyph
};

// A click on a panel's collapse button: a panel taller than the button + 10 folds to that
// height, any other grows to 130.
Fold foldPanel(int panelHeight, int buttonHeight);

} // namespace panel
