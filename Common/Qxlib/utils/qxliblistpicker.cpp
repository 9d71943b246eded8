/*
 * Holds one registered list picker and passes its choice on, limited to the entries of the list.
 */
#include "Common/Qxlib/utils/qxliblistpicker.h"

#include <utility>

namespace {

TQXListPicker* gPicker = nullptr;

} // namespace

TQXListPicker* SetListPicker(TQXListPicker* picker) { return std::exchange(gPicker, picker); }

TQXListPicker* GetListPicker() { return gPicker; }

int PickFromList(const WideString& title, const TQXList2<WideString>& titles,
                 const TQXList2<int>& dates, int preselected) {
    if (!gPicker)
        return 0;
    const int chosen = gPicker->Pick(title, titles, dates, preselected);
    // An answer outside 1..Count, such as 5 for a list of 4 titles, reads as no choice.
    return chosen >= 1 && chosen <= titles.Count() ? chosen : 0;
}
