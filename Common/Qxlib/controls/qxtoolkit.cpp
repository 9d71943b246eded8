/*
 * Helpers shared by the toolkit's controls: a binding key with a length limit, and functions that
 * give a control a fixed font and colours that follow its enabled state. SetInputLook applies the
 * frame, then the font, then the colours.
 */
#include "Common/Qxlib/controls/qxtoolkit.h"

#include "platform/gui/dialogs.h"

void TQXDBIndexed::SetDBIndex(const AnsiString& key) {
    // A key of exactly kMaxLength characters is still accepted.
    if (key.size() > kMaxLength) {
        platform::ShowMessage(u"setdbindex : value not permit");
        return;
    }
    dbIndex_ = key;
}

void SetToolkitFont(platform::TControl* control) {
    platform::TFont* font = control->Font();
    font->SetName("Microsoft Sans Serif");
    font->SetHeight(-11);
    font->SetColor(clWindowText);
    // Keeps the font set above from being replaced by the parent's font.
    control->SetParentFont(false);
}

void ApplyEnabledLook(platform::TControl* control, bool withTextColour) {
    control->SetColor(control->Enabled() ? clWindow : clBtnFace);
    if (withTextColour)
        control->Font()->SetColor(clWindowText);
}

void SetInputLook(platform::TWinControl* control, bool withTextColour) {
    control->SetCtl3D(true); // also stops taking the parent's
    SetToolkitFont(control);
    ApplyEnabledLook(control, withTextColour);
}
