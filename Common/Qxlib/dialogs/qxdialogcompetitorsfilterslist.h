#pragma once
// The filter-list editor: the operator edits an ordered list of competitor
// filters that belongs to the caller (the display's ranking choice, the
// start-list preparation). Each row shows a filter's position, its title and
// how many of the caller's numbers it selects. Filters are added and changed
// with the filter editor (through the table's CreateFilterDialog), made one
// per value of a field with the field picker, deleted, reordered, loaded
// from and saved to ".flts" files, and restored from three backups kept in
// the table's parameters.
//
// The list is edited in place: the dialog creates the filters it adds and
// deletes the ones it removes, for the list's holder. Closing with Ok (or
// Esc) makes a changed, non-empty list the newest backup, the older ones
// moving down, in one transaction; a failure shows the save error and
// leaves the backups as they were. Closing with the close box brings the
// newest backup back.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

#include <array>

class TQXButton;
class TQXDbParameters;
class TQXPopupMenu;
namespace platform {
class TAction;
class TActionList;
class TMenuItem;
} // namespace platform

class TQXDialogCompetitorsFiltersList : public TQXDialogParameters {
public:
    static constexpr int kBackupCount = 3;

    // numbers: the set the filters are counted over (record keys when
    // countByKey, else bib numbers). An empty list is filled from the newest
    // backup.
    TQXDialogCompetitorsFiltersList(platform::TComponent* owner, TQXDbCompetitors* table,
                                    TQXList2<int> numbers, bool countByKey, TQXFilterList* filters);

    // Sizes the grid to the list and repaints it.
    virtual void RefreshGrid();
    // Counts the filter at a position (1..count) over the numbers.
    virtual void CountFilter(int position);
    // Replaces the list by the one stored under the prefix; a database error
    // ends the loading, the filters read so far staying.
    void LoadFromParameters(TQXDbParameters* parameters, const AnsiString& prefix);

    // The handlers, public so that tests can run them as the operator does.
    void GridGetCell(int col, int row, WideString& text, TQXGridColType& type);
    void GridDblClickCell();
    void ActionNewExecute();
    void ActionModifyExecute();
    void ActionDeleteExecute();
    void ActionUpExecute();
    void ActionDownExecute();
    void ActionDeleteListExecute();
    void ActionCreateListExecute();
    void ActionLoadExecute();
    void ActionSaveExecute();
    // n: 1 (newest) .. 3.
    void ActionLoadSvgExecute(int n);
    void BtnOptionsClick();
    void BtnLoadFiltersClick();
    void FormCloseQuery(bool& canClose);

    // The count of each position.
    const TQXList2<int>& Counts() const { return counts_; }
    // The text form of each filter when the dialog was built.
    const TQXList2<WideString>& TextsAtOpening() const { return textsAtOpening_; }

    TQXStringGrid* Grid;
    TQXButton* BtnNew;
    TQXButton* BtnModify;
    TQXButton* BtnDelete;
    TQXButton* BtnOptions;
    TQXButton* QXButton2; // up
    TQXButton* QXButton3; // down
    TQXButton* BtnLoadFilters;
    TQXButton* BtnSaveFilters;
    TQXPopupMenu* PopupMenuGrid;
    TQXPopupMenu* PopupMenuOptions;
    TQXPopupMenu* PopupMenuLoad;
    platform::TActionList* ActionList;
    platform::TAction* ActionNew;
    platform::TAction* ActionModify;
    platform::TAction* ActionDelete;
    platform::TAction* ActionUp;
    platform::TAction* ActionDown;
    platform::TAction* ActionCreateList;
    platform::TAction* ActionDeleteList;
    platform::TAction* ActionLoad;
    platform::TAction* ActionSave;
    std::array<platform::TAction*, kBackupCount> ActionLoadSvg;

private:
    void CreateActions();
    void CreateMenus();
    // The position of the grid's current row; 0 when it shows no filter.
    int CurrentPosition() const;
    // Deletes every filter object, the last first, and empties the list.
    void DeleteFilters();

    TQXDbCompetitors* table_;
    TQXFilterList* filters_;
    TQXList2<int> numbers_;
    TQXList2<int> counts_;
    bool countByKey_;
    TQXList2<WideString> textsAtOpening_;
};

// The file filter of the open and save dialogs for ".flts" files.
WideString CompetitorsFiltersListFileFilter();
