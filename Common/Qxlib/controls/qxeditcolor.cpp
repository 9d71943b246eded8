/*
 * Implements the colour editor: the button opens a colour dialog preset to the stored colour, and
 * a confirmed choice goes through SetEditColor, which stores, repaints and raises OnChange.
 */
#include "Common/Qxlib/controls/qxeditcolor.h"

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "platform/gui/dialogs.h"

using namespace platform;

TQXEditColor::TQXEditColor(TComponent* owner) : TQXEditWithButton(owner) {}

void TQXEditColor::SetEditColor(TColor color) {
    editColor_ = color;
    Changed();
}

void TQXEditColor::ButtonClick(TObject*) {
    SmartPtr<TColorDialog> dialog(new TColorDialog(nullptr));
    dialog->Color = editColor_;
    // A cancelled dialog leaves the colour as it was and raises nothing.
    if (dialog->Execute())
        SetEditColor(dialog->Color);
}

void TQXEditColor::Paint() { PaintColorSwatch(Canvas(), PreviewArea(), editColor_); }
