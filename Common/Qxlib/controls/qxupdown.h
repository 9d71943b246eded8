#pragma once
// A pair of arrow buttons bound to a typed edit: each click steps the edit's
// value through its own Increment (numbers stay in range, dates never go below
// 0, text and time edits ignore it). The edit is followed, so that a deleted
// edit is seen as gone.

#include "Common/Qxlib/controls/qxcustomedit.h"
#include "platform/gui/comctrls.h"

class TQXUpDown : public platform::TCustomUpDown {
public:
    explicit TQXUpDown(platform::TComponent* owner);

    TQXCustomEdit* GetAssociateEdit() const { return edit_.Get(); }
    void SetAssociateEdit(TQXCustomEdit* edit) { edit_ = edit; }

    platform::TNotifyEvent OnUp;
    platform::TNotifyEvent OnDown;

    void ButtonClick(platform::TUDBtnType button) override;

protected:
    // A click: the edit steps by the up-down's increment, then OnUp or OnDown.
    void DoMyOnClick(platform::TObject* sender, platform::TUDBtnType button);

private:
    platform::TComponentRef<TQXCustomEdit> edit_;
    int step_ = 1;
};
