#pragma once

// The size rules of the main window's columns and of the engine panel: how wide the side columns
// open and how far they may go, how big the engine's big buttons are drawn for the panel's
// width, and how high the preview frame is for the picture it shows.

#include <QSize>

namespace panel {

// The right column (engine panel and speed column) is never narrower than this, the left column
// (stories, rundowns, devices) never wider.
inline constexpr int kRightColumnMin = 320;
inline constexpr int kLeftColumnMax = 600;
inline constexpr int kLeftColumnMin = 150;

// The widths the columns open with in a window whose columns share Total pixels: the design's
// shares (281 and 451 of 1299) within the columns' limits; the editor takes the rest.
struct ColumnWidths
{
    int left = 0;
    int right = 0;
};
ColumnWidths openingColumnWidths(int total);

// The big engine buttons are drawn at this scale of their design size: the engine panel's width
// over 420, within 0.3..1.3.
double bigButtonScale(int enginePanelWidth);

// The design size of a big engine button at scale 1.
inline constexpr int kBigButtonHeight = 40;
inline constexpr double kBigButtonPointSize = 12.0;

// The height of the preview frame of width Width: the picture (16:9 while there is none)
// fitted to the width, with the frame's 8-pixel border above and below, no lower than 120 and no
// higher than Available.
int previewFrameHeight(int width, const QSize &picture, int available);

} // namespace panel
