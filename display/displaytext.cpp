/*
 * Drives a label that shows a fixed caption, the window's user text or a mediator text. For
 * mediator text it keeps the label's font at the largest size, up to FontSize, at which the text
 * fits the label's width. FontSize is the nominal size: ReadSection, Rescale and ChangeFontSize
 * set it and reset NextFitCheck so the next RefreshContent refits. EditParameters and WriteSection
 * put the nominal size back on the label first, so the dialog and the model see the nominal font
 * rather than a shrunken one. RefreshContent is throttled by FitIntervalMs against the 64-bit tick
 * count.
 */
#include "display/displaytext.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "display/displayfont.h"
#include "display/displayform.h"
#include "display/displaymediator.h"
#include "platform/core/clock.h"

#include <map>

using platform::TAlignment;

namespace {

// Model files store 0 left, 1 right, 2 centred: the platform's own order.
TAlignment AlignmentFromModel(int value) {
    // Any stored value other than 1 or 2, negative ones included, reads as left.
    switch (value) {
    case 1:
        return platform::taRightJustify;
    case 2:
        return platform::taCenter;
    default:
        return platform::taLeftJustify;
    }
}

int AlignmentToModel(TAlignment alignment) {
    switch (alignment) {
    case platform::taRightJustify:
        return 1;
    case platform::taCenter:
        return 2;
    default:
        return 0;
    }
}

} // namespace

TDisplayText::TDisplayText() : TextLabel(new platform::TLabel(nullptr)) {
    platform::TLabel* label = TextLabel.get();
    // The label uses its own font and colour rather than its parent's, and is transparent except
    // while its dialog runs.
    label->SetParentFont(false);
    label->SetParentColor(false);
    label->SetTransparent(true);
    label->SetAutoSize(false);
    // A caption or a competitor's name shows "&" as it is.
    label->SetShowAccelChar(false);
    // A default TQXFont gives the label its starting font, and FontSize takes whatever size that
    // leaves.
    ApplyStoredFont(*label->Font(), TQXFont());
    FontSize = label->Font()->Size();
}

TDisplayText::~TDisplayText() = default;

WideString TDisplayText::GetDescription() {
    // A fixed text is described by its caption in quotes. A content key is described by the
    // caption the mediator lists for it, which is empty for a key the mediator does not list.
    if (DisplayType == 0)
        return u"\"" + TextLabel->Caption() + u"\"";
    if (DisplayType == UserTextType)
        return u"USER TEXT";
    std::map<int, WideString> keys;
    GetDisplayMediator()->GetTextContentKeys(keys);
    return KeyCaption(keys, DisplayType);
}

void TDisplayText::AttachTo(platform::TWinControl* parent) { TextLabel->SetParent(parent); }

void TDisplayText::ShowModule() { TextLabel->SetVisible(true); }

void TDisplayText::EditParameters() {
    platform::TLabel* label = TextLabel.get();
    // The label is opaque and at nominal size while the dialog edits it. Transparency is restored
    // afterwards and a refit is forced, so the next refresh takes in whatever the dialog changed.
    label->SetTransparent(false);
    label->Font()->SetSize(FontSize);
    RunDisplayModuleEditor(dmkText, *this);
    label->SetTransparent(true);
    NextFitCheck = 0;
}

void TDisplayText::ReadSection(TQXDbParameters& section) {
    platform::TLabel* label = TextLabel.get();
    DisplayType = section.ReadInteger("DISPLAY_TYPE", 0);
    label->SetCaption(section.ReadWideString("CAPTION"));
    ReadControlBounds(section, *label);
    ApplyStoredFont(*label->Font(), section.ReadFont("FONT"));
    label->SetColor(section.ReadColor("COLOR"));
    label->SetAlignment(AlignmentFromModel(section.ReadInteger("ALIGNMENT", 0)));
    // FontSize is read after the stored font is applied, so the stored size becomes the nominal
    // one.
    FontSize = label->Font()->Size();
    NextFitCheck = 0;
}

bool TDisplayText::WriteSection(TQXDbParameters& section) {
    platform::TLabel* label = TextLabel.get();
    // Restores the nominal size before writing, so a fitted, smaller size is never stored as the
    // font.
    label->Font()->SetSize(FontSize);
    try {
        section.WriteInteger("DISPLAY_TYPE", DisplayType);
        section.WriteWideString("CAPTION", label->Caption());
        WriteControlBounds(section, *label);
        section.WriteFont("FONT", StoredFont(*label->Font()));
        section.WriteColor("COLOR", label->Color());
        section.WriteInteger("ALIGNMENT", AlignmentToModel(label->Alignment()));
    } catch (const TQXDbException&) {
        return false;
    }
    return true;
}

void TDisplayText::MoveBy(int dx, int dy) { MoveControlBy(*TextLabel, dx, dy); }

void TDisplayText::Rescale(int oldWidth, int newWidth, int oldHeight, int newHeight) {
    RescaleControl(*TextLabel, oldWidth, newWidth, oldHeight, newHeight);
    // Example: size 20 going from 1000x500 to 2000x500 becomes 30 and is applied at once. The
    // forced refit then shrinks it if the text no longer fits.
    FontSize = RescaleFontSize(FontSize, oldWidth, newWidth, oldHeight, newHeight);
    TextLabel->Font()->SetSize(FontSize);
    NextFitCheck = 0;
}

void TDisplayText::SetFont(const platform::TFont* font) {
    // A null font leaves the label's font unchanged.
    if (font)
        TextLabel->Font()->Assign(*font);
}

void TDisplayText::ChangeFontSize(int delta) {
    // Shifts the nominal size; the forced refit then fits the current text to the new size.
    FontSize += delta;
    TextLabel->Font()->SetSize(FontSize);
    NextFitCheck = 0;
}

void TDisplayText::RefreshContent() {
    if (DisplayType == 0)
        return;
    platform::TLabel* label = TextLabel.get();
    const uint64_t now = platform::TickCount64();
    // The user text is compared at most once every FitIntervalMs and is set without fitting.
    if (DisplayType == UserTextType) {
        if (now < NextFitCheck)
            return;
        NextFitCheck = now + FitIntervalMs;
        TDisplayForm* form = CurrentDisplayForm();
        if (form && form->UserText != label->Caption())
            label->SetCaption(form->UserText);
        return;
    }
    WideString text = GetDisplayMediator()->GetTextContentValue(DisplayType);
    // A right-aligned text gets a trailing space, which then takes part in both the comparison
    // with the caption and the width measured by FitText.
    if (label->Alignment() == platform::taRightJustify)
        text += u" ";
    // An unchanged text is refit only after the interval has run out; a changed text is fitted and
    // shown at once.
    if (text == label->Caption() && now < NextFitCheck)
        return;
    FitText(text);
    label->SetCaption(text);
    NextFitCheck = now + FitIntervalMs;
}

// The largest size from the nominal one down to 0 at which the text fits.
void TDisplayText::FitText(const WideString& text) {
    platform::TLabel* label = TextLabel.get();
    platform::TCanvas* canvas = label->Canvas();
    // Measures on the label's canvas with a copy of the label's font, so the label's own font
    // changes only once the fitting size is known.
    canvas->Font = *label->Font();
    int size = FontSize;
    canvas->Font.SetSize(size);
    // Example: with FontSize 30, a label 200 wide, and a text measuring 240 at sizes 30 to 26 and
    // 198 at size 25, the loop stops at 25.
    while (size > 0 && CanvasTextWidth(canvas, text) > label->Width()) {
        --size;
        canvas->Font.SetSize(size);
    }
    // The label's font is set only when the fitted size differs from its current size.
    if (size != label->Font()->Size())
        label->Font()->SetSize(size);
}
