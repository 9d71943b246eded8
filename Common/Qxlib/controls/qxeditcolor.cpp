#include "Common/Qxlib/controls/qxeditcolor.h"

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/controls/qxeditpreview.h"
#include "platform/gui/dialogs.h"

using namespace platform;

TButton* AddEditorButton(TCustomControl* editor, int width, TNotifyEvent onClick) {
    auto* button = new TButton(editor);
    button->SetParentFont(false);
    button->SetParent(editor);
    button->SetWidth(width);
    button->SetAlign(alRight);
    button->SetCaption(u">>");
    button->OnClick = std::move(onClick);
    return button;
}

TQXEditColor::TQXEditColor(TComponent* owner) : TCustomControl(owner) {
    SetEraseBackground(false);
    button_ = AddEditorButton(this, kButtonWidth, [this](TObject* sender) { ButtonClick(sender); });
}

void TQXEditColor::SetEditColor(TColor color) {
    editColor_ = color;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TQXEditColor::ButtonClick(TObject*) {
    SmartPtr<TColorDialog> dialog(new TColorDialog(nullptr));
    dialog->Color = editColor_;
    if (dialog->Execute())
        SetEditColor(dialog->Color);
}

void TQXEditColor::Paint() {
    PaintColorSwatch(Canvas(), EditPreviewArea(Width(), Height(), button_->Width()), editColor_);
}
