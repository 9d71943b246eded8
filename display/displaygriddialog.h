#pragma once
// The grid module's parameters dialog: a live editor of one grid module on
// the display. Every change of a control goes into the module or its grid at
// once, and the window's 100 ms loop keeps painting while the dialog runs
// modally, so the operator sees the effect as he types. There is nothing to
// undo: one Ok button, and Esc and the close box keep every change as well;
// the model reaches disk when the setup dialog saves it.
//
// The controls are filled from the module before the change handlers are
// attached, so that opening and closing the dialog changes nothing.

#include "Common/Qxlib/dialogs/qxdialog.h"
#include "display/displaymodule.h"

class TDisplayGrid;
class TQXCheckBox;
class TQXComboBox;
class TQXEditColor;
class TQXEditFont;
class TQXEditNum;
class TQXGroupBox;
class TQXLabel;
class TQXUpDown;

class TDialogDisplayGridParameters : public TQXDialogParameters {
public:
    TDialogDisplayGridParameters(platform::TComponent* owner, TDisplayGrid* module);

    TQXLabel* LabelType = nullptr;
    TQXComboBox* CBType = nullptr;

    TQXGroupBox* GBPosition = nullptr;
    TQXLabel* QXLabel1 = nullptr; // "X :"
    TQXLabel* QXLabel2 = nullptr; // "Y :"
    TQXLabel* LabelWidth = nullptr;
    TQXLabel* LabelHeight = nullptr;
    TQXEditNum* EditX = nullptr;
    TQXEditNum* EditY = nullptr;
    TQXEditNum* EditWidth = nullptr;
    TQXEditNum* EditHeight = nullptr;

    TQXGroupBox* GBLines = nullptr;
    TQXLabel* LabelLinesAmount = nullptr;
    TQXLabel* LabelLinesHeight = nullptr;
    TQXLabel* LabelBkColour = nullptr;
    TQXLabel* LabelLines = nullptr;
    TQXLabel* LabelFont = nullptr;
    TQXEditNum* EditRowCount = nullptr;
    TQXEditNum* EditRowHeight = nullptr;
    TQXEditColor* EditBkColor1 = nullptr;
    TQXEditColor* EditBkColor2 = nullptr;
    TQXEditColor* EditLinesColor = nullptr;
    TQXCheckBox* CBHorzLines = nullptr;
    TQXCheckBox* CBVertLines = nullptr;
    TQXEditFont* EditFont = nullptr;
    TQXEditColor* EditFontColor = nullptr;

    TQXGroupBox* GBLabels = nullptr;
    TQXLabel* LabelsLinesAmount = nullptr;
    TQXLabel* LabelsLinesHeight = nullptr;
    TQXLabel* LabelsBkColour = nullptr;
    TQXLabel* LabelsFont = nullptr;
    TQXEditNum* EditFixedRows = nullptr;
    TQXEditNum* EditFixedRowHeight = nullptr;
    TQXEditColor* EditFixedColor = nullptr;
    TQXEditFont* EditFixedFont = nullptr;
    TQXEditColor* EditFixedFontColor = nullptr;

    TQXCheckBox* CBSynchroColWidths = nullptr;

    TQXGroupBox* GBSpecificDisplays = nullptr;
    TQXCheckBox* CBSpecRnk = nullptr;
    TQXLabel* LabelColourRnk = nullptr;
    TQXEditColor* EditSpecRnkColor0 = nullptr;
    TQXEditColor* EditSpecRnkColor1 = nullptr;
    TQXEditColor* EditSpecRnkColor2 = nullptr;
    TQXCheckBox* CBSpecNum = nullptr;
    TQXLabel* LabelColourNum = nullptr;
    TQXEditColor* EditSpecNumColor0 = nullptr;
    TQXEditColor* EditSpecNumColor1 = nullptr;
    TQXEditColor* EditSpecNumColor2 = nullptr;

    // The up-down buttons of the number edits, in the order of the edits
    // above: X, Y, width, height, rows, row height, title rows, title height.
    TQXUpDown* UpDowns[8] = {};

    // The change handlers, each writing its control's value at once.
    void CBTypeChange(platform::TObject* sender);
    void EditXChange(platform::TObject* sender);
    void EditYChange(platform::TObject* sender);
    void EditWidthChange(platform::TObject* sender);
    void EditHeightChange(platform::TObject* sender);
    void EditRowCountChange(platform::TObject* sender);
    void EditRowHeightChange(platform::TObject* sender);
    void EditBkColor1Change(platform::TObject* sender);
    void EditBkColor2Change(platform::TObject* sender);
    void EditLinesColorChange(platform::TObject* sender);
    void CBHorzLinesClick(platform::TObject* sender);
    void CBVertLinesClick(platform::TObject* sender);
    void EditFixedRowsChange(platform::TObject* sender);
    void EditFixedColorChange(platform::TObject* sender);
    void EditFontChange(platform::TObject* sender);
    void EditFontColorChange(platform::TObject* sender);
    void EditFixedFontChange(platform::TObject* sender);
    void EditFixedFontColorChange(platform::TObject* sender);
    void EditFixedRowHeightChange(platform::TObject* sender);
    void CBSynchroColWidthsClick(platform::TObject* sender);
    void CBSpecRnkClick(platform::TObject* sender);
    void EditSpecRnkColor0Change(platform::TObject* sender);
    void EditSpecRnkColor1Change(platform::TObject* sender);
    void EditSpecRnkColor2Change(platform::TObject* sender);
    void CBSpecNumClick(platform::TObject* sender);
    void EditSpecNumColor0Change(platform::TObject* sender);
    void EditSpecNumColor1Change(platform::TObject* sender);
    void EditSpecNumColor2Change(platform::TObject* sender);

private:
    void BuildControls();
    void FillControls();
    void AttachHandlers();
    void Translate();
    // The grid redraws with the new values.
    void Repaint();

    TDisplayGrid* Module;
};

// Opens the dialog modally on the grid module with the caption, and deletes
// it afterwards: the grid kind's editor.
void EditDisplayGridParameters(TDisplayModule& module, const WideString& caption);
// Registers it as the grid kind's editor; called once at program start.
void RegisterDisplayGridDialog();
