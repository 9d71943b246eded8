/*
 * Checks the painted output of the info label panel through screen grabs. A subclass counts paint
 * calls, and a fixture puts it on a lime form with a chosen style and size; each test then
 * compares sampled pixels with expected colours. Style 0 is a shaded rounded box with an optional
 * light, styles 3 and 4 wrap words, and style 5 draws a board of boxes parsed from a "|"-separated
 * caption. Styles 6 and -1 draw nothing. The static string helpers are checked without a window.
 */
#include "Common/Qxlib/controls/qxlabelinfo.h"

#include "Common/Qxlib/utils/qxlibutils_colors.h"
#include "tests/Common/Qxlib/controls/control_fixture.h"

#include <gtest/gtest.h>

using namespace platform;
using guitest::Grab;
using guitest::NearColor;

namespace {

// Counts calls to Paint so a test can tell whether a setter caused a repaint; tests read the count
// only after processing events, so pending repaints have run.
class CountingPanel : public TQXLabelInfo {
public:
    using TQXLabelInfo::TQXLabelInfo;
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        TQXLabelInfo::Paint();
    }
};

// The label type and bounds are set before events are processed, so the first paint already uses
// that style and size.
struct Panel : ControlForm<CountingPanel> {
    Panel(int type, int w, int h) {
        form->SetColor(clLime);
        control->SetLabelType(type);
        control->SetBounds(0, 0, w, h);
        guitest::ProcessEvents();
    }
    TBitmap Shot() { return Grab(control); }
};

// Compares two images pixel by pixel, and images of different sizes count as different; used to
// show that an extra caption line changes nothing drawn.
bool SameImage(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return false;
    return true;
}

} // namespace

// Setting a property to the value it already holds (caption, font height -20, light off, type 0)
// must not add paints; only a real change, turning the light on, does.
TEST(LabelInfo, DefaultsAndRepaintsOnlyOnChange) {
    Panel p(0, 200, 30);
    CountingPanel* l = p.control;
    EXPECT_FALSE(l->Light());
    EXPECT_EQ(l->LightColor(), clRed);
    EXPECT_FALSE(l->TabStop());
    l->SetCaption(u"Hello");
    guitest::ProcessEvents();
    // The paint count once the caption has settled is the baseline for the unchanged setters
    // below.
    const int after = l->paints;
    l->SetCaption(u"Hello");
    l->SetFontHeight(-20);
    l->SetLight(false);
    l->SetLabelType(0);
    guitest::ProcessEvents();
    EXPECT_EQ(l->paints, after);
    l->SetLight(true);
    guitest::ProcessEvents();
    EXPECT_GT(l->paints, after);
}

TEST(LabelInfo, OtherStylesAndEmptyPanelsPaintNothing) {
    // Styles 6 and -1 leave all three sample points at the corner colour, even with a caption set.
    for (int type : {6, -1}) {
        Panel p(type, 100, 30);
        p.control->SetCaption(u"text");
        const TBitmap shot = p.Shot();
        const TColor corner = shot.Pixel(1, 1);
        for (auto [x, y] : {std::pair{50, 15}, {98, 28}, {10, 20}})
            EXPECT_EQ(shot.Pixel(x, y), corner) << type;
    }
}

TEST(LabelInfo, Style0ShadedBoxWithLight) {
    Panel p(0, 200, 40);
    CountingPanel* l = p.control;
    // With no caption and no light, the top row is near the window colour and the bottom row near
    // the info background, so the shading runs downward.
    const TBitmap blank = p.Shot();
    // The blend runs from the window colour to the info colour.
    EXPECT_TRUE(NearColor(blank.Pixel(100, 1), clWindow, 4));
    EXPECT_TRUE(NearColor(blank.Pixel(100, 38), clInfoBk, 8));
    EXPECT_TRUE(NearColor(blank.Pixel(0, 20), clBtnShadow)); // the rounded outline
    l->SetLight(true);
    l->SetLightColor(clLime);
    const TBitmap lit = p.Shot();
    // The light is drawn near the left edge, at x 9 in the middle row, in the light colour.
    EXPECT_TRUE(NearColor(lit.Pixel(9, 20), clLime));
    // Disabled: mixed colours.
    l->SetLight(false);
    l->SetEnabled(false);
    const TBitmap off = p.Shot();
    // A disabled panel mixes the window colour and the button face colour with weights 2 and 3.
    EXPECT_TRUE(NearColor(off.Pixel(100, 1), MixColorsWeighted(clWindow, 2, clBtnFace, 3), 4));
}

TEST(LabelInfo, Style0DrawsTwoLinesAtMostAndShrinksToSize4) {
    Panel p(0, 200, 40);
    CountingPanel* l = p.control;
    l->SetCaption(u"first\r\nsecond");
    const TBitmap two = p.Shot();
    l->SetCaption(u"first\r\nsecond\r\nthird");
    // A third caption line changes no pixel, so at most two lines are drawn.
    EXPECT_TRUE(SameImage(two, p.Shot()));
    // Two hundred W characters cannot fit in 200 pixels, so the font shrinks to size 4; the size
    // is read from the canvas after the paint.
    l->SetCaption(WideString(200, u'W'));
    p.Shot();
    EXPECT_EQ(l->Canvas()->Font.Size(), 4);
}

TEST(LabelInfo, WrappedStylesEndOnAWordWiderThanTheLine) {
    for (int type : {3, 4}) {
        Panel p(type, 60, 60);
        p.control->SetCaption(u"  extraordinarily long");
        // Leading blanks and a word wider than the 60-pixel line must still leave ink that differs
        // from the info colour by more than 40.
        const TRect ink = guitest::InkBounds(p.Shot(), clInfoBk, 40);
        EXPECT_GT(ink.right, 0) << type;
    }
}

TEST(LabelInfo, Style5BoardOfBoxes) {
    // The boxes sit 32 pixels apart across and 30 down from 2,2, so 100 pixels give three columns
    // and 62 give two rows.
    Panel p(5, 100, 62); // three columns, two rows
    CountingPanel* l = p.control;
    l->SetLightColor(clSilver);
    l->SetCaption(u"12r|7|3g\u00B0|");
    const TBitmap shot = p.Shot();
    // Box k at ((k - 1) mod 3 x 32 + 2, (k - 1) div 3 x 30 + 2).
    EXPECT_TRUE(NearColor(shot.Pixel(2 + 4, 2 + 22), RGBColor(255, 90, 90)));
    EXPECT_TRUE(NearColor(shot.Pixel(34 + 4, 2 + 22), clWhite));
    EXPECT_TRUE(NearColor(shot.Pixel(66 + 4, 2 + 22), RGBColor(100, 235, 80)));
    EXPECT_TRUE(NearColor(shot.Pixel(66 + 2, 2 + 2), clBlack));   // the tag of box 3
    EXPECT_TRUE(NearColor(shot.Pixel(34 + 30, 2 + 10), clBlack)); // the shadow of box 2
    EXPECT_TRUE(NearColor(shot.Pixel(50, 50), clSilver));         // the background
    // Without the last "|" the third box is not drawn.
    l->SetCaption(u"12r|7|3g\u00B0");
    EXPECT_TRUE(NearColor(p.Shot().Pixel(66 + 4, 2 + 22), clSilver));

    l->SetCaption(u"12r|7|3g\u00B0|");
    // Hit testing uses the same grid: 80,15 falls in box 3 of the first row, 3,15 is on the rim of
    // box 1, and 15,45 is box 4, which has no token.
    EXPECT_EQ(l->GetNumByPosForType5({15, 15}), 12);
    EXPECT_EQ(l->GetNumByPosForType5({48, 15}), 7);
    EXPECT_EQ(l->GetNumByPosForType5({80, 15}), 3);
    EXPECT_EQ(l->GetNumByPosForType5({3, 15}), 0);  // on the rim
    EXPECT_EQ(l->GetNumByPosForType5({15, 45}), 0); // no fourth token
}

TEST(LabelInfo, StringHelpers) {
    // Cut keeps the first n characters. CountLines gives 0 for an empty text. GetLine counts from
    // 1. LastDelimiter returns a position counted from 1, or 0 when the character is absent.
    EXPECT_EQ(TQXLabelInfo::Cut(u"abcdef", 2), u"ab");
    EXPECT_EQ(TQXLabelInfo::CountLines(u""), 0);
    EXPECT_EQ(TQXLabelInfo::CountLines(u"a\r\nb\r\nc"), 3);
    EXPECT_EQ(TQXLabelInfo::GetLine(u"a\r\nb\r\nc", 2), u"b");
    EXPECT_EQ(TQXLabelInfo::LastDelimiter(u"a|b|c", u'|'), 4);
    EXPECT_EQ(TQXLabelInfo::LastDelimiter(u"abc", u'|'), 0);
    // Replace changes the string it is given in place.
    WideString t = u"a\r\nb";
    TQXLabelInfo::Replace(t, u"\r\n", u" ");
    EXPECT_EQ(t, u"a b");
}
