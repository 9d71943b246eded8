/*
 * Checks the colour and font edits. The preview painters run on a recording canvas, whose
 * operations Fills and FirstText pick out. EditPreviewArea gives the part of the control left of
 * its button. The controls run on a ControlForm, with ScriptedDialogs answering the colour and
 * font dialogs in order, and each test counts OnChange calls.
 */
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditfont.h"
#include "Common/Qxlib/controls/qxeditwithbutton.h"

#include "platform/gui/recordingcanvas.h"
#include "tests/Common/Qxlib/controls/control_fixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The fills of a recorded painting, in order, with their colours.
std::vector<std::pair<TRect, TColor>> Fills(const TRecordingCanvas& canvas) {
    std::vector<std::pair<TRect, TColor>> out;
    // Keeps only fill operations, in painting order, so the first entry is the background or the
    // swatch.
    for (const TCanvasOp& op : canvas.Ops())
        if (op.kind == TCanvasOp::Fill)
            out.emplace_back(op.rect, op.color);
    return out;
}

// The result points into the canvas's operations, so it is valid only while the canvas lives; it
// is nullptr when no text was written.
const TCanvasOp* FirstText(const TRecordingCanvas& canvas) {
    for (const TCanvasOp& op : canvas.Ops())
        if (op.kind == TCanvasOp::Text)
            return &op;
    return nullptr;
}

TFont MakeFont(const char* name, int height, TColor color) {
    TFont font;
    font.SetName(name);
    font.SetHeight(height);
    font.SetColor(color);
    return font;
}

} // namespace

TEST(EditPreview, TheSwatchFillsTheAreaLeftOfTheButtonAndFramesItBlack) {
    TRecordingCanvas canvas;
    // A 100-pixel control with a 40-pixel button leaves Rect(0, 0, 60, 24).
    PaintColorSwatch(&canvas, EditPreviewArea(100, 24, 40), clRed);
    const auto fills = Fills(canvas);
    // The swatch comes first, then four black frame lines, each touching the left or the right
    // edge.
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[0], std::make_pair(Rect(0, 0, 60, 24), TColor(clRed)));
    for (size_t i = 1; i < fills.size(); ++i) {
        EXPECT_EQ(fills[i].second, TColor(clBlack));
        EXPECT_TRUE(fills[i].first.left == 0 || fills[i].first.right == 60);
    }
}

TEST(EditPreview, AControlNoWiderThanItsButtonPaintsNothing) {
    // Widths equal to, below and at zero against a 40-pixel button all give an empty area, and
    // nothing is recorded.
    for (int width : {40, 30, 0}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(EditPreviewArea(width, 24, 40).Width(), 0);
        TRecordingCanvas canvas;
        PaintColorSwatch(&canvas, EditPreviewArea(width, 24, 40), clRed);
        PaintFontPreview(&canvas, EditPreviewArea(width, 24, 40), MakeFont("Arial", -13, clBlack),
                         clWhite);
        EXPECT_TRUE(canvas.Ops().empty());
    }
}

// With the recording canvas's fixed measure, "Arial - 10" in height -13 is 10
// units of 6 pixels and 16 pixels high.
TEST(EditPreview, ThePreviewTextIsCentredInItsFontAndClippedToTheArea) {
    struct Case {
        int width;
        int left;
    };
    // The 60-pixel text is centred in width - 40: (100 - 60) / 2 = 20, (61 - 60) / 2 = 0 after
    // truncation, and (40 - 60) / 2 = -10. Its top is (24 - 16) / 2 = 4.
    for (const Case& c : {Case{140, 20}, Case{101, 0}, Case{80, -10}}) {
        SCOPED_TRACE(c.width);
        TRecordingCanvas canvas;
        const TFont font = MakeFont("Arial", -13, clBlue);
        PaintFontPreview(&canvas, EditPreviewArea(c.width, 24, 40), font, clYellow);
        const auto fills = Fills(canvas);
        ASSERT_FALSE(fills.empty());
        // The background fills the whole area before the text.
        EXPECT_EQ(fills[0], std::make_pair(Rect(0, 0, c.width - 40, 24), TColor(clYellow)));
        const TCanvasOp* text = FirstText(canvas);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, u"Arial - 10");
        EXPECT_EQ(text->rect.left, c.left);
        EXPECT_EQ(text->rect.top, 4);
        EXPECT_TRUE(text->font.SameAs(font));
        // The clip is the area, so the text of the narrowest case, which starts at -10, is cut at
        // the edges.
        ASSERT_TRUE(text->clip.has_value());
        EXPECT_EQ(*text->clip, Rect(0, 0, c.width - 40, 24));
    }
}

TEST(TQXEditColor, StartsWhiteAndAnnouncesEverySetColour) {
    ControlForm<TQXEditColor> f;
    int changes = 0;
    f.control->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(f.control->EditColor(), TColor(clWhite));
    // Setting the same white twice still raises OnChange each time.
    f.control->SetEditColor(clWhite);
    f.control->SetEditColor(clWhite);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(f.control->Button()->Caption(), u">>");
    EXPECT_EQ(f.control->Button()->Width(), 40);
}

TEST(TQXEditColor, TheButtonSetsAConfirmedColourOnly) {
    ControlForm<TQXEditColor> f;
    f.control->SetBounds(10, 10, 120, 24);
    guitest::ScriptedDialogs dialogs;
    int changes = 0;
    f.control->OnChange = [&](TObject*) { ++changes; };
    // The answers are used in order, and nullopt answers the first dialog as cancelled.
    dialogs.colorAnswers = {std::nullopt, TColor(clRed)};
    f.control->Button()->Click(); // cancelled
    EXPECT_EQ(f.control->EditColor(), TColor(clWhite));
    EXPECT_EQ(changes, 0);
    f.control->Button()->Click();
    EXPECT_EQ(f.control->EditColor(), TColor(clRed));
    EXPECT_EQ(changes, 1);
    guitest::ProcessEvents();
    TBitmap shot = guitest::Grab(f.control);
    // The 120-pixel control leaves an 80-pixel swatch, so (30, 12) lies inside it.
    EXPECT_TRUE(guitest::NearColor(shot.Canvas()->Pixel(30, 12), clRed));
}

// Without effects the dialog offers no colour, underline or strike-out, and
// the chosen font keeps the ones the control's font had.
TEST(TQXEditFont, WithoutEffectsTheChosenFontKeepsTheColourItHad) {
    struct Case {
        bool effects;
        TColor color;
        TFontStyles style;
    };
    // Without effects, the answer's colour and strike-out are dropped: the colour and underline
    // come from the old font and the bold from the answer. With effects, all of the answer is
    // taken.
    for (const Case& c :
         {Case{false, clRed, fsUnderline | fsBold}, Case{true, clBlue, fsStrikeOut | fsBold}}) {
        SCOPED_TRACE(c.effects);
        ControlForm<TQXEditFont> f;
        guitest::ScriptedDialogs dialogs;
        TFont red = MakeFont("Arial", -13, clRed);
        red.SetStyle(fsUnderline);
        f.control->SetEditFont(&red);
        f.control->UseFontEffects = c.effects;
        int changes = 0;
        f.control->OnChange = [&](TObject*) { ++changes; };
        TFont answer = MakeFont("Courier New", -16, clBlue);
        answer.SetStyle(fsStrikeOut | fsBold);
        dialogs.fontAnswers = {answer};
        f.control->Button()->Click();
        // Exactly one dialog was shown, and it was told whether to offer effects.
        ASSERT_EQ(dialogs.fontEffects, std::vector<bool>{c.effects});
        EXPECT_EQ(f.control->GetEditFont()->Name(), "Courier New");
        EXPECT_EQ(f.control->GetEditFont()->Height(), -16);
        EXPECT_EQ(f.control->GetEditFont()->Color(), c.color);
        EXPECT_EQ(f.control->GetEditFont()->Style(), c.style);
        EXPECT_EQ(changes, 1);
    }
}

TEST(TQXEditFont, ACancelledDialogChangesNothing) {
    ControlForm<TQXEditFont> f;
    guitest::ScriptedDialogs dialogs;
    int changes = 0;
    f.control->OnChange = [&](TObject*) { ++changes; };
    // No answer is scripted, so the font keeps its default Arial and no OnChange is raised.
    f.control->Button()->Click();
    EXPECT_EQ(f.control->GetEditFont()->Name(), "Arial");
    EXPECT_EQ(changes, 0);
}

namespace {

// Counts each Paint, then paints as usual.
class CountingEditFont : public TQXEditFont {
public:
    using TQXEditFont::TQXEditFont;
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        TQXEditFont::Paint();
    }
};

} // namespace

TEST(TQXEditFont, TheSameBackgroundDoesNotRepaint) {
    ControlForm<CountingEditFont> f;
    f.control->SetBounds(10, 10, 160, 24);
    guitest::ProcessEvents();
    const int before = f.control->paints;
    // White is the current background, so setting it again must not repaint.
    f.control->SetColorBk(clWhite);
    guitest::ProcessEvents();
    EXPECT_EQ(f.control->paints, before);
    // A different colour does repaint.
    f.control->SetColorBk(clYellow);
    guitest::ProcessEvents();
    EXPECT_GT(f.control->paints, before);
    EXPECT_EQ(f.control->ColorBk(), TColor(clYellow));
}
