#pragma once
// TQXDialogImport: brings tabular data into the program. The operator loads a
// delimited text file, a workbook (turned into tab-separated text first) or
// the clipboard's text, sees the first data lines in a preview of 50
// columns, chooses the encoding, the separator, quote removal and the number
// of header lines, and assigns a target field to each column. "Importer" then
// hands every data line, field by field, to the operations a subclass gives
// a meaning; the dialog itself knows nothing of what a line becomes.
//
// The format and the column map are stored in the owner's parameters table
// under keys that start with the owner's prefix, so that each use of the
// dialog remembers its own layout: LoadSettings before showing, and closing
// the dialog (in any way) stores them.
//
// While an import runs the dialog keeps repainting, but takes no input: a
// second "Importer" or a close cannot start inside the running one, so the
// dialog is never ended or destroyed under its own loop.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

#include <vector>

class TQXButton;
class TQXCheckBox;
class TQXComboBox;
class TQXDbParameters;
class TQXEditAlpha;
class TQXEditNum;
class TQXGroupBox;
class TQXLabel;
class TQXLabelInfo;
class TQXStringGrid;
class TQXUpDown;
namespace platform {
class TMemo;
class TProgressBar;
} // namespace platform

class TQXDialogImport : public TQXDialog {
public:
    // The parameters table is not owned and may be null (nothing is then
    // read or stored). Reads nothing: the owner calls LoadSettings.
    TQXDialogImport(platform::TComponent* owner, TQXDbParameters* parameters);
    ~TQXDialogImport() override;

    void SetKeyPrefix(const AnsiString& prefix) { keyPrefix_ = prefix; }
    // The prefix of the stored keys; "IMPORT" when none was set.
    AnsiString KeyPrefix() const;
    // Reads the stored format and column map into the controls, then
    // LoadExtraSettings. A database error skips what remains and leaves every
    // column ignored.
    void LoadSettings();

    // The text of a preview cell: data row (from 1, after the header lines)
    // and column (from 1) by the current format choices.
    WideString GetImportCellText(int row, int column);
    // Widens each column to its widest preview text (at least 110 pixels).
    void AdjustColumns();

    // During an import the number of the line being handed over, header lines
    // counted; 0 otherwise.
    int CurrentLineNumber() const { return currentLine_; }
    // The column the field box speaks for (1..50), 0 before any.
    int CurrentColumn() const { return currentColumn_; }
    const TQXList2<int>& ColumnMap() const { return columnMap_; }
    const TQXList2<WideString>& Lines() const { return lines_; }
    bool Importing() const { return importing_; }

    // The operator's actions, public so that tests run them as the operator
    // does.
    void EditFileChange();
    void BtnFileClick();
    void BtnPasteClick();
    void BtnImportClick();
    void BtnDetailsClick();
    void BtnCloseClick();
    void SelectColumn(int column);
    void ComboBoxFieldSelect();

    TQXGroupBox* GroupBoxFile;
    TQXEditAlpha* EditFile;
    TQXButton* BtnFile;
    TQXButton* BtnPaste;
    TQXGroupBox* GroupBoxFormat;
    TQXLabel* LabelCodage;
    TQXComboBox* CBCodage;
    TQXLabel* LabelSep;
    TQXComboBox* ComboBoxFieldSeparator;
    TQXLabel* LabelDel;
    TQXCheckBox* CheckBoxFieldDelimitor;
    TQXLabel* LabelHeader;
    TQXEditNum* EditLinesHeader;
    TQXUpDown* UpDownLinesHeader;
    TQXGroupBox* GroupBoxField;
    TQXLabel* LabelField;
    TQXComboBox* ComboBoxField;
    TQXStringGrid* Grid;
    TQXButton* BtnImport;
    TQXButton* BtnClose;
    TQXButton* BtnDetails;
    TQXLabelInfo* LabelInfos;
    platform::TProgressBar* ProgressBar;
    // Details of the last import, which a subclass may write during it; seen
    // while the dialog is grown by the details button.
    platform::TMemo* MemoInfos;

    // No result ends the dialog, and it cannot close, while an import runs.
    void SetModalResult(int result) override;
    bool CloseQuery() override;

protected:
    // The operations of an import, in their calling order: BeginImport once;
    // for each data line with a value in an assigned column, BeginLine, then
    // SetFieldValue once per assigned column in column order (empty texts
    // included), then EndLine, true when the line was taken; EndImport once.
    virtual void BeginImport() = 0;
    virtual void BeginLine() = 0;
    virtual void SetFieldValue(int field, const WideString& text) = 0;
    virtual bool EndLine() = 0;
    virtual void EndImport() = 0;
    // Run at the end of LoadSettings and of the save on close.
    virtual void LoadExtraSettings() {}
    virtual void SaveExtraSettings() {}

    // Stores the settings however the dialog closes.
    void DoClose(platform::TCloseAction& action) override;

    TQXDbParameters* Parameters;

private:
    // The format groups and "Importer" appear once data is loaded; column 1
    // becomes current.
    void ShowLoaded();
    void SaveSettings();
    void GridGetCellTitle(int column, WideString& text);
    void GridGetCell(int column, int row, WideString& text);
    void SetIgnoreItemText(int column);
    // Disables the dialog's input controls for an import and enables again
    // those it disabled.
    void BlockInput();
    void UnblockInput();

    TQXList2<WideString> lines_;
    TQXList2<int> columnMap_;
    int currentColumn_ = 0;
    int currentLine_ = 0;
    bool details_ = false;
    bool importing_ = false;
    AnsiString keyPrefix_;
    std::vector<platform::TComponentRef<platform::TControl>> blocked_;
};
