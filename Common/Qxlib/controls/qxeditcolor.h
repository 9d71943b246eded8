#pragma once
// The colour editor of the setup dialogs: a swatch of the chosen colour with
// a ">>" button at its right edge that opens the colour dialog. A confirmed
// choice is stored, painted and announced through OnChange.

#include "Common/Qxlib/controls/qxeditwithbutton.h"

class TQXEditColor : public TQXEditWithButton {
public:
    explicit TQXEditColor(platform::TComponent* owner);

    TColor EditColor() const { return editColor_; }
    // Stores the colour, repaints, and raises OnChange, also when the colour
    // did not change.
    virtual void SetEditColor(TColor color);
    // The colour dialog, preset to the colour; a confirmed choice is set.
    void ButtonClick(platform::TObject* sender) override;

protected:
    void Paint() override;

private:
    TColor editColor_ = clWhite;
};
