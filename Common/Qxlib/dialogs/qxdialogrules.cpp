#include "Common/Qxlib/dialogs/qxdialogrules.h"

#include "Common/Qxlib/utils/qxlibutils_text.h"

#include <algorithm>
#include <numeric>
#include <vector>

int FittedDialogWidth(int screenWidth) { return std::clamp(screenWidth - 250, 725, 1205); }

int FittedDialogHeight(int screenHeight) { return std::clamp(screenHeight - 250, 525, 949); }

int MsgBoxClientHeight(int lineCount) { return lineCount > 3 ? 13 * lineCount + 89 : 128; }

int MsgBoxOuterHeightLimit(int screenHeight) { return screenHeight - 120; }

std::optional<int> ProgressPercent(int32_t position, int32_t maximum) {
    if (maximum == 0)
        return std::nullopt;
    return static_cast<int>(int64_t{position} * 100 / maximum);
}

TQXIntList PickerRowOrder(int count, const TQXIntList& dates, bool byDate) {
    std::vector<int> order(static_cast<size_t>(std::max(count, 0)));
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
    return std::max(0, CountTextLinesWide(title) - 1) * 16 + defaultRowHeight;
}

int InputPopupWidth(int captionWidth, const std::vector<int>& itemWidths) {
    int width = std::max(250, captionWidth + 24);
    for (int item : itemWidths)
        width = std::max(width, item + 50);
    return width;
}

platform::TPoint InputPopupPosition(int x, int y, int width, int height, int screenWidth,
                                    int screenHeight) {
    if (x == 0 && y == 0)
        return {(screenWidth - width) / 2, (screenHeight - height) / 2};
    return {std::clamp(x, 0, std::max(0, screenWidth - width)),
            std::clamp(y, 0, std::max(0, screenHeight - height))};
}
