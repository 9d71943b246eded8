#pragma once
// What every control of the toolkit shares: the binding key DBIndex that
// dialogs give a control, the toolkit's font, and the enabled look of the
// input controls.

#include "platform/gui/controls.h"

// The binding key of a control: the name of a stored setting or a column
// number written as text, at most 32 characters. The control only keeps it.
class TQXDBIndexed {
public:
    static constexpr size_t kMaxLength = 32;

    const AnsiString& DBIndex() const { return dbIndex_; }
    // A longer key is refused with a plain message box and the old one stays.
    void SetDBIndex(const AnsiString& key);

private:
    AnsiString dbIndex_;
};

// The control's own font "Microsoft Sans Serif" of height -11 in the window
// text colour, instead of its parent's.
void SetToolkitFont(platform::TControl* control);

// The background of an input control: the window colour while enabled, the
// button face while disabled. With withTextColour the text goes back to the
// window text colour too.
void ApplyEnabledLook(platform::TControl* control, bool withTextColour);

// The look an input control (edit, combo box, memo) takes at construction: a
// 3-D frame of its own rather than its parent's, the toolkit's font and the
// enabled look.
void SetInputLook(platform::TWinControl* control, bool withTextColour);
