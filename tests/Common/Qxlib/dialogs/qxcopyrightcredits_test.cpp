// The moving parts of the about box without its window: credit prefixes,
// where the lines go and how they fade, the painting on a recording canvas,
// the logo's growth, the scroll, the drag and the automatic close.

#include "Common/Qxlib/dialogs/qxcopyrightcredits.h"

#include "platform/gui/recordingcanvas.h"
#include "tests/support/list_items.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace platform;

namespace {

// Writes a place as "line@row", adding "~grey" when the line is fading, for example "9@270~85".
std::string Describe(const TQXCreditPlace& p) {
    return std::to_string(p.Line) + "@" + std::to_string(p.Row) +
           (p.Grey ? "~" + std::to_string(*p.Grey) : "");
}

std::vector<std::string> Describe(const TQXCreditLayout& layout) {
    std::vector<std::string> out;
    for (const TQXCreditPlace& p : layout.Places)
        out.push_back(Describe(p));
    return out;
}

} // namespace

// A leading "<" takes a digit for the size (a non-digit such as "x" gives 0), then a style letter,
// B bold, U underline or * inverted and bold, then "." before the text. An unknown letter gives no
// style, an inverted text is padded with a space on each side, and a "<" that is not first is
// plain text.
TEST(CreditLines, PrefixGivesSizeAndStyle) {
    struct Case {
        const char16_t* line;
        int sizeAdd;
        bool bold, underline, inverted;
        const char16_t* text;
    } cases[] = {
        {u"<2B.Timing", 2, true, false, false, u"Timing"},
        {u"<x*.Crew", 0, true, false, true, u" Crew "},
        {u"<3U.Thanks", 3, false, true, false, u"Thanks"},
        {u"<9Z.Odd style", 9, false, false, false, u"Odd style"},
        {u"<0B", 0, true, false, false, u""},
        {u"<2", 2, false, false, false, u""},
        {u"<", 0, false, false, false, u""},
        {u"", 0, false, false, false, u""},
        {u"plain <2B.", 0, false, false, false, u"plain <2B."},
    };
    for (const Case& c : cases) {
        const TQXCreditLine line = ReadCreditLine(c.line);
        const std::string what = Utf16ToUtf8(c.line);
        EXPECT_EQ(line.SizeAdd, c.sizeAdd) << what;
        EXPECT_EQ(line.Bold, c.bold) << what;
        EXPECT_EQ(line.Underline, c.underline) << what;
        EXPECT_EQ(line.Inverted, c.inverted) << what;
        EXPECT_EQ(line.Text, c.text) << what;
    }
}

// Lines 20 pixels high in a box 300 high: the first line starts at 100; the
// bottom fade starts at 250 (the last line's top at 280), the top fade at 30.
TEST(CreditLines, PlacesAndFades) {
    auto ten = WideList({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10"});
    struct Case {
        const char* name;
        TQXList2<WideString> lines;
        int offset;
        std::vector<std::string> places;
        bool ended;
    } cases[] = {
        {"at rest: the bottom lines fade in, then hide",
         ten,
         0,
         {"1@100", "2@120", "3@140", "4@160", "5@180", "6@200", "7@220", "8@240", "9@270~85"},
         false},
        {"at the top: fading, moving twice as fast, hidden within 5",
         ten,
         97,
         {"2@16~59", "3@43", "4@63", "5@83", "6@103", "7@123", "8@143", "9@163", "10@183"},
         false},
        {"a line whose faded row is above the box is not drawn",
         ten,
         88,
         {"2@32", "3@52", "4@72", "5@92", "6@112", "7@132", "8@152", "9@172", "10@192"},
         false},
        {"an empty line leaves a gap",
         WideList({u"a", u"", u"<2B.", u"b"}),
         0,
         {"1@100", "4@160"},
         false},
        {"still in view 5 pixels above the top", WideList({u"a", u"b", u"c"}), 165, {}, false},
        {"every line out at the top", WideList({u"a", u"b", u"c"}), 166, {}, true},
        {"no lines: nothing, and never ended", WideList({}), 10000, {}, false},
    };
    // Every line measures 20 pixels, whatever its style.
    for (const Case& c : cases) {
        const TQXCreditLayout layout =
            LayOutCredits(c.lines, 300, c.offset, [](const TQXCreditLine&) { return 20; });
        EXPECT_EQ(Describe(layout), c.places) << c.name;
        EXPECT_EQ(layout.Ended, c.ended) << c.name;
    }
}

// Measuring stops once a top passes the box bottom: tops 100 to 300 in steps of 20 give 11 lines
// out of 1000.
TEST(CreditLines, OnlyTheLinesUpToTheBoxBottomAreMeasured) {
    TQXList2<WideString> lines;
    for (int i = 0; i < 1000; ++i)
        lines.Add(u"line");
    int measured = 0;
    LayOutCredits(lines, 300, 0, [&](const TQXCreditLine&) { return ++measured, 20; });
    EXPECT_EQ(measured, 11); // tops 100 .. 300
}

// The recording canvas measures a line of height p as p + p / 4: size 8 is
// 11 pixels high, a line 13 * 3 / 2 = 19; size 10 is 13 high, a line 24.
TEST(CreditLines, PaintingDrawsTheStyledLinesOverTheBackground) {
    TRecordingCanvas canvas;
    TBitmap background;
    background.SetSize(4, 4);
    const auto lines = WideList({u"<2B.Timing", u"<0*.Crew", u"plain", u"", u"<3U.Thanks"});
    // Box 389 by 321 at offset 0 with a background: the image comes first, then the texts, the
    // empty line drawing nothing.
    const TQXCreditLayout layout = PaintCredits(&canvas, 389, 321, lines, 0, &background);
    EXPECT_FALSE(layout.Ended);

    const auto& ops = canvas.Ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].kind, TCanvasOp::Image);
    EXPECT_EQ(ops[0].rect, Rect(0, 0, 389, 214));

    struct Drawn {
        WideString text;
        int top;
        int size;
        TFontStyles style;
        TColor color;
    };
    std::vector<Drawn> texts;
    std::vector<TCanvasOp> fills;
    for (const TCanvasOp& op : ops) {
        if (op.kind == TCanvasOp::Text)
            texts.push_back({op.text, op.rect.top, op.font.Size(), op.font.Style(), op.color});
        else if (op.kind == TCanvasOp::Fill)
            fills.push_back(op);
    }
    ASSERT_EQ(texts.size(), 4u);
    // Rows: 107, + 24 (size 10), + 19, + 19, + 19 for the empty line.
    EXPECT_EQ(texts[0].text, u"Timing");
    EXPECT_EQ(texts[0].top, 107);
    // The base size 8 plus the prefix's 2; "Thanks" below is 8 plus 3.
    EXPECT_EQ(texts[0].size, 10);
    EXPECT_EQ(texts[0].style, fsBold);
    EXPECT_EQ(texts[0].color, clBlack);
    EXPECT_EQ(texts[1].text, u" Crew ");
    EXPECT_EQ(texts[1].top, 131);
    EXPECT_EQ(texts[1].style, fsBold);
    EXPECT_EQ(texts[1].color, clWhite);
    EXPECT_EQ(texts[2].text, u"plain");
    EXPECT_EQ(texts[2].top, 150);
    EXPECT_EQ(texts[2].style, 0);
    EXPECT_EQ(texts[3].text, u"Thanks");
    EXPECT_EQ(texts[3].top, 188);
    EXPECT_EQ(texts[3].size, 11);
    EXPECT_EQ(texts[3].style, fsUnderline);
    // Only the inverted line fills its box, in black, left at 15.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, clBlack);
    EXPECT_EQ(fills[0].rect.left, 15);
    EXPECT_EQ(fills[0].rect.top, 131);
}

TEST(CreditLines, AFadingLineIsGreyOnAGreyBrush) {
    TRecordingCanvas canvas;
    // The first line's top at 20 (10 into the fade) is drawn at 10 in grey 85.
    const auto lines = WideList({u"<0*.Crew", u"plain"});
    // Offset 87 puts the first line's top at 107 - 87 = 20; with no background no image is drawn,
    // so only text and fill operations are collected.
    PaintCredits(&canvas, 389, 321, lines, 87, nullptr);
    std::vector<TCanvasOp> drawn;
    for (const TCanvasOp& op : canvas.Ops())
        if (op.kind == TCanvasOp::Text || op.kind == TCanvasOp::Fill)
            drawn.push_back(op);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, TCanvasOp::Fill);
    EXPECT_EQ(drawn[0].rect.top, 10);
    EXPECT_EQ(drawn[0].color, RGBColor(85, 85, 85));
    EXPECT_EQ(drawn[1].color, clWhite); // white stays white
    EXPECT_EQ(drawn[2].text, u"plain");
    EXPECT_EQ(drawn[2].rect.top, 39); // 20 + 19
    EXPECT_EQ(drawn[2].color, clBlack);
}

// With no lines not even the background is drawn.
TEST(CreditLines, NothingIsPaintedWithoutLines) {
    TRecordingCanvas canvas;
    TBitmap background;
    background.SetSize(4, 4);
    PaintCredits(&canvas, 389, 321, WideList({}), 0, &background);
    EXPECT_TRUE(canvas.Ops().empty());
}

// The cases match (since - 250) × 199 / 300 rounded down, from 251 ms up to the full 199 at 550:
// 150 ms in gives 99.
TEST(CreditTiming, LogoGrowsBetween250And550Ms) {
    struct Case {
        int64_t since;
        std::optional<int> width;
    } cases[] = {
        {-1000, std::nullopt},
        {0, std::nullopt},
        {250, std::nullopt},
        {251, 0},
        {400, 99},
        {549, 198},
        {550, 199},
        {100000, 199},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreditLogoWidth(c.since, 199), c.width) << c.since;
}

// One row per full 25 ms after the origin: 4500 - 2500 = 2000 gives 80; before or at the origin
// the offset is 0, and very late ticks are held at INT_MAX / 2.
TEST(CreditTiming, ScrollOneRowPer25MsAfterTheOrigin) {
    struct Case {
        int64_t now;
        int offset;
    } cases[] = {
        {1000, 0}, {2500, 0}, {2524, 0}, {2525, 1}, {4500, 80}, {int64_t(1) << 40, INT_MAX / 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreditScrollOffset(c.now, 2500), c.offset) << c.now;
}

// Ticks beyond 32 bits: the 49.7-day wrap of a 32-bit count would stop the
// animation or close the box at once.
TEST(CreditTiming, TicksPastThirtyTwoBits) {
    const int64_t open = (int64_t(1) << 32) - 500;
    const int64_t origin = open + kCreditPauseMs;
    EXPECT_EQ(CreditScrollOffset(open + 1000, origin), 0);
    // 40 rows at open + 2500 place the origin 1000 ms earlier, so the pause is 1500 ms, matching
    // the close cases opened at 1000 with origin 2500.
    EXPECT_EQ(CreditScrollOffset(open + 2500, origin), 40);
    EXPECT_FALSE(CreditCloseDue(open + 1000, origin, 2000));
    EXPECT_TRUE(CreditCloseDue(open + 2001, origin, 2000));
    // The logo's time is counted from the opening, which is the origin minus the pause.
    EXPECT_EQ(CreditLogoWidth(open + 400 - (origin - kCreditPauseMs), 199), 99);
}

// The box closes once more than closeAfter has passed since the opening: 2000 ms after opening at
// 1000 is not yet due at 3000 but is at 3001, and 0 means never.
TEST(CreditTiming, CloseDue) {
    struct Case {
        int64_t now;
        int closeAfter;
        bool due;
    } cases[] = {
        {1000000, 0, false},
        {3000, 2000, false},
        {3001, 2000, true},
        {1000, 1, false},
    };
    for (const Case& c : cases) // opened at 1000, origin 2500
        EXPECT_EQ(CreditCloseDue(c.now, 2500, c.closeAfter), c.due) << c.now;
}

// Dragging down 5 pixels takes 10 ms per pixel off the origin and up 5 adds 20 ms per pixel.
// Upward drags never set the origin past now, so 600 up from 10000 stops at 10500 and an origin
// already past now stays unchanged; a downward drag of 50 moves 12000 to 11500.
TEST(CreditTiming, DraggingMovesTheOrigin) {
    struct Case {
        const char* name;
        int64_t origin;
        int from, to;
        int64_t now;
        int64_t result;
    } cases[] = {
        {"down 5 advances 50 ms", 10000, 100, 105, 20000, 9950},
        {"up 5 rewinds 100 ms", 10000, 105, 100, 20000, 10100},
        {"up, held at the starting position", 10000, 600, 0, 10500, 10500},
        {"up while the lines wait: unchanged", 12000, 100, 50, 11000, 12000},
        {"down while the lines wait", 12000, 50, 100, 11000, 11500},
        {"no move", 10000, 100, 100, 20000, 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreditDragOrigin(c.origin, c.from, c.to, c.now), c.result) << c.name;
}
