#pragma once
// The colour editor of the setup dialogs: a swatch of the chosen colour with
// a ">>" button at its right edge that opens the colour dialog. A confirmed
// choice is stored, painted and announced through OnChange.

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

class TQXEditColor : public platform::TCustomControl, public TQXDBIndexed {
public:
    static constexpr int kButtonWidth = 40;

    explicit TQXEditColor(platform::TComponent* owner);

    TColor EditColor() const { return editColor_; }
    // Stores the colour, repaints, and raises OnChange, also when the colour
    // did not change.
    virtual void SetEditColor(TColor color);
    // The colour dialog, preset to the colour; a confirmed choice is set.
    void ButtonClick(platform::TObject* sender);

    platform::TButton* Button() const { return button_; }
    platform::TNotifyEvent OnChange;

protected:
    void Paint() override;

private:
    TColor editColor_ = clWhite;
    platform::TButton* button_;
};

// The ">>" button of the colour and font editors: the editor's own font,
// aligned to its right edge.
platform::TButton* AddEditorButton(platform::TCustomControl* editor, int width,
                                   platform::TNotifyEvent onClick);
