#pragma once
// The parameters dialog of an image module: position and size, what it shows
// (a picture file, the maker logo, the user logos or a data image), the
// picture file of the start folder, stretching and alignments. A live editor
// (see dialogdisplaymodule.h): a typed file name is taken letter by letter,
// and the picture changes only when the name reaches a file that loads.

#include "Common/Qxlib/containers/qxlist2.h"
#include "display/dialogdisplaymodule.h"

class TDisplayBitmap;
class TQXCheckBox;
class TQXComboBox;
class TQXComboBoxText;
class TQXGroupBox;
class TQXLabel;

class TDialogDisplayBitmapParameters : public TDialogDisplayModule {
public:
    // Filled from the module, which must outlive the dialog.
    TDialogDisplayBitmapParameters(platform::TComponent* owner, TDisplayBitmap* module);

    TQXGroupBox* GBDisplay;
    TQXLabel* LabelType;
    TQXComboBox* CBType; // 0 picture file, 1000 maker logo, 1002 user logos, or a data image
    TQXLabel* LabelFile;
    TQXComboBoxText* CBFile; // relative to the start folder
    TQXCheckBox* CBStretch;
    TQXLabel* LabelHzAlign;
    TQXComboBox* CBAlignHorz; // 0 left, 1 centre, 2 right
    TQXLabel* LabelVtAlign;
    TQXComboBox* CBAlignVert; // 0 top, 1 centre, 2 bottom

    void CBTypeChange(platform::TObject* sender);
    void CBFileChange(platform::TObject* sender);
    void CBStretchClick(platform::TObject* sender);
    void CBAlignHorzChange(platform::TObject* sender);
    void CBAlignVertChange(platform::TObject* sender);

private:
    TDisplayBitmap* module_;
};

// The names of the ".bmp" files of the folder (the extension in any case),
// in code-unit order.
void ListBitmapFiles(const WideString& folder, TQXList2<WideString>& names);

// The image module's editor: the dialog on the module, modal, with the caption.
void EditDisplayBitmapParameters(TDisplayModule& module, const WideString& caption);
