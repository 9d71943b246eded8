#pragma once
// The competitor filter editor: the operator edits one filter of a record
// table in up to three criteria rows (a field, an operator for text and
// list fields, a value shaped by the field's type), chooses whether all
// criteria or one of them must hold, gives the filter a title (built from
// the criteria until the operator types one), sees how many records it
// selects, and loads or saves it as a ".flt" file.
//
// The dialog learns the fields only through the table's virtual field
// operations, so it serves every record table. Record tables make it through
// CreateFilterDialog, whose maker is MakeCompetitorsFilterDialog below; the
// caller shows it modally and deletes it. The edited filter is rewritten in
// place only when the dialog ends with Ok (1); conditions beyond the third
// are not shown and do not survive Ok.

#include "Common/Qxlib/dialogs/qxdialog.h"

#include <array>

class TQXDbCompetitors;
class TQXCompetitorsFilter;
class TQXButton;
class TQXCheckBox;
class TQXComboBox;
class TQXComboBoxText;
class TQXEditAlpha;
class TQXEditDate;
class TQXEditNum;
class TQXGroupBox;
class TQXLabel;
class TQXLabelInfo;
class TQXRadioButton;

class TQXDialogCompetitorsFilter : public TQXDialog {
public:
    static constexpr int kRowCount = 3;

    // The table and the filter (neither null) outlive the dialog.
    TQXDialogCompetitorsFilter(platform::TComponent* owner, TQXDbCompetitors* table,
                               TQXCompetitorsFilter* filter, bool showTitle);

    // Shows a filter in the controls (its first three conditions).
    void ShowFilter(TQXCompetitorsFilter* filter);
    // Rewrites a filter from the controls.
    void StoreFilter(TQXCompetitorsFilter* filter);
    // Shows the value controls of a row (0..2) for a field; field 0 hides them.
    void ShowRowControls(int row, int field, bool updateTitle, bool updateCount);
    // Rebuilds the title from the criteria unless the operator typed one.
    void UpdateTitle();
    // "Sélection: selected/total" for the filter the controls describe.
    void UpdateSelectionCount();

    // The handlers, public so that tests can run them as the operator does.
    void FormShow();
    void FormClose();
    void BtnLoadClick();
    void BtnSaveClick();
    void FieldSelect(platform::TObject* sender);
    void OperatorClick(platform::TObject* sender);
    void ValueChange();
    void ModeClick();

    // The controls of one criteria row.
    struct TRow {
        TQXComboBox* Field = nullptr;
        TQXButton* Operator = nullptr;
        TQXComboBox* ValueList = nullptr;
        TQXComboBoxText* Text = nullptr;
        TQXLabel* FromLabel = nullptr;
        TQXLabel* ToLabel = nullptr;
        TQXEditNum* FromNumber = nullptr;
        TQXEditNum* ToNumber = nullptr;
        TQXEditDate* FromDate = nullptr;
        TQXEditDate* ToDate = nullptr;
        TQXCheckBox* Check = nullptr;
        // The list code that the next showing of the row selects; -1 for none.
        int CodeToSelect = -1;
    };

    TQXGroupBox* GB1;
    TQXRadioButton* RB1;
    TQXRadioButton* RB2;
    TQXLabelInfo* LabelInfoNumber;
    TQXLabel* LabelName;
    TQXEditAlpha* EditName;
    TQXButton* BtnLoad;
    TQXButton* BtnSave;
    std::array<TRow, kRowCount> Rows;

    const WideString& LastAutomaticTitle() const { return lastAutomaticTitle_; }

private:
    void CreateRow(int row);
    // Attaches (or detaches) the change handlers of the rows and the modes.
    void ConnectHandlers(bool connected);
    // The row's part of the automatic title.
    WideString TitlePart(int row);
    // The value text that a row writes into the filter.
    WideString RowValue(int row);

    bool showTitle_;
    WideString lastAutomaticTitle_;
    TQXCompetitorsFilter* filter_;
    TQXDbCompetitors* table_;
};

// The editor of a filter of the table, unshown and owned by the caller:
// the maker behind the record tables' CreateFilterDialog.
TQXDialogCompetitorsFilter*
MakeCompetitorsFilterDialog(TQXDbCompetitors* table, TQXCompetitorsFilter* filter, bool showTitle);

// The file filter of the open and save dialogs for ".flt" files.
WideString CompetitorsFilterFileFilter();
