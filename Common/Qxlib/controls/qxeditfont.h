#pragma once
// The font editor of the setup dialogs: the font's name and size written in
// the font itself, with a ">>" button at its right edge that opens the font
// dialog. A confirmed choice is copied into the editor's font, painted and
// announced through OnChange. Without effects the dialog offers no colour,
// underline or strike-out, and the font keeps the colour it had.

#include "Common/Qxlib/controls/qxeditwithbutton.h"

class TQXEditFont : public TQXEditWithButton {
public:
    explicit TQXEditFont(platform::TComponent* owner);

    // The editor's own font: callers may read it or assign another to it.
    platform::TFont* GetEditFont() { return &font_; }
    // Copies the font (name, size, style, colour), repaints, raises OnChange.
    void SetEditFont(const platform::TFont* font);
    TColor ColorBk() const { return colorBk_; }
    // Stores the background of the preview; repaints only when it changed.
    void SetColorBk(TColor color);
    bool UseFontEffects = true;
    // The font dialog, preset to a copy of the font; a confirmed choice is set.
    void ButtonClick(platform::TObject* sender) override;

protected:
    void Paint() override;

private:
    platform::TFont font_;
    TColor colorBk_ = clWhite;
};
