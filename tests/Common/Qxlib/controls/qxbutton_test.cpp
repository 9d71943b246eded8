/*
 * Checks the picture buttons, the group box and the stock pictures. The pure layout functions
 * PngPictureOrigin and GroupBoxLook are run over tables of cases. The controls are placed on a
 * shown ControlForm, painted with Grab and sampled at single pixels with NearColor, whose third
 * argument widens the tolerance. Square makes one-colour PNG pictures, so any sampled pixel inside
 * a drawn picture must show that colour.
 */
#include "Common/Qxlib/controls/qxactionlist.h"
#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qximagelist.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/controls/qxspeedbutton.h"

#include "tests/Common/Qxlib/controls/control_fixture.h"

#include "Common/Qxlib/utils/qxlibutils_colors.h"

#include <gtest/gtest.h>

using namespace platform;
using guitest::Grab;
using guitest::NearColor;

namespace {

// A square PNG picture of one colour.
TPngImage Square(int size, TColor color) {
    // Every pixel of the result is meant to be `color`, since the tests sample inside points such
    // as (3, 3) and compare them exactly.
    TBitmap b;
    b.Canvas()->Brush.Color = color;
    b.SetSize(size, size);
    TPngImage png;
    png.Assign(b);
    return png;
}

} // namespace

// From the rows, x is (cw - caption) / 2 - w / 2 - 10 and y is (ch - h) / 2, and pressing adds one
// to each. Row one gives (100 - 14) / 2 - 16 - 10 = 17 and (30 - 32) / 2 = -1. When centred the
// caption is ignored: row three gives (100 - 32) / 2 = 34.
TEST(PictureButtons, PictureOrigin) {
    const struct {
        int cw, ch, w, h, caption;
        bool centred, pressed;
        int x, y;
    } cases[] = {
        {100, 30, 32, 32, 14, false, false, 17, -1}, // left of the caption "Ok"
        {100, 30, 32, 32, 14, false, true, 18, 0},   {100, 30, 32, 32, 7, true, false, 34, -1},
        {101, 31, 16, 16, 40, false, false, 12, 7},  // (101 - 40) / 2 - 8 - 10
        {10, 10, 16, 16, 40, false, false, -33, -3}, // truncated toward zero
    };
    for (const auto& c : cases) {
        const TPoint p = PngPictureOrigin(c.cw, c.ch, c.w, c.h, c.caption, c.centred, c.pressed);
        EXPECT_EQ(p, (TPoint{c.x, c.y})) << c.cw << "x" << c.ch << " caption " << c.caption;
    }
}

TEST(PictureButtons, ButtonDrawsItsPictureOverTheFace) {
    ControlForm<TQXButton> f;
    TQXButton* b = f.control;
    // On a 100 x 30 face the 8 x 8 picture at (46, 11) covers x 46..53 and y 11..18, so (50, 15)
    // lies inside it.
    b->SetBounds(0, 0, 100, 30);
    b->SetCaption(u"X");
    const TPngImage red = Square(8, clRed);
    b->SetPngImage(&red);
    EXPECT_EQ(b->Glyph().Width(), 4); // the placeholder: half the picture's width
    EXPECT_EQ(b->Glyph().Height(), 8);
    // A picture set directly counts as stored, unlike the one taken from an action in the next
    // test.
    EXPECT_TRUE(b->PngImageStored());
    // A one-character caption: the picture is centred at (46, 11).
    EXPECT_TRUE(NearColor(Grab(b).Pixel(50, 15), clRed));

    // Disabled: half transparent by default, as it is without options.
    b->SetEnabled(false);
    // Disabled with the default options, the sampled pixel must lie more than 20 away from pure
    // red.
    const TColor faded = Grab(b).Pixel(50, 15);
    EXPECT_FALSE(NearColor(faded, clRed, 20));
    // Options 0 turn the fading off, so the disabled picture shows its full red.
    b->SetPngOptions(0);
    EXPECT_TRUE(NearColor(Grab(b).Pixel(50, 15), clRed));
    b->SetPngOptions(pngGrayscaleOnDisabled);
    // With grayscale on, the three channels of the sampled pixel must be equal.
    int32_t r, g, bl;
    SplitColor(Grab(b).Pixel(50, 15), r, g, bl);
    EXPECT_EQ(r, g);
    EXPECT_EQ(g, bl);
    // The button is enabled again so that the kind check below sees the normal drawing, not the
    // disabled one.
    b->SetEnabled(true);

    // A button of another kind shows only the base's face.
    b->SetKind(bkOK);
    EXPECT_FALSE(NearColor(Grab(b).Pixel(50, 15), clRed, 40));
    b->SetKind(bkCustom);
    // A null picture clears the stored one, and the face at (50, 15) then shows no red.
    b->SetPngImage(nullptr);
    EXPECT_TRUE(b->PngImage().Empty());
    EXPECT_FALSE(NearColor(Grab(b).Pixel(50, 15), clRed, 40));
}

// One action, whose list holds a single blue 8 x 8 picture at index 0, is attached to three
// buttons in turn.
TEST(PictureButtons, PicturesFromAnAttachedAction) {
    ControlForm<TQXSpeedButton> f;
    TQXSpeedButton* b = f.control;
    auto* images = new TQXImageList(f.form.get());
    // The list's size matches Square(8, ...), the only picture added.
    images->SetWidth(8);
    images->SetHeight(8);
    images->Add(Square(8, clBlue));
    auto* list = new TQXActionList(f.form.get());
    list->SetImages(images);
    auto* action = new TAction(f.form.get());
    action->SetActionList(list);
    action->SetCaption(u"Action");
    action->SetImageIndex(0);

    b->SetCaption(u"Mine");
    // With ShowActionCaption off, attaching the action leaves the caption "Mine".
    b->ShowActionCaption = false;
    b->SetAction(action);
    EXPECT_EQ(b->Caption(), u"Mine");
    EXPECT_TRUE(b->ImageFromAction());
    // A picture taken from the action is flagged by ImageFromAction and is not stored.
    EXPECT_FALSE(b->PngImageStored());
    EXPECT_EQ(b->PngImage().Pixel(3, 3), clBlue);

    // A picture set by the form stays.
    ControlForm<TQXButton> g;
    const TPngImage red = Square(8, clRed);
    g.control->SetPngImage(&red);
    g.control->SetAction(action);
    EXPECT_EQ(g.control->Caption(), u"Action");
    EXPECT_FALSE(g.control->ImageFromAction());
    EXPECT_EQ(g.control->PngImage().Pixel(3, 3), clRed);
    // An index outside the list gives nothing.
    ControlForm<TQXButton> h;
    // Index 3 lies past the single picture in the list.
    action->SetImageIndex(3);
    h.control->SetAction(action);
    EXPECT_TRUE(h.control->PngImage().Empty());
}

TEST(PictureButtons, SpeedButtonCentresItsPictureWithoutCaption) {
    ControlForm<TQXSpeedButton> f;
    TQXSpeedButton* b = f.control;
    // At 30 x 30 with no caption, the 8 x 8 picture is centred at ((30 - 8) / 2, (30 - 8) / 2) =
    // (11, 11), which covers (15, 15).
    b->SetBounds(0, 0, 30, 30);
    const TPngImage red = Square(8, clRed);
    b->SetPngImage(&red);
    EXPECT_TRUE(NearColor(Grab(b).Pixel(15, 15), clRed));
    EXPECT_EQ(b->Glyph().Width(), 4);
}

TEST(GroupBox, LookFollowsTheCaptionColour) {
    const struct {
        TColor box, caption;
        TColor pen, text;
        int corner;
    } cases[] = {
        {clBtnFace, RGBColor(192, 192, 192), clBtnShadow, RGBColor(0, 70, 213), 9},
        {clBtnShadow, RGBColor(139, 161, 105), clBtnFace, RGBColor(153, 84, 10), 9},
        {clWhite, RGBColor(153, 180, 209), clBlack, RGBColor(50, 60, 80), 6},
        {clWhite, RGBColor(10, 20, 30), clBlack, RGBColor(10, 20, 30), 9},
    };
    for (const auto& c : cases) {
        // Each row gives a face colour and a caption colour, then the pen, the caption text colour
        // and the corner expected back; in the last row the caption colour comes back unchanged.
        const TQXGroupBoxLook look = GroupBoxLook(c.box, c.caption);
        EXPECT_EQ(look.Pen, c.pen);
        EXPECT_EQ(look.Caption, c.text);
        EXPECT_EQ(look.Corner, c.corner);
    }
}

TEST(GroupBox, PaintsAFrameAndItsCaption) {
    ControlForm<TQXGroupBox> f;
    TQXGroupBox* box = f.control;
    box->SetBounds(0, 0, 200, 100);
    box->SetColor(clBtnFace);
    // The grab is sampled at x 8 on the frame's left edge, at x 30 inside the frame, and at y 7 on
    // the top line.
    const TBitmap plain = Grab(box);
    EXPECT_TRUE(NearColor(plain.Pixel(8, 50), clBtnShadow)); // the frame's left edge
    EXPECT_TRUE(NearColor(plain.Pixel(30, 50), clBtnFace));  // inside
    // No caption: nothing breaks the top line.
    EXPECT_TRUE(NearColor(plain.Pixel(40, 7), clBtnShadow));
    // A caption interrupts the top line, which the second grab checks at x 20.
    box->SetCaption(u"Rechercher");
    const TBitmap titled = Grab(box);
    EXPECT_TRUE(NearColor(titled.Pixel(20, 7), clBtnFace)); // the leading blank of the caption
}

TEST(StockPictures, AllLoadWithTransparency) {
    const TQXStockPicture all[] = {
        TQXStockPicture::Ok,
        TQXStockPicture::Cancel,
        TQXStockPicture::ArrowLeftGrey,
        TQXStockPicture::ArrowDownBlue,
        TQXStockPicture::ArrowUpBlue,
        TQXStockPicture::ArrowRightBlue,
        TQXStockPicture::LightGreen,
        TQXStockPicture::LightYellow,
        TQXStockPicture::LightOrange,
        TQXStockPicture::LightRed,
        TQXStockPicture::LightGrey,
        TQXStockPicture::Sheet,
        TQXStockPicture::Clock,
        TQXStockPicture::OkSmall,
        TQXStockPicture::CancelSmall,
    };
    for (TQXStockPicture p : all) {
        TPngImage picture;
        ASSERT_TRUE(LoadStockPicture(p, picture)) << static_cast<int>(p);
        // Ok and Cancel are 24 pixels square; every other stock picture is 16.
        const int size = p == TQXStockPicture::Ok || p == TQXStockPicture::Cancel ? 24 : 16;
        EXPECT_EQ(picture.Width(), size);
        EXPECT_EQ(picture.Height(), size);
        EXPECT_EQ(picture.Alpha(0, 0), 0); // a transparent corner
    }
    // LightGreen is checked further: its centre (8, 8) is opaque, and at (8, 10) its green exceeds
    // its red by more than 60.
    TPngImage light;
    ASSERT_TRUE(LoadStockPicture(TQXStockPicture::LightGreen, light));
    EXPECT_EQ(light.Alpha(8, 8), 255);
    int32_t r, g, b;
    SplitColor(light.Pixel(8, 10), r, g, b);
    EXPECT_GT(g, r + 60);
}
