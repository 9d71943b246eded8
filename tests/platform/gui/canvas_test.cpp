/*
 * Checks the drawing layer against Windows GDI geometry in two ways. TRecordingCanvas records each
 * fill, point set and text as a TCanvasOp, which the tests compare as pixel sets. TBitmap canvases
 * paint real pixels, which are read back with Pixel. Both keep the exclusive right and bottom edge
 * of rectangles, the unpainted end point of lines and the top-left placement of text. Further
 * tests cover clipping, 3D frames, per-font text measures, copying and stretching, widgets
 * painting through the canvas, and loading pictures by format.
 */
#include "platform/gui/extctrls.h"
#include "platform/gui/graphics.h"
#include "platform/gui/recordingcanvas.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace platform;
using guitest::InkBounds;
using guitest::NearColor;

namespace {

// The pixels of the recorded fills and points of one colour.
std::set<std::pair<int, int>> Covered(const TRecordingCanvas& c, TColor color) {
    // A fill is expanded over its half-open extent, so Rect(2, 3, 6, 5) yields x 2 to 5 and y 3 to
    // 4. Text ops add no pixels, and ops of other colours are skipped.
    std::set<std::pair<int, int>> out;
    for (const TCanvasOp& op : c.Ops()) {
        if (op.color != color)
            continue;
        if (op.kind == TCanvasOp::Fill)
            for (int y = op.rect.top; y < op.rect.bottom; ++y)
                for (int x = op.rect.left; x < op.rect.right; ++x)
                    out.insert({x, y});
        if (op.kind == TCanvasOp::Points)
            for (const TPoint& p : op.points)
                out.insert({p.x, p.y});
    }
    return out;
}

// Builds the half-open block [x0, x1) by [y0, y1), the shape Covered gives for one fill. It is
// empty when x1 <= x0 or y1 <= y0.
std::set<std::pair<int, int>> Span(int x0, int y0, int x1, int y1) {
    std::set<std::pair<int, int>> out;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            out.insert({x, y});
    return out;
}

// A fresh bitmap grows on its brush colour, which the tests expect to be white here.
TBitmap WhiteBitmap(int w, int h) {
    TBitmap b;
    b.SetSize(w, h);
    return b;
}

} // namespace

TEST(RecordingCanvas, FillRectExcludesRightAndBottom) {
    TRecordingCanvas c;
    c.Brush.Color = clRed;
    c.FillRect(Rect(2, 3, 6, 5));
    EXPECT_EQ(Covered(c, clRed), Span(2, 3, 6, 5));
    // After ClearOps empties the list, a fill with a clear brush must record nothing at all.
    c.ClearOps();
    c.Brush.Style = bsClear;
    c.FillRect(Rect(0, 0, 4, 4));
    EXPECT_TRUE(c.Ops().empty());
}

// The end point is never drawn, so the pixels depend on direction. A line from (5,1) to (1,1)
// covers x 5 down to 2, which is Span(2, 1, 6, 2). A zero-length line draws nothing, yet the pen
// still moves to its end.
TEST(RecordingCanvas, LineToLeavesItsEndPoint) {
    struct Case {
        TPoint from, to;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {{1, 1}, {5, 1}, Span(1, 1, 5, 2)},         {{5, 1}, {1, 1}, Span(2, 1, 6, 2)},
        {{2, 0}, {2, 3}, Span(2, 0, 3, 3)},         {{2, 3}, {2, 0}, Span(2, 1, 3, 4)},
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}}, {{4, 4}, {4, 4}, {}},
    };
    for (const auto& k : cases) {
        TRecordingCanvas c;
        c.Pen.Color = clBlue;
        c.MoveTo(k.from.x, k.from.y);
        c.LineTo(k.to.x, k.to.y);
        EXPECT_EQ(Covered(c, clBlue), k.pixels) << k.from.x << "," << k.from.y;
        EXPECT_EQ(c.PenPos, k.to);
    }
}

// With a pen, the outline takes the outer one-pixel ring of (0,0)-(5,4) and the brush fills the 3
// by 2 inside. The black set is the whole block minus that inside.
TEST(RecordingCanvas, RectangleOutlineInsideTheBounds) {
    TRecordingCanvas c;
    c.Pen.Color = clBlack;
    c.Brush.Color = clYellow;
    c.Rectangle(0, 0, 5, 4);
    EXPECT_EQ(Covered(c, clYellow), Span(1, 1, 4, 3));
    auto frame = Span(0, 0, 5, 4);
    for (auto p : Span(1, 1, 4, 3))
        frame.erase(p);
    EXPECT_EQ(Covered(c, clBlack), frame);

    // Without a pen the platform fills one pixel less on the right and bottom.
    c.ClearOps();
    c.Pen.Style = psClear;
    c.Rectangle(0, 0, 5, 4);
    EXPECT_EQ(Covered(c, clYellow), Span(0, 0, 4, 3));
}

// With height -10 the recording font measures 5 pixels per character and 12 high. So "abc" at
// (7,9) fills Bounds(7, 9, 15, 12), and PenPos moves to x 7 + 15 = 22.
TEST(RecordingCanvas, TextIsPlacedByItsTopLeftCorner) {
    TRecordingCanvas c;
    c.Font.SetHeight(-10); // 5 pixels a unit, 12 high
    c.Brush.Color = clAqua;
    c.TextOut(7, 9, u"abc");
    ASSERT_EQ(c.Ops().size(), 2u);
    EXPECT_EQ(c.Ops()[0].kind, TCanvasOp::Fill); // opaque background
    EXPECT_EQ(c.Ops()[0].rect, Bounds(7, 9, 15, 12));
    EXPECT_EQ(c.Ops()[1].kind, TCanvasOp::Text);
    EXPECT_EQ(c.Ops()[1].rect, Bounds(7, 9, 15, 12));
    EXPECT_EQ(c.PenPos, (TPoint{22, 9}));
    EXPECT_EQ(c.TextWidth(u"abcd"), 20);
    EXPECT_EQ(c.TextHeight(u"Wp"), 12);

    // TextRect fills the rectangle and clips the text to it.
    c.ClearOps();
    // The text keeps its own 15-wide box at (2,3) even past the rectangle, and only the recorded
    // clip limits it. The canvas's own clip stays unset afterwards.
    c.TextRect(Rect(0, 0, 10, 10), 2, 3, u"abc");
    ASSERT_EQ(c.Ops().size(), 2u);
    EXPECT_EQ(c.Ops()[0].rect, Rect(0, 0, 10, 10));
    EXPECT_EQ(c.Ops()[1].rect, Bounds(2, 3, 15, 12));
    EXPECT_EQ(c.Ops()[1].clip, std::optional<TRect>(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(c.ClipRect().has_value());
}

// The top and left edges take the first colour and the bottom and right edges the second. The
// top-right and bottom-left corner pixels go to the second colour. r then shrinks by the width,
// here to Rect(1, 1, 3, 2).
TEST(CanvasPixels, Frame3DTopLeftAndBottomRight) {
    TBitmap b = WhiteBitmap(6, 5);
    b.Canvas()->Brush.Color = clYellow;
    b.Canvas()->FillRect(Rect(0, 0, 6, 5));
    TRect r = Rect(0, 0, 4, 3);
    Frame3D(b.Canvas(), r, clRed, clBlue, 1);
    EXPECT_EQ(r, Rect(1, 1, 3, 2));
    const char* expected[] = {"rrrb", "rYYb", "bbbb"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            char e = expected[y][x];
            TColor want = e == 'r' ? clRed : e == 'b' ? clBlue : clYellow;
            EXPECT_EQ(b.Pixel(x, y), want) << x << "," << y;
        }
    // The pixels just past r's right and bottom stay yellow, so the frame lies inside r.
    EXPECT_EQ(b.Pixel(4, 0), clYellow);
    EXPECT_EQ(b.Pixel(0, 3), clYellow);
}

// IntersectClipRect narrows the clip set by SetClipRect to the overlap, (3,3)-(5,5). ResetClip
// removes the clip, so the next fill is recorded whole.
TEST(RecordingCanvas, ClippingIntersects) {
    TRecordingCanvas c;
    c.Brush.Color = clRed;
    c.SetClipRect(Rect(0, 0, 5, 5));
    c.IntersectClipRect(Rect(3, 3, 10, 10));
    c.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(Covered(c, clRed), Span(3, 3, 5, 5));
    c.ResetClip();
    c.ClearOps();
    c.FillRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(Covered(c, clRed), Span(0, 0, 2, 1));
}

// The same geometry is checked on real pixels. A fill stops before x 10 and y 5, and both lines,
// the diagonal one too, stop before their end point.
TEST(CanvasPixels, FillsAndLinesKeepWindowsGeometry) {
    TBitmap b = WhiteBitmap(20, 20);
    TCanvas* c = b.Canvas();
    c->Brush.Color = clRed;
    c->FillRect(Rect(0, 0, 10, 5));
    EXPECT_EQ(b.Pixel(9, 4), clRed);
    EXPECT_EQ(b.Pixel(10, 4), clWhite);
    EXPECT_EQ(b.Pixel(9, 5), clWhite);
    c->Pen.Color = clBlue;
    c->MoveTo(0, 10);
    c->LineTo(5, 10);
    EXPECT_EQ(b.Pixel(4, 10), clBlue);
    EXPECT_EQ(b.Pixel(5, 10), clWhite);
    c->MoveTo(10, 10);
    c->LineTo(13, 13);
    EXPECT_EQ(b.Pixel(12, 12), clBlue);
    EXPECT_EQ(b.Pixel(13, 13), clWhite);
}

// Ellipse must paint only pen, brush and untouched pixels, with no blended edge colours. Its
// corner (0,10) and the pixel at x 20, just past its right edge, stay white.
TEST(CanvasPixels, RectangleAndEllipseWithoutAntialiasing) {
    TBitmap b = WhiteBitmap(30, 30);
    TCanvas* c = b.Canvas();
    c->Pen.Color = clBlack;
    c->Brush.Color = clLime;
    c->Rectangle(2, 2, 12, 8);
    EXPECT_EQ(b.Pixel(2, 2), clBlack);
    EXPECT_EQ(b.Pixel(11, 7), clBlack);
    EXPECT_EQ(b.Pixel(12, 7), clWhite);
    EXPECT_EQ(b.Pixel(5, 5), clLime);
    c->Ellipse(0, 10, 20, 30);
    std::set<TColor> colors;
    for (int y = 10; y < 30; ++y)
        for (int x = 0; x < 20; ++x)
            colors.insert(b.Pixel(x, y));
    EXPECT_EQ(colors, (std::set<TColor>{clBlack, clLime, clWhite}));
    EXPECT_EQ(b.Pixel(10, 20), clLime);
    EXPECT_EQ(b.Pixel(0, 10), clWhite);
    EXPECT_EQ(b.Pixel(20, 20), clWhite);
}

// The inked area that InkBounds reports must begin within three pixels right of x 30 and lie
// inside the measured extent, plus one pixel on the right.
TEST(CanvasPixels, TextStartsAtItsTopLeftCorner) {
    TBitmap b = WhiteBitmap(120, 60);
    TCanvas* c = b.Canvas();
    c->Font.SetName("Arial");
    c->Font.SetHeight(-20);
    c->Font.SetColor(clBlack);
    c->Brush.Style = bsClear;
    TSize size = c->TextExtent(u"HW");
    c->TextOut(30, 20, u"HW");
    TRect ink = InkBounds(b, clWhite, 100);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.left, 33);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 20 + size.cy);
    EXPECT_LE(ink.right, 30 + size.cx + 1);

    // With a solid brush the text's box is filled.
    TBitmap o = WhiteBitmap(120, 60);
    // Copying the font gives the second bitmap the same extent. The brush there is solid, so
    // TextOut fills exactly the size.cx by size.cy box from (10,10).
    o.Canvas()->Font = c->Font;
    o.Canvas()->Brush.Color = clYellow;
    o.Canvas()->TextOut(10, 10, u"HW");
    EXPECT_EQ(o.Pixel(10, 10), clYellow);
    EXPECT_EQ(o.Pixel(10 + size.cx - 1, 10 + size.cy - 1), clYellow);
    EXPECT_EQ(o.Pixel(10 + size.cx, 10), clWhite);
}

// A canvas keeps what it measured per font: every measure is the one a
// canvas that never measured anything gives, whatever the fonts measured in
// between (another size, style or name, a mere colour change), and past the
// bound of what is kept.
TEST(CanvasPixels, MeasuresFollowTheFont) {
    // Against the first face, the others change the colour, weight, size, slant or family.
    struct Face {
        const char* name;
        int height;
        TFontStyles style;
        TColor color;
    };
    const Face faces[] = {
        {"Arial", -20, 0, clBlack},       {"Arial", -20, 0, clRed},
        {"Arial", -20, fsBold, clBlack},  {"Arial", -28, 0, clBlack},
        {"Arial", -20, fsItalic, clBlue}, {"Courier New", -20, 0, clBlack},
    };
    const WideString texts[] = {u".", u"Wp", u"1:23.45", u"COMPETITOR Long-Name", u""};
    const auto use = [](TCanvas& canvas, const Face& face) {
        canvas.Font.SetName(face.name);
        canvas.Font.SetHeight(face.height);
        canvas.Font.SetStyle(face.style);
        canvas.Font.SetColor(face.color);
    };
    // fresh measures on a new bitmap, which gives the value a canvas with nothing kept would
    // report.
    const auto fresh = [&](const Face& face, const WideString& text) {
        TBitmap b = WhiteBitmap(4, 4);
        use(*b.Canvas(), face);
        return b.Canvas()->TextExtent(text);
    };
    TBitmap kept = WhiteBitmap(4, 4);
    TCanvas& canvas = *kept.Canvas();
    // The second round repeats every face and text, so kept measures are read back and not only
    // computed.
    for (int round = 0; round < 2; ++round)
        for (const Face& face : faces)
            for (const WideString& text : texts) {
                SCOPED_TRACE(testing::Message() << face.name << " " << face.height << " "
                                                << int(face.style) << " round " << round);
                use(canvas, face);
                const TSize expected = fresh(face, text);
                const TSize measured = canvas.TextExtent(text);
                EXPECT_EQ(measured.cx, expected.cx);
                EXPECT_EQ(measured.cy, expected.cy);
            }
    // The -28 face must measure wider than the -20 one, so equal measures above cannot come from
    // the faces being alike.
    EXPECT_GT(fresh(faces[3], u"WWWW").cx, fresh(faces[0], u"WWWW").cx); // faces that differ

    // Far more texts than are kept: the first ones are measured again right.
    use(canvas, faces[0]);
    // The strings 0 to 5999 are all distinct, so each is a new measure. "1:23.45" was measured
    // before them, and "0" is the first of them.
    for (int i = 0; i < 6000; ++i)
        canvas.TextWidth(platform::AsciiToWide(std::to_string(i)));
    EXPECT_EQ(canvas.TextWidth(u"1:23.45"), fresh(faces[0], u"1:23.45").cx);
    EXPECT_EQ(canvas.TextWidth(u"0"), fresh(faces[0], u"0").cx);
}

// Draw copies the 2 by 2 red source with its top-left corner at (3,4). StretchDraw then scales it
// onto the 3 by 3 square at the origin.
TEST(CanvasPixels, DrawAndStretchDraw) {
    TBitmap src = WhiteBitmap(2, 2);
    src.Canvas()->Brush.Color = clRed;
    src.Canvas()->FillRect(Rect(0, 0, 2, 2));
    TBitmap b = WhiteBitmap(10, 10);
    b.Canvas()->Draw(3, 4, src);
    EXPECT_EQ(b.Pixel(3, 4), clRed);
    EXPECT_EQ(b.Pixel(4, 5), clRed);
    EXPECT_EQ(b.Pixel(5, 5), clWhite);
    b.Canvas()->StretchDraw(Rect(0, 0, 3, 3), src);
    EXPECT_EQ(b.Pixel(2, 2), clRed);
    EXPECT_EQ(b.Pixel(3, 3), clWhite);
    // A bitmap drawn on its own canvas while that canvas paints on it: the
    // picture as it was before the copy.
    b.Canvas()->Brush.Color = clBlue;
    b.Canvas()->FillRect(Rect(8, 8, 10, 10));
    // The copy shifts b 5 pixels right. (4,9) was white before the blue fill at (8,8)-(10,10), so
    // white at (9,9) shows the copy read the picture as it was.
    b.Canvas()->Draw(5, 0, b);
    EXPECT_EQ(b.Pixel(8, 4), clRed);   // from (3, 4)
    EXPECT_EQ(b.Pixel(9, 9), clWhite); // from (4, 9), over the blue
    EXPECT_EQ(b.Pixel(0, 0), clRed);   // left of the copy
}

// SetSize paints only the newly added area, in the current brush colour, and keeps existing
// pixels. So (1,1) stays blue when the bitmap grows with a lime brush, and 0 by 0 leaves it empty.
TEST(CanvasPixels, BitmapGrowsOnTheBrushColour) {
    TBitmap b;
    b.Canvas()->Brush.Color = clBlue;
    b.SetSize(2, 2);
    EXPECT_EQ(b.Pixel(1, 1), clBlue);
    b.Canvas()->SetPixel(0, 0, clRed);
    b.Canvas()->Brush.Color = clLime;
    b.SetSize(3, 3);
    EXPECT_EQ(b.Pixel(0, 0), clRed);
    EXPECT_EQ(b.Pixel(1, 1), clBlue);
    EXPECT_EQ(b.Pixel(2, 2), clLime);
    b.SetSize(0, 0);
    EXPECT_TRUE(b.Empty());
}

// The panel paints its colour over its area, then its child shape. The blue ring covers the
// shape's corners (10,10) and (29,19), and yellow fills its inside. (30,15), just past its
// 20-pixel width, stays red.
TEST(WidgetPixels, ShapesAndPanelsPaintThroughTheCanvas) {
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 60, 40);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clRed);
    auto* shape = new TShape(&panel);
    shape->SetParent(&panel);
    shape->SetBounds(10, 10, 20, 10);
    TPen pen;
    pen.Color = clBlue;
    shape->SetPen(pen);
    TBrush brush;
    brush.Color = clYellow;
    shape->SetBrush(brush);
    TBitmap g = guitest::Grab(&panel);
    EXPECT_EQ(g.Pixel(1, 1), clRed);
    EXPECT_EQ(g.Pixel(10, 10), clBlue);
    EXPECT_EQ(g.Pixel(29, 19), clBlue);
    EXPECT_EQ(g.Pixel(15, 15), clYellow);
    EXPECT_EQ(g.Pixel(30, 15), clRed);
}

TEST(Pictures, LoadingByFormat) {
    WideString dir = guitest::TestFolder();
    // Colours are 32-bit ARGB values, so 0xFFFF0000 is opaque red and 0xFF0000FF opaque blue. The
    // PNG's two left columns are fully transparent.
    auto red = [](int, int) { return 0xFFFF0000u; };
    ASSERT_TRUE(guitest::WriteTestImage(dir + u"a.bmp", "bmp", 4, 3, red));
    ASSERT_TRUE(guitest::WriteTestImage(dir + u"a.jpg", "jpg", 8, 8, red));
    ASSERT_TRUE(guitest::WriteTestImage(
        dir + u"a.png", "png", 5, 5, [](int x, int) { return x < 2 ? 0x00000000u : 0xFF0000FFu; }));
    TBitmap b;
    EXPECT_TRUE(b.LoadFromFile(dir + u"a.bmp", TPictureFormat::Bmp));
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Pixel(0, 0), clRed);
    EXPECT_TRUE(b.LoadFromFile(dir + u"a.jpg", TPictureFormat::Jpeg));
    // JPEG is lossy, so the pixel is compared within a tolerance of 8 rather than exactly.
    EXPECT_TRUE(NearColor(b.Pixel(4, 4), clRed, 8));
    // The format is checked against the file's content, not its name, so a PNG read as Bmp fails.
    EXPECT_FALSE(b.LoadFromFile(dir + u"a.png", TPictureFormat::Bmp)); // wrong content
    EXPECT_FALSE(b.LoadFromFile(dir + u"missing.bmp"));
    EXPECT_EQ(b.Width(), 8); // a failed load leaves the picture

    // TPngImage keeps alpha per pixel. Assigning it to a TBitmap composites it, so a transparent
    // pixel turns white and an opaque one keeps its colour.
    TPngImage png;
    ASSERT_TRUE(png.LoadFromFile(dir + u"a.png"));
    EXPECT_EQ(png.Alpha(0, 0), 0);
    EXPECT_EQ(png.Alpha(3, 0), 255);
    EXPECT_EQ(png.Pixel(3, 0), clBlue);
    TBitmap onWhite;
    onWhite.Assign(png); // composited on the brush colour (white)
    EXPECT_EQ(onWhite.Pixel(0, 0), clWhite);
    EXPECT_EQ(onWhite.Pixel(3, 0), clBlue);

    // A damaged JPEG file.
    guitest::WriteTestFile(dir + u"bad.jpg", "\xFF\xD8\xFF\xE0 not really a picture");
    // A file that starts like a JPEG but holds no picture must fail to load.
    EXPECT_FALSE(b.LoadFromFile(dir + u"bad.jpg", TPictureFormat::Jpeg));
}
