#pragma once
// TQXDialogStartListPrepare: the dialog through which the start-list editor's
// filling operations add competitors. It receives candidate numbers in an
// order (the competitors sorted, a draw, a file, a custom operation with
// ranks), lets the operator narrow them with one filter or a list of filters,
// and "Ajouter" adds the first N selected to the editor's list, the first
// "Bibo" of them in reverse order. When ranks are known it warns of a tie
// across the edge of the Bibo group. It stays open after each addition, so
// that several groups can be added in turn; "Fermer" closes it.
//
// The selection filter and the filters of the filter list live as long as
// the dialog, which owns and deletes them.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

#include <map>

class TQXButton;
class TQXCheckBox;
class TQXDialogStartList;
class TQXEditNum;
class TQXGroupBox;
class TQXLabel;
class TQXLabelInfo;

class TQXDialogStartListPrepare : public TQXDialog {
public:
    // The editor and the table are not owned.
    TQXDialogStartListPrepare(platform::TComponent* owner, TQXDialogStartList* editor,
                              TQXDbCompetitors* competitors, const TQXList2<int>& candidates);
    ~TQXDialogStartListPrepare() override;

    // Number to rank, for the tie warning.
    void SetRanks(const std::map<int, int>& ranks);
    // The counts of candidates and selected; the number to add becomes the
    // selection's count.
    void UpdateCounts();

    const TQXList2<int>& Candidates() const { return candidates_; }
    const TQXList2<int>& Selection() const { return selection_; }
    TQXCompetitorsFilter* SelectionFilter() const { return selectionFilter_.get(); }
    const TQXFilterList& FilterList() const { return filterList_; }

    // The handlers, public so that tests run them as the operator does.
    void BtnFilterClick();
    void BtnFiltersClick();
    void BtnSaveClick();

    TQXGroupBox* GroupBox1;
    TQXLabel* LabelRanked;
    TQXLabelInfo* LabelInfoRanked;
    TQXLabel* LabelSelected;
    TQXLabelInfo* LabelInfoSelected;
    TQXButton* BtnFilter;
    TQXButton* BtnFilters;
    TQXGroupBox* GroupBox2;
    TQXLabel* LabelQualified;
    TQXEditNum* EditQualified;
    TQXLabel* LabelBibo;
    TQXEditNum* EditBibo;
    TQXCheckBox* CheckBoxAddAfter;
    TQXButton* BtnSave;
    TQXButton* BtnCancel;

private:
    TQXDialogStartList* editor_;
    TQXDbCompetitors* competitors_;
    SmartPtr<TQXCompetitorsFilter> selectionFilter_;
    TQXFilterList filterList_;
    TQXList2<int> candidates_;
    TQXList2<int> selection_;
    std::map<int, int> ranks_;
};
