#include "Common/Qxlib/controls/qxupdown.h"

using namespace platform;

TQXUpDown::TQXUpDown(TComponent* owner) : TCustomUpDown(owner) {
    SetMax(32767);
    SetMin(-32768);
}

void TQXUpDown::ButtonClick(TUDBtnType button) {
    TCustomUpDown::ButtonClick(button);
    DoMyOnClick(this, button);
}

void TQXUpDown::DoMyOnClick(TObject* sender, TUDBtnType button) {
    // The increment set at design time becomes the edit's step; the control
    // itself then counts by 1.
    if (Increment() != 1) {
        step_ = Increment();
        SetIncrement(1);
    }
    const bool up = button == btNext;
    if (TQXCustomEdit* edit = GetAssociateEdit())
        edit->Increment(up ? step_ : -step_);
    const TNotifyEvent& event = up ? OnUp : OnDown;
    if (event)
        event(sender);
}
