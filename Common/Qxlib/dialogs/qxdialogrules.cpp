/*
 * Pure arithmetic for the dialogs, with no window state: each function maps its arguments straight
 * to a size, a percentage, an order of entries or a screen point.
 */
#include "Common/Qxlib/dialogs/qxdialogrules.h"

#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>
#include <numeric>
#include <vector>

// Example: a 1920-pixel screen gives 1670, which is clamped to 1205; an 800-pixel screen gives
// 550, which is raised to 725.
int FittedDialogWidth(int screenWidth) { return std::clamp(screenWidth - 250, 725, 1205); }

int FittedDialogHeight(int screenHeight) { return std::clamp(screenHeight - 250, 525, 949); }

// Example: 10 lines give 13 × 10 + 89 = 219. Four lines give 141, so the step from 3 lines (128)
// to 4 is 13 pixels.
int MsgBoxClientHeight(int lineCount) { return lineCount > 3 ? 13 * lineCount + 89 : 128; }

int MsgBoxOuterHeightLimit(int screenHeight) { return screenHeight - 120; }

std::optional<int> ProgressPercent(int32_t position, int32_t maximum) {
    if (maximum == 0)
        return std::nullopt;
    // Widened to 64 bits so that position × 100 cannot overflow. Example: 1 500 000 000 of 2 000
    // 000 000 gives 75.
    return static_cast<int>(int64_t{position} * 100 / maximum);
}

TQXIntList PickerRowOrder(int count, const TQXIntList& dates, bool byDate) {
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
    // Entries are numbered from 1. stable_sort keeps list order among equal dates, and a negative
    // count gives an empty order.
    std::iota(order.begin(), order.end(), 1);
    if (byDate)
        std::stable_sort(order.begin(), order.end(),
                         [&dates](int a, int b) { return dates.Get(a) > dates.Get(b); });
    TQXIntList rows;
    for (int entry : order)
        rows.Add(entry);
    return rows;
}

int PickerRowHeight(const WideString& title, int defaultRowHeight) {
    // Example: a three-line title with a default height of 18 gives 2 × 16 + 18 = 50. A count of 0
    // or 1 lines adds nothing.
    return std::max(0, CountTextLinesWide(title) - 1) * 16 + defaultRowHeight;
}

int InputPopupWidth(int captionWidth, const std::vector<int>& itemWidths) {
    int width = std::max(250, captionWidth + 24);
    for (int item : itemWidths)
        width = std::max(width, item + 50);
    return width;
}

namespace {

// How far the point lies from the rectangle, squared; 0 inside it.
long long DistanceSquared(const platform::TRect& r, int x, int y) {
    // right and bottom are exclusive. A point at x == right is 1 pixel away, and one at x == left
    // - 3 is 3 pixels away.
    const long long dx = x < r.left ? r.left - x : x >= r.right ? x - r.right + 1 : 0;
    const long long dy = y < r.top ? r.top - y : y >= r.bottom ? y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

} // namespace

platform::TPoint InputPopupPosition(int x, int y, int width, int height,
                                    const std::vector<platform::TRect>& screens) {
    if (screens.empty())
        return {x, y};
    // (0, 0) is taken as a request to centre the popup, not as a top-left corner.
    if (x == 0 && y == 0) {
        const platform::TRect& primary = screens.front();
        return {primary.left + (primary.Width() - width) / 2,
                primary.top + (primary.Height() - height) / 2};
    }
    // Starts on the primary screen. A later screen wins only when it is strictly nearer, so ties
    // keep the earlier one, and a screen holding the point (distance 0) can only be beaten by
    // none.
    const platform::TRect* on = &screens.front();
    for (const platform::TRect& screen : screens)
        if (DistanceSquared(screen, x, y) < DistanceSquared(*on, x, y))
            on = &screen;
    // The upper bound is raised to the screen's left or top when the popup is wider or taller than
    // the screen, which pins it to that corner. Example: x 1900 and width 300 on a screen spanning
    // 0..1920 give 1620.
    return {std::clamp(x, on->left, std::max(on->left, on->right - width)),
            std::clamp(y, on->top, std::max(on->top, on->bottom - height))};
}
