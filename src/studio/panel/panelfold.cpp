/*
 * Toggles a side panel between header height and open height, judging from its current height
 * alone: no state is kept.
 */
#include "panelfold.h"

namespace panel {

namespace {

constexpr int kFoldMargin = 10;
constexpr int kOpenHeight = 130;

} // namespace

Fold foldPanel(int panelHeight, int buttonHeight)
{
    const int folded = buttonHeight + kFoldMargin;
    if (panelHeight > folded)
        return {folded, true};
    return {kOpenHeight, false};
}

} // namespace panel
