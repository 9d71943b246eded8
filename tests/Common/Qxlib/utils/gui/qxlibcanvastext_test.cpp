#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "platform/gui/recordingcanvas.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const TCanvasOp* TextOp(const TRecordingCanvas& c) {
    for (const TCanvasOp& op : c.Ops())
        if (op.kind == TCanvasOp::Text)
            return &op;
    return nullptr;
}

// The recording canvas measures p / 2 pixels a character and p + p / 4 a line,
// p the font's pixel height: size 12 is 16 pixels, 8 a character, 20 a line.
TRecordingCanvas Canvas(int size) {
    TRecordingCanvas c;
    c.Font.SetSize(size);
    return c;
}

} // namespace

TEST(CanvasText, WithoutACanvasEverythingIsZero) {
    EXPECT_EQ(CanvasTextWidth(nullptr, u"abc"), 0);
    EXPECT_EQ(CanvasTextHeight(nullptr, u"abc"), 0);
    EXPECT_EQ(CanvasTextOutAligned(nullptr, 1, 1, u"abc", 0), 0);
    EXPECT_EQ(CanvasTextFit(nullptr, Rect(0, 0, 10, 10), u"abc", 0, true), 0);
}

TEST(CanvasText, MeasuresInTheCanvasFont) {
    TRecordingCanvas c = Canvas(12);
    EXPECT_EQ(CanvasTextWidth(&c, u"abc"), 24);
    EXPECT_EQ(CanvasTextHeight(&c, u"Wp"), 20);
}

TEST(CanvasText, OutAlignedPlacesTheTopLeftCorner) {
    struct Case {
        int alignment;
        int left; // -1: nothing drawn
    } cases[] = {{0, 100}, {1, 100 - 12}, {2, 100 - 24}, {3, -1}, {-1, -1}};
    for (const auto& k : cases) {
        TRecordingCanvas c = Canvas(12);
        c.Brush.Style = bsClear;
        EXPECT_EQ(CanvasTextOutAligned(&c, 100, 7, u"abc", k.alignment), 24);
        const TCanvasOp* op = TextOp(c);
        if (k.left < 0) {
            EXPECT_EQ(op, nullptr) << k.alignment;
            continue;
        }
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->rect.left, k.left) << k.alignment;
        EXPECT_EQ(op->rect.top, 7);
    }
    TRecordingCanvas c = Canvas(12);
    EXPECT_EQ(CanvasTextOutAligned(&c, 1, 1, u"", 0), 0);
    EXPECT_TRUE(c.Ops().empty());
    // An odd width loses its half pixel: x - w / 2.
    EXPECT_EQ(CanvasTextOutAligned(&c, 100, 0, u"abcde", 1), 40);
    EXPECT_EQ(TextOp(c)->rect.left, 80);
}

TEST(CanvasText, FitPlacesByMarginAndCentresByWp) {
    // Size 12: margin "." 8 pixels, "abc" 24, line 20.
    struct Case {
        int alignment;
        int left;
    } cases[] = {{0, 10 + 8}, {1, 10 + (100 - 24) / 2}, {2, 110 - 24 - 8}};
    for (const auto& k : cases) {
        TRecordingCanvas c = Canvas(12);
        EXPECT_EQ(CanvasTextFit(&c, Rect(10, 5, 110, 45), u"abc", k.alignment, false), 24);
        const TCanvasOp* op = TextOp(c);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->rect.left, k.left) << k.alignment;
        EXPECT_EQ(op->rect.top, 5 + (40 - 20) / 2);
        EXPECT_EQ(op->clip, std::optional<TRect>(Rect(10, 5, 110, 45)));
        EXPECT_EQ(c.Ops().front().kind, TCanvasOp::Fill); // the brush fills the rectangle
        EXPECT_EQ(c.Font.Size(), 12);
    }
    // Another alignment: nothing drawn, the width answered.
    TRecordingCanvas c = Canvas(12);
    EXPECT_EQ(CanvasTextFit(&c, Rect(0, 0, 100, 40), u"abc", 5, false), 24);
    EXPECT_TRUE(c.Ops().empty());
}

TEST(CanvasText, FitCentresWithTruncationTowardZero) {
    // A rectangle lower than a line: the text starts above the rectangle.
    TRecordingCanvas c = Canvas(12);
    CanvasTextFit(&c, Rect(0, 10, 100, 15), u"abc", 0, false);
    EXPECT_EQ(TextOp(c)->rect.top, 10 + (5 - 20) / 2); // -7, not -8
}

TEST(CanvasText, FitShrinksUntilTheTextAndOneMarginFit) {
    struct Case {
        int width;
        int size; // the size the font ends with
    } cases[] = {
        {1000, 12}, // fits at once
        {95, 0},    // the largest size at which it fits
        {1, 4},     // never below 4
    };
    for (const auto& k : cases) {
        TRecordingCanvas c = Canvas(12);
        const WideString text = u"xxxxxxxxxxxx";
        int w = CanvasTextFit(&c, Rect(0, 0, k.width, 30), text, 0, true);
        int size = c.Font.Size();
        EXPECT_GE(size, 4);
        EXPECT_EQ(w, c.TextWidth(text));
        if (size > 4) {
            EXPECT_LE(w + c.TextWidth(u"."), k.width) << k.width;
        }
        // One size more would not have fitted (or the start size was kept).
        if (size < 12) {
            TRecordingCanvas bigger = Canvas(size + 1);
            EXPECT_GT(bigger.TextWidth(text) + bigger.TextWidth(u"."), k.width);
        }
        if (k.width == 1 || k.width == 1000) {
            EXPECT_EQ(size, k.size);
        }
    }
    // Without shrink the font never changes.
    TRecordingCanvas c = Canvas(12);
    CanvasTextFit(&c, Rect(0, 0, 5, 30), u"xxxxxxxx", 0, false);
    EXPECT_EQ(c.Font.Size(), 12);
}

TEST(CanvasText, FitOfAnEmptyTextFillsTheRectangleOnly) {
    TRecordingCanvas c = Canvas(12);
    EXPECT_EQ(CanvasTextFit(&c, Rect(0, 0, 50, 20), u"", 1, true), 0);
    ASSERT_EQ(c.Ops().size(), 1u);
    EXPECT_EQ(c.Ops()[0].kind, TCanvasOp::Fill);
    EXPECT_EQ(c.Ops()[0].rect, Rect(0, 0, 50, 20));
}

TEST(CanvasText, FitOnPixelsStaysInsideTheRectangle) {
    TBitmap b;
    b.SetSize(200, 60);
    TCanvas* c = b.Canvas();
    c->Font.SetName("Arial");
    c->Font.SetSize(30);
    c->Brush.Color = clYellow;
    TRect r = Rect(20, 10, 120, 50);
    CanvasTextFit(c, r, u"A rather long caption", 1, true);
    EXPECT_LT(c->Font.Size(), 30);
    EXPECT_GE(c->Font.Size(), 4);
    EXPECT_EQ(b.Pixel(19, 30), clWhite);
    EXPECT_EQ(b.Pixel(120, 30), clWhite);
    EXPECT_EQ(b.Pixel(20, 10), clYellow);
    TRect ink = guitest::InkBounds(b, clWhite, 0);
    EXPECT_EQ(ink, r); // the filled rectangle, nothing outside it
}
