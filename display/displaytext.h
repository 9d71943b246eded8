#pragma once
// The text module: a label showing a fixed caption, the operator's user text
// or the live text behind a content key of the mediator. A live text is
// shown in the largest font, up to the nominal size, at which it fits the
// label's width; the search starts again from the nominal size whenever the
// text changes, and at most every 2 s for an unchanged text (which catches a
// new width or nominal size).

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "display/displaymodule.h"
#include "platform/gui/stdctrls.h"

#include <cstdint>

class TDisplayText : public TDisplayModule {
public:
    // 0: fixed text; 1001: the window's user text; any other: a content key.
    static constexpr int UserTextType = 1001;
    static constexpr uint64_t FitIntervalMs = 2000;

    TDisplayText();
    ~TDisplayText() override;

    WideString GetKindName() const override { return u"TEXT"; }
    WideString GetDescription() override;
    void AttachTo(platform::TWinControl* parent) override;
    void ShowModule() override;
    void EditParameters() override;
    void ReadSection(TQXDbParameters& section) override;
    bool WriteSection(TQXDbParameters& section) override;
    void MoveBy(int dx, int dy) override;
    void Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) override;
    void SetFont(const platform::TFont* font) override;
    void ChangeFontSize(int delta) override;
    void RefreshContent() override;

    // The settings the module's dialog edits.
    int DisplayType = 0;
    // The nominal font size; the label's font is smaller while a long text
    // is shown.
    int FontSize = 8;

    platform::TLabel* Label() const { return TextLabel.get(); }
    // Makes the next refresh fit the text again.
    void ForceFit() { NextFitCheck = 0; }

private:
    void FitText(const WideString& text);

    SmartPtr<platform::TLabel> TextLabel;
    uint64_t NextFitCheck = 0;
};
