#pragma once
// The parameters dialog of a shape module: position and size, the kind of
// shape, fill colour, outline width and colour, and the text content whose
// presence shows the shape. A live editor (see dialogdisplaymodule.h).

#include "display/dialogdisplaymodule.h"

class TDisplayShape;
class TQXComboBox;
class TQXEditColor;
class TQXEditNum;
class TQXGroupBox;
class TQXLabel;
class TQXUpDown;

class TDialogDisplayShapeParameters : public TDialogDisplayModule {
public:
    // Filled from the module, which must outlive the dialog.
    TDialogDisplayShapeParameters(platform::TComponent* owner, TDisplayShape* module);

    TQXGroupBox* GBDisplay;
    TQXLabel* LabelShape;
    TQXComboBox* CBShape; // 0 rectangle, 1 rounded rectangle, 2 ellipse
    TQXLabel* LabelColour;
    TQXEditColor* EditBrushColor;
    TQXLabel* LabelBorderWidth;
    TQXEditNum* EditPenWidth;
    TQXUpDown* QXUpDown5;
    TQXLabel* LabelBorderColour;
    TQXEditColor* EditPenColor;
    TQXLabel* LabelVisibleIf;
    TQXComboBox* CBVisible; // 0 "-" (always shown) or a text content key

    void CBShapeChange(platform::TObject* sender);
    void EditBrushColorChange(platform::TObject* sender);
    void EditPenWidthChange(platform::TObject* sender);
    void EditPenColorChange(platform::TObject* sender);
    void CBVisibleChange(platform::TObject* sender);

private:
    TDisplayShape* module_;
};

// The shape module's editor: the dialog on the module, modal, with the caption.
void EditDisplayShapeParameters(TDisplayModule& module, const WideString& caption);
