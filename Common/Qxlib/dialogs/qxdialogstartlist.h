#pragma once
// TQXDialogStartList: the modal editor of one heat's start list. The places
// (a competitor number, 0 for an empty place, and a start time of day in ms)
// show in a grid of order, number and name, grouped in duels or heats of a
// fixed size. The operator types numbers into the grid, finds a competitor
// by number or name, and fills the list through the Options menu: from the
// competitors in an order, by a random draw or from a file (each through the
// preparation dialog), inserts and deletes places, inserts, moves up or
// withdraws a group chosen by a filter, empties the list and sends it to a
// timing device.
//
// Every edit works on the lists in memory; Ok writes the whole list in one
// transaction, or nothing: Ok is refused while a number stands at two places
// (the table keeps a number once, so every later place would move up a line
// and each following duel or heat would get the wrong competitors), and an
// editor whose list could not be read at opening writes nothing, so that it
// never replaces lines it did not see. A failed save keeps the dialog open
// with the edits. Esc and the close box warn while the list is changed; the
// Cancel button drops the edits.
//
// The tables, the parameters table and the timing device belong to the
// caller and outlive the dialog.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

#include <array>

class TQXButton;
class TQXDbCompetitors;
class TQXDbParameters;
class TQXDbStartList;
class TQXEditAlpha;
class TQXEditNum;
class TQXGridNum;
class TQXGridTime;
class TQXGroupBox;
class TQXImageList;
class TQXLabel;
class TQXPopupMenu;
class TQXTimingDevice;
namespace platform {
class TMenuItem;
class TPanel;
} // namespace platform

class TQXDialogStartList : public TQXDialog {
public:
    static constexpr int kCustomItemCount = 20;

    // Reads the list from the table at once. The parameters table (where the
    // file import keeps its layout) and the device may be null.
    TQXDialogStartList(platform::TComponent* owner, TQXDbStartList* startList,
                       TQXDbCompetitors* competitors, TQXDbParameters* parameters,
                       TQXTimingDevice* timingDevice);
    ~TQXDialogStartList() override;

    // Places per group; a size below 1 counts as 1.
    void SetGroupSize(int size);
    // A fixed number of places (0: free length); places beyond it are
    // dropped at once.
    void SetMaxRowCount(int count);
    void SetSaveEmptyPlaces(bool on);
    // Empties the numbers; the start times stay.
    void ClearNumbers();
    void AppendNumbers(const TQXList2<int>& numbers);
    // Applies the place limit, sizes the grid and repaints it.
    void UpdateRowCount();

    // Sets the grid canvas's colours for a cell of the row: the tooltip
    // colours, mixed with the button shadow on every second group; the
    // selected cell keeps its own.
    virtual void PaintGroupColors(int row);
    // A text appended to every cell; empty here.
    virtual WideString GetCellSuffix(int column, int row);
    // The preparation dialog on the candidates (with their ranks, when
    // given), then the grid sized again.
    virtual void OpenPreparation(const WideString& caption, const TQXList2<int>& candidates,
                                 const TQXList2<int>* ranks);
    // Columns: 1 order, 2 number (with the duplicate mark), 3 name and the
    // information field, 4 start time.
    virtual WideString GetCellText(int column, int row);
    // A custom item of the event context on copies of the lists.
    virtual void RunCustomItem(platform::TMenuItem* item);

    const TQXList2<int>& Numbers() const { return numbers_; }
    const TQXList2<int>& StartTimes() const { return startTimes_; }
    int GroupSize() const { return groupSize_; }
    int MaxRowCount() const { return maxRowCount_; }
    bool SaveEmptyPlaces() const { return saveEmptyPlaces_; }
    // The competitor field shown after the name; 0 for none.
    int InfoField() const { return infoField_; }
    // Whether the table's lines were read at opening.
    bool IsListRead() const { return listRead_; }
    // Whether the lists differ from those read at opening.
    bool IsChanged() const;
    // The place of the grid's current row and the current column number.
    int CurrentRow() const;
    int CurrentColumn() const;
    void SetCurrentCell(int column, int row);

    // The handlers, public so that tests run them as the operator does.
    void FormShow();
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    void GridGetCellTitle(int column, WideString& text);
    void GridGetCell(int column, int row, WideString& text, TQXGridColType& type);
    void GridDblClickCell(int column, int row);
    void GridLoadValue(int column, int row);
    void GridSaveValue(int column, int row);
    void GridDblClickTitle(int column);
    void EditSearchNumEnter();
    void EditSearchNumChange();
    void EditSearchNameEnter();
    void EditSearchNameChange();
    void BtnOptionsClick();
    void OptionPrepareWithCompetitorsClick();
    void OptionPrepareWithCompetitorsRandomClick();
    void OptionPrepareWithFileClick();
    void OptionInsertClick();
    void OptionDeleteClick();
    void OptionInsertCompetitorsClick();
    void OptionClimbCompetitorsClick();
    void OptionWithdrawCompetitorsClick();
    void OptionPrepareStartTimeClick();
    void OptionTransfertTimingDeviceClick();
    void OptionDeleteListClick();
    void MenuCustomClick(platform::TObject* sender);

    TQXGroupBox* GroupBox1;
    TQXLabel* LabelSearchNum;
    TQXEditNum* EditSearchNum;
    TQXLabel* LabelSearchLastName;
    TQXEditAlpha* EditSearchName;
    platform::TPanel* Panel1;
    platform::TPanel* Panel2;
    TQXButton* BtnAdd;
    TQXButton* QXButton1;
    TQXStringGrid* Grid;
    TQXImageList* QXImageList1;
    TQXGridNum* GridEditNum;
    TQXGridTime* GridEditStartTime;
    platform::TPanel* PanelOkCancel;
    TQXButton* BtnOptions;

    TQXPopupMenu* PopupMenuOptions;
    platform::TMenuItem* OptionPrepareWithCompetitors;
    platform::TMenuItem* OptionPrepareWithCompetitorsRandom;
    platform::TMenuItem* OptionPrepareWithFile;
    platform::TMenuItem* OptionInsert;
    platform::TMenuItem* OptionDelete;
    platform::TMenuItem* OptionInsertCompetitors;
    platform::TMenuItem* OptionClimbCompetitors;
    platform::TMenuItem* OptionWithdrawCompetitors;
    platform::TMenuItem* OptionPrepareStartTime;
    platform::TMenuItem* OptionTransfertTimingDevice;
    platform::TMenuItem* OptionDeleteList;
    // MenuCustom n at index n - 1, with the tag n.
    std::array<platform::TMenuItem*, kCustomItemCount> MenuCustom;

private:
    void CreateControls();
    void CreateMenu();
    // The numbers of a group chosen with a new filter in the filter editor;
    // false when the editor was not accepted or the selection failed.
    bool SelectGroup(TQXList2<int>& group);
    // Moves to the first place holding the number.
    void GoToNumber(int number);
    // Writes the list in one transaction; false, after the save error, when
    // the database refused it.
    bool Save();
    void ReportUnreadList();

    TQXDbStartList* startList_;
    TQXDbCompetitors* competitors_;
    TQXDbParameters* parameters_;
    TQXTimingDevice* timingDevice_;
    TQXList2<int> numbers_;
    TQXList2<int> startTimes_;
    TQXList2<int> loadedNumbers_;
    TQXList2<int> loadedStartTimes_;
    int groupSize_ = 1;
    int maxRowCount_ = 0;
    bool saveEmptyPlaces_ = false;
    int infoField_ = 0;
    bool listRead_ = false;
    bool unreadReported_ = false;
    WideString numberCaption_;
    WideString nameCaption_;
};

// Shows the editor modally on a heat's start list as the knock-out round
// managers open it: no parameters table and no timing device, groups of
// groupSize places, placeLimit places (0: free length), empty places saved,
// the caption "Liste de départ". Answers the modal result (1: saved).
int EditHeatStartList(TQXDbStartList* startList, TQXDbCompetitors* competitors, int groupSize,
                      int placeLimit);
