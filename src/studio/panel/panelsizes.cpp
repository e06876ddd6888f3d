/*
 * Turns pixel measurements into layout sizes with pure functions: each result depends on its
 * arguments and the constants alone.
 */
#include "panelsizes.h"

#include <algorithm>
#include <cmath>

namespace panel {

namespace {

constexpr int kDesignWidth = 1299;
constexpr int kDesignLeft = 281;
constexpr int kDesignRight = 451;
constexpr int kPreviewBorder = 8;
constexpr int kPreviewMinHeight = 120;

} // namespace

ColumnWidths openingColumnWidths(int total)
{
    ColumnWidths widths;
    // At a total of 800 the left share rounds to 173 and stays, while the right share of 278 is
    // raised to 320.
    widths.left = std::clamp(int(std::lround(double(total) * kDesignLeft / kDesignWidth)),
                             kLeftColumnMin, kLeftColumnMax);
    widths.right
        = std::max(int(std::lround(double(total) * kDesignRight / kDesignWidth)), kRightColumnMin);
    return widths;
}

double bigButtonScale(int enginePanelWidth)
{
    return std::clamp(enginePanelWidth / 420.0, 0.3, 1.3);
}

int previewFrameHeight(int width, const QSize &picture, int available)
{
    const QSize shape = picture.isEmpty() ? QSize(16, 9) : picture;
    const int inner = std::max(0, width - 2 * kPreviewBorder);
    const int height
        = int(std::lround(double(inner) * shape.height() / shape.width())) + 2 * kPreviewBorder;
    // The lower limit is applied last, so it wins when available is under 120. A width of 336 at
    // 16:9 gives 180 + 16 = 196.
    return std::max(kPreviewMinHeight, std::min(height, available));
}

} // namespace panel
