#pragma once
// The grid module's parameters dialog: a live editor of one grid module on
// the display (see dialogdisplaymodule.h): its kind, position, rows, colours,
// cell lines, fonts, title row, column-width synchronisation and framed rank
// and bib boxes. Every change goes into the module or its grid at once; the
// model reaches disk when the setup dialog saves it.

#include "display/dialogdisplaymodule.h"
#include "display/displaymodule.h"

class TDisplayGrid;
class TQXCheckBox;

class TDialogDisplayGridParameters : public TDialogDisplayModule {
public:
    // Filled from the module, which must outlive the dialog.
    TDialogDisplayGridParameters(platform::TComponent* owner, TDisplayGrid* module);

    TQXLabel* LabelType = nullptr;
    TQXComboBox* CBType = nullptr;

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

    // The up-down buttons of the rows, row height, title rows and title height.
    TQXUpDown* QXUpDown5 = nullptr;
    TQXUpDown* QXUpDown6 = nullptr;
    TQXUpDown* QXUpDown7 = nullptr;
    TQXUpDown* QXUpDown8 = nullptr;

    // The change handlers, each writing its control's value at once (the
    // position's are the base's; each font editor and its colour edit are
    // bound together by BindFontEditors).
    void CBTypeChange(platform::TObject* sender);
    void EditRowCountChange(platform::TObject* sender);
    void EditRowHeightChange(platform::TObject* sender);
    void EditBkColor1Change(platform::TObject* sender);
    void EditBkColor2Change(platform::TObject* sender);
    void EditLinesColorChange(platform::TObject* sender);
    void CBHorzLinesClick(platform::TObject* sender);
    void CBVertLinesClick(platform::TObject* sender);
    void EditFixedRowsChange(platform::TObject* sender);
    void EditFixedColorChange(platform::TObject* sender);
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
// it afterwards: the grid kind's editor (RegisterDisplayModuleDialogs).
void EditDisplayGridParameters(TDisplayModule& module, const WideString& caption);
