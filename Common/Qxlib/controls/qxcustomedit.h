#pragma once
// The base of the toolkit's single-line edits: the binding key, the toolkit's
// look (own font, 3-D frame, button-face background while disabled) and two
// virtual operations that the typed edits give a meaning: Increment (stepped
// by an up-down control) and SetFontColor (red while a value is invalid).

#include "Common/Qxlib/controls/qxoverwritetyping.h"
#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

class TQXCustomEdit : public platform::TCustomEdit, public TQXDBIndexed {
public:
    explicit TQXCustomEdit(platform::TComponent* owner);

    virtual bool IsCtl3DStored() const { return true; }
    // Steps the value; nothing in this class.
    virtual void Increment(int step) { (void)step; }
    virtual void SetFontColor(TColor color) { Font()->SetColor(color); }

    void SetEnabled(bool enabled) override;

protected:
    // Overwrite typing over a fixed layout (date and time edits): the caret
    // keys jump over separators and every key-down is consumed; a digit or
    // Backspace changes the text at the caret, any other character is dropped.
    void OverwriteKeyDown(const TQXOverwriteTyping& typing, uint16_t& key);
    void OverwriteKeyPress(const TQXOverwriteTyping& typing, char16_t typed);

    // Runs the change, enter or exit handling with OnChange detached, so that
    // reformatting the text raises no change.
    template <typename F> void WithoutOnChange(F&& f) {
        platform::TNotifyEvent saved = std::move(OnChange);
        OnChange = nullptr;
        struct Restore {
            platform::TNotifyEvent& target;
            platform::TNotifyEvent& saved;
            ~Restore() { target = std::move(saved); }
        } restore{OnChange, saved};
        f();
    }
};
