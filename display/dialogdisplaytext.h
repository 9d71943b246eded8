#pragma once
// The parameters dialog of a text module: position and size of its label,
// alignment, background colour, font and font colour, and what it shows (a
// fixed text, the operator's user text or one of the mediator's text
// contents). A live editor: every change reaches the label at once (see
// dialogdisplaymodule.h).

#include "display/dialogdisplaymodule.h"

class TDisplayText;
class TQXComboBox;
class TQXEditAlpha;
class TQXEditColor;
class TQXEditFont;
class TQXGroupBox;
class TQXLabel;

class TDialogDisplayTextParameters : public TDialogDisplayModule {
public:
    // Filled from the module, which must outlive the dialog.
    TDialogDisplayTextParameters(platform::TComponent* owner, TDisplayText* module);

    TQXLabel* LabelAlignment;
    TQXComboBox* CBAlign; // 0 left, 1 centre, 2 right
    TQXGroupBox* GBDisplay;
    TQXLabel* LabelBkColour;
    TQXEditColor* EditBkColor;
    TQXLabel* LabelFont;
    TQXEditFont* EditFont;
    TQXEditColor* EditFontColor;
    TQXGroupBox* GBData;
    TQXComboBox* CBData; // 0 fixed text, 1001 user text, or a content key
    TQXLabel* LabelFixedText;
    TQXEditAlpha* EditText;

    void CBAlignSelect(platform::TObject* sender);
    void EditBkColorChange(platform::TObject* sender);
    void CBDataSelect(platform::TObject* sender);
    void EditTextChange(platform::TObject* sender);

private:
    TDisplayText* module_;
};

// The text module's editor: the dialog on the module, modal, with the caption.
void EditDisplayTextParameters(TDisplayModule& module, const WideString& caption);
