/*
 * Builds the about and credits window. Its bars, header and logo are drawn in code, and a paint
 * box shows the credit lines. A 20 ms timer drives the window through shared state: it updates the
 * logo's width from CreditLogoWidth, recomputes ScrollOffset from ScrollOrigin, and runs the
 * version check once. It closes the window when CreditCloseDue says so, or when the credits layout
 * reports that it has ended. Dragging in the paint box moves ScrollOrigin, with DragRow holding
 * the last mouse row (-1 when no drag is in progress). TickBusy stops ticks from overlapping.
 */
#include "Common/Qxlib/dialogs/qxdialogcopyright.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxcopyrightcredits.h"
#include "Common/Qxlib/dialogs/qxversioncheck.h"
#include "platform/core/clock.h"
#include "platform/gui/desktop.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"

#include <algorithm>

using namespace platform;

namespace {

// The window's own pictures, drawn here: colour bars, a pale header and a
// neutral logo of mountain peaks under a sun.

TColor Blend(TColor from, TColor to, int step, int steps) {
    // Takes one 8-bit channel at the given shift and interpolates it linearly. For example, with
    // a=20, b=80 and step 3 of 7, the result is 20+60*3/7 = 45 (integer division). std::max avoids
    // dividing by zero when steps is 0, as for a one-pixel gradient.
    auto part = [&](int shift) {
        const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return static_cast<uint8_t>(a + (b - a) * step / std::max(1, steps));
    };
    return RGBColor(part(0), part(8), part(16));
}

// A gradient from the first colour to the second, top to bottom or left to
// right.
TBitmap Gradient(int width, int height, TColor from, TColor to, bool vertical) {
    TBitmap picture;
    picture.SetSize(width, height);
    TCanvas* c = picture.Canvas();
    // The divisor is steps-1, so the last line gets exactly the second colour. With a height of 8,
    // i runs from 0 to 7 and i=7 gives b.
    const int steps = vertical ? height : width;
    for (int i = 0; i < steps; ++i) {
        c->Brush.Color = Blend(from, to, i, steps - 1);
        c->FillRect(vertical ? Rect(0, i, width, i + 1) : Rect(i, 0, i + 1, height));
    }
    return picture;
}

// A triangle standing on its base, filled row by row.
void Peak(TCanvas* c, int apexX, int apexY, int baseY, int halfBase, TColor color) {
    c->Brush.Color = color;
    for (int y = apexY; y < baseY; ++y) {
        // The half-width grows linearly from 0 at the apex, and each row is 2*half+1 pixels wide.
        // For apex 5, base 46 and halfBase 50, row 25 has half = 50*20/41 = 24.
        const int half = halfBase * (y - apexY) / std::max(1, baseY - apexY);
        c->FillRect(Rect(apexX - half, y, apexX + half + 1, y + 1));
    }
}

TBitmap Logo() {
    constexpr int width = 199, height = 53, ground = 46;
    TBitmap picture;
    picture.Canvas()->Brush.Color = clWhite;
    picture.SetSize(width, height);
    TCanvas* c = picture.Canvas();
    c->Pen.Color = RGBColor(240, 150, 40);
    c->Brush.Color = RGBColor(250, 185, 60);
    // The sun is drawn first, so the right-hand peak (reaching x=160) covers its lower part.
    c->Ellipse(140, 5, 166, 31);
    Peak(c, 118, 14, ground, 42, RGBColor(110, 160, 215));
    Peak(c, 72, 5, ground, 50, RGBColor(30, 80, 160));
    // The snow cap fits inside the peak. At y=14 its half-width is 8*9/10 = 7, while the peak's is
    // 50*9/41 = 10.
    Peak(c, 72, 5, 15, 8, clWhite); // snow on the higher peak
    c->Brush.Color = RGBColor(60, 60, 70);
    // The ground line is three pixels high, at rows 46 to 48.
    c->FillRect(Rect(14, ground, 185, ground + 3));
    return picture;
}

const TColor kBarDark = RGBColor(20, 55, 120);
const TColor kBarLight = RGBColor(80, 135, 205);

TImage* AddImage(TComponent* owner, TWinControl* parent, const TRect& bounds,
                 const TBitmap& picture) {
    auto* image = new TImage(owner);
    image->SetParent(parent);
    image->SetBoundsRect(bounds);
    image->SetPicture(&picture);
    // Stretching lets a small gradient bitmap, such as 8x8, cover a bar of any size along its one
    // direction.
    image->SetStretch(true);
    return image;
}

TLabel* AddLabel(TComponent* owner, TWinControl* parent, int left, int top, int height,
                 TFontStyles style, TColor color) {
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetLeft(left);
    label->SetTop(top);
    label->SetTransparent(true);
    label->SetShowAccelChar(false);
    label->Font()->SetName("Arial");
    label->Font()->SetHeight(-height);
    label->Font()->SetStyle(style);
    label->Font()->SetColor(color);
    return label;
}

TPanel* AddPanel(TComponent* owner, TWinControl* parent, const TRect& bounds) {
    auto* panel = new TPanel(owner);
    panel->SetParent(parent);
    panel->SetBoundsRect(bounds);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clWhite);
    return panel;
}

const WideString kCopyrightLine = u"\u00A9 The authors of the race display";

} // namespace

TQXDialogCopyright::TQXDialogCopyright(TComponent* owner, const AnsiString& versionText,
                                       int closeAfterMs, const TQXList2<WideString>& lines)
    : TQXDialog(owner, false, false, 397, 527) {
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    SetColor(clWhite);
    SetDoubleBuffered(true);

    // The bar is a vertical 8x8 gradient; the separator fades horizontally over 64x3.
    const TBitmap bar = Gradient(8, 8, kBarDark, kBarLight, true);
    const TBitmap separator = Gradient(64, 3, kBarLight, RGBColor(200, 215, 235), false);
    Image3 = AddImage(this, this, Bounds(0, 0, 397, 6), bar);
    Image7 = AddImage(this, this, Bounds(0, 521, 396, 6), bar);
    Image5 = AddImage(this, this, Bounds(0, 0, 4, 527), bar);
    Image5->SetAlign(alLeft);
    Image6 = AddImage(this, this, Bounds(393, 0, 4, 527), bar);
    Image6->SetAlign(alRight);
    Image2 = AddImage(this, this, Bounds(0, 121, 393, 3), separator);
    Image4 = AddImage(this, this, Bounds(0, 197, 393, 3), separator);

    Panel2 = AddPanel(this, this, Bounds(4, 4, 389, 117));
    Image = AddImage(this, Panel2, Bounds(0, 0, 393, 73),
                     Gradient(8, 73, clWhite, RGBColor(222, 232, 246), true));
    Image1 = AddImage(this, Panel2, Bounds(12, 8, 365, 25),
                      Gradient(365, 8, kBarDark, kBarLight, false));
    // The shadow is created first, so it lies beneath the white name. It is offset one pixel right
    // and down, and its text is kept equal to the name's by CopyShadowTexts.
    SoftwareB = AddLabel(this, Panel2, 21, 12, 17, fsBold, MakeColor(3552822));
    Software = AddLabel(this, Panel2, 20, 11, 17, fsBold, clWhite);
    Version = new TStaticText(this);
    Version->SetParent(Panel2);
    Version->SetBounds(20, 40, 350, 19);
    Version->SetTransparent(true);
    Version->SetShowAccelChar(false);
    Version->Font()->SetName("Arial");
    Version->Font()->SetHeight(-15);
    Version->Font()->SetStyle(fsBold);
    Comments = AddLabel(this, Panel2, 20, 62, 11, 0, clBlack);
    // Same shadow arrangement as the name, with a pale shadow under black text.
    CopyrightB = AddLabel(this, Panel2, 21, 92, 16, fsBold, MakeColor(13487565));
    Copyright = AddLabel(this, Panel2, 20, 91, 16, fsBold, clBlack);
    Copyright->SetCaption(kCopyrightLine);
    CopyrightB->SetCaption(kCopyrightLine);

    Panel1 = AddPanel(this, this, Bounds(4, 124, 389, 73));
    ImageMarlek = AddImage(this, Panel1, Bounds(95, 11, 199, 53), Logo());
    ImageMarlek->SetCursor(crHandPoint);
    ImageMarlek->OnClick = [this](TObject* sender) { ImageMarlekClick(sender); };

    PaintBox = new TPaintBox(this);
    PaintBox->SetParent(this);
    PaintBox->SetBounds(4, 200, 389, 321);
    // Anchored at top and bottom, the paint box's height follows the window's. When the window is
    // cut to 200, the box starting at 200 has no visible height.
    PaintBox->SetAnchors(akLeft | akTop | akBottom);
    PaintBox->SetColor(clWhite);
    PaintBox->Font()->SetName("Arial");
    PaintBox->Font()->SetHeight(-12);
    PaintBox->Font()->SetColor(clBlack);
    PaintBox->OnPaint = [this](TObject* sender) { PaintBoxPaint(sender); };
    PaintBox->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PaintBoxMouseDown(s, b, sh, x, y);
    };
    PaintBox->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) {
        PaintBoxMouseMove(s, sh, x, y);
    };
    PaintBox->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        PaintBoxMouseUp(s, b, sh, x, y);
    };

    BtnClose = new TQXButton(this);
    BtnClose->SetParent(this);
    BtnClose->SetBounds(269, 489, 100, 30);
    BtnClose->AutoLoadMessage = false;
    // This caption is set directly; when credits exist it is replaced by message 3 below.
    BtnClose->SetCaption(u"Fermer");
    BtnClose->SetModalResult(mrOk);
    BtnClose->SetVisible(false);
    BtnClose->OnClick = [this](TObject* sender) { DefaultBtnClick(sender); };
    TPngImage glyph;
    if (LoadStockPicture(TQXStockPicture::Cancel, glyph))
        BtnClose->SetPngImage(&glyph);

    Timer = new TTimer(this);
    Timer->SetEnabled(false);
    // A 20 ms interval allows up to 50 animation steps per second.
    Timer->SetInterval(20);
    Timer->SetOnTimer([this](TObject* sender) { TimerTimer(sender); });

    VersionText = versionText;
    Lines.Assign(lines);
    // ScrollOrigin lies kCreditPauseMs after construction. The timer subtracts the pause again to
    // get the time elapsed since construction.
    ScrollOrigin = static_cast<int64_t>(TickCount64()) + kCreditPauseMs;
    CloseAfter = closeAfterMs;
    ScrollOffset = 0;
    DragRow = -1;
    // The full logo width is saved before a credits window sets it to 0, so that the timer can
    // grow it back from CreditLogoWidth's answer.
    LogoWidth = ImageMarlek->Width();
    if (Lines.Count() > 0) {
        BtnClose->SetCaption(GetCommonMessageText(3, u"Fermer"));
        BtnClose->SetVisible(true);
        ImageMarlek->SetWidth(0);
    } else {
        // Without credits, the window shows only the header and logo, and the close button stays
        // hidden.
        SetClientHeight(200);
    }
    TickBusy = false;
    VersionCheckStarted = false;
    // The timer starts last, so the first tick sees every field set.
    Timer->SetEnabled(true);
}

void TQXDialogCopyright::DoShow() {
    // The creator sets the product name after construction, so the shadow is synchronised just
    // before showing.
    CopyShadowTexts();
    TQXDialog::DoShow();
}

// The shadow copy of the product's name follows the name its creator set.
void TQXDialogCopyright::CopyShadowTexts() {
    if (SoftwareB->Caption() != Software->Caption())
        SoftwareB->SetCaption(Software->Caption());
}

// The timer stops first: a closed window has nothing left to animate, and a
// hidden one must not be asked to close again on every tick.
void TQXDialogCopyright::CloseBox() {
    Timer->SetEnabled(false);
    Close();
}

void TQXDialogCopyright::TimerTimer(TObject*) {
    // A tick that arrives while another is still running, such as during the version check, is
    // dropped.
    if (TickBusy)
        return;
    TickBusy = true;
    try {
        const auto now = static_cast<int64_t>(TickCount64());
        if (Lines.Count() > 0) {
            // Example: with ScrollOrigin = T0 + pause, the expression is now - T0, the
            // milliseconds elapsed since construction.
            const std::optional<int> width =
                CreditLogoWidth(now - (ScrollOrigin - kCreditPauseMs), LogoWidth);
            if (width && *width != ImageMarlek->Width())
                ImageMarlek->SetWidth(*width);
        }
        ScrollOffset = CreditScrollOffset(now, ScrollOrigin);
        CopyShadowTexts();
        PaintBox->Invalidate();

        // The check runs only once, and only when a version text was given. Its message is not
        // used here.
        if (!VersionCheckStarted && !VersionText.empty()) {
            VersionCheckStarted = true;
            WideString message;
            CheckLatestVersion(WideToAnsi(Software->Caption()), VersionText, vcmShowNewer, message);
        }

        // The check may have waited on the network: the close time is read
        // again.
        const auto after = static_cast<int64_t>(TickCount64());
        if (CreditCloseDue(after, ScrollOrigin, CloseAfter)) {
            CloseBox();
        } else if (Lines.Count() > 0) {
            // The last line has scrolled out at the top.
            TCanvas* measure = PaintBox->Canvas();
            // Lines are measured on the paint box's own canvas, so the layout matches what
            // PaintCredits draws.
            const TQXCreditLayout layout = LayOutCredits(
                Lines, PaintBox->Height(), ScrollOffset,
                [measure](const TQXCreditLine& line) { return CreditLineHeight(measure, line); });
            if (layout.Ended)
                CloseBox();
        }
    } catch (...) {
        // A failed tick changes nothing; the next one runs normally.
    }
    // Reached after a swallowed exception too, so the guard never stays set.
    TickBusy = false;
}

void TQXDialogCopyright::PaintBoxPaint(TObject*) {
    // The header's gradient picture is passed along with the lines and the current offset.
    PaintCredits(PaintBox->Canvas(), PaintBox->Width(), PaintBox->Height(), Lines, ScrollOffset,
                 Image->Picture());
}

void TQXDialogCopyright::PaintBoxMouseDown(TObject*, TMouseButton, TShiftState, int, int y) {
    DragRow = y;
}

void TQXDialogCopyright::PaintBoxMouseMove(TObject*, TShiftState, int, int y) {
    if (DragRow == -1)
        return;
    // CreditDragOrigin gets the previous and current rows and the time. Resetting DragRow
    // afterwards makes the next move count only from here.
    ScrollOrigin = CreditDragOrigin(ScrollOrigin, DragRow, y, static_cast<int64_t>(TickCount64()));
    DragRow = y;
}

void TQXDialogCopyright::PaintBoxMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    DragRow = -1;
}

void TQXDialogCopyright::ImageMarlekClick(TObject*) {
    // An empty web site leaves the click without effect.
    const AnsiString& site = GetMakerSettings().WebSite;
    if (!site.empty())
        OpenWebLink(site);
}

void TQXDialogCopyright::ImagePartnerClick(TObject*) {
    // The link is held as UTF-16 and converted to UTF-8 for OpenWebLink.
    if (!PartnerLink.empty())
        OpenWebLink(Utf16ToUtf8(PartnerLink));
}
