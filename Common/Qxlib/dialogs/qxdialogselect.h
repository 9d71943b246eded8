#pragma once
// The list picker: the operator chooses one entry of a list of titled, dated
// entries (the event to open) in a grid of number, title and date, which a
// double click on the date title sorts newest first.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

class TQXImageList;
namespace platform {
class TPanel;
}

// The 1-based number of the entry chosen, 0 when the picker was cancelled or
// no entry was current. dates: one day number per title (0 for none), or
// empty (or null) for no date column; preselected: the entry to start on.
int SelectFromList(const WideString& title, const TQXList2<WideString>* titles,
                   const TQXList2<int>* dates, int preselected);

// Makes this picker answer PickFromList (Common/Qxlib/utils/qxliblistpicker.h),
// through which code without a GUI lets the operator choose; the program
// calls it once at start-up.
void RegisterListPicker();

namespace donotuse {

// The picker's form; callers use SelectFromList.
class TQXDialogSelect : public TQXDialog {
public:
    TQXDialogSelect(platform::TComponent* owner, bool fitHeight);

    void SetLists(const TQXList2<WideString>* titles, const TQXList2<int>* dates);
    // The rows in list order, or newest date first for column 3.
    void FillRows(int sortColumn);
    // Makes the row of the entry current (the first row for a number outside
    // the list) and scrolls it to the middle.
    void GoToEntry(int n);
    int SelectedEntry() const;

    platform::TPanel* SubPanel;
    TQXStringGrid* Grid;
    platform::TPanel* PanelButtons;
    TQXImageList* QXImageList1;

    TQXList2<WideString> Titles;
    TQXList2<int> Dates;
    TQXList2<int> RowOrder;

private:
    void GridKeyDown(uint16_t& key);
    void GridGetCellTitle(int col, WideString& text);
    void GridGetCell(int col, int row, WideString& text, TQXGridColType& type);
    void GridDblClickTitle(int col);
    void GridDblClickCell();
};

} // namespace donotuse
