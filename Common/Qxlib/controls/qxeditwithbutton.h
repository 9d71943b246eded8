#pragma once
// What the colour and font editors share: a custom-painted control with a
// ">>" button on its right edge that opens a dialog, and the painting of the
// area left of the button, on any canvas so that tests can record it (the
// area filled and framed in black, with the font editor's preview text
// centred in it).

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

class TQXEditWithButton : public platform::TCustomControl, public TQXDBIndexed {
public:
    static constexpr int kButtonWidth = 40;

    explicit TQXEditWithButton(platform::TComponent* owner);

    // Opens the editor's dialog; a confirmed choice is stored, painted and
    // announced through OnChange.
    virtual void ButtonClick(platform::TObject* sender) = 0;

    platform::TButton* Button() const { return button_; }
    platform::TNotifyEvent OnChange;

protected:
    // The area left of the button, where the editor paints.
    platform::TRect PreviewArea() const;
    void Changed();

private:
    platform::TButton* button_;
};

// The area left of the button: (0, 0) to (width - buttonWidth, height), empty
// when the control is not wider than its button.
platform::TRect EditPreviewArea(int width, int height, int buttonWidth);

// The preview text of a font: its name, " - " and its size in points.
WideString FontPreviewText(const platform::TFont& font);

// The swatch: the area filled with the colour, framed in black.
void PaintColorSwatch(platform::TCanvas* canvas, const platform::TRect& area, TColor color);

// The preview: the area filled with the background, the font's preview text
// in that font centred in it (left at (area width - text width) / 2, top at
// (height - text height) / 2) and clipped to it, framed in black.
void PaintFontPreview(platform::TCanvas* canvas, const platform::TRect& area,
                      const platform::TFont& font, TColor background);
