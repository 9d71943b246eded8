/*
 * Loads picture files into bitmaps and reworks them through temporary bitmaps. Running out of
 * memory while loading or drawing gives false; any other exception passes to the caller.
 */
#include "Common/Qxlib/utils/gui/qxlibpictures.h"

#include "Common/Qxlib/utils/qxlibutils_files.h"

#include <new>

using platform::TBitmap;
using platform::TCanvas;
using platform::TPictureFormat;

// A picture too large for memory is a picture that cannot be loaded or drawn;
// any other exception is a fault and passes.
bool LoadPictureToBitmap(TBitmap* bitmap, const WideString& path) {
    if (!bitmap || path.empty())
        return false;
    // An empty answer means no file matches, even ignoring case.
    WideString file = FindFileIgnoringCase(path);
    if (file.empty())
        return false;
    try {
        WideString extension = FileExtensionOf(file);
        if (extension == u"bmp")
            return bitmap->LoadFromFile(file, TPictureFormat::Bmp);
        if (extension == u"jpg" || extension == u"jpeg")
            return bitmap->LoadFromFile(file, TPictureFormat::Jpeg);
        if (extension == u"png")
            return LoadPngToBitmap(bitmap, file, clWhite);
    } catch (const std::bad_alloc&) {
    }
    // Any other extension ends here without opening the file.
    return false;
}

bool LoadPngToBitmap(TBitmap* bitmap, const WideString& path, TColor background) {
    if (!bitmap)
        return false;
    try {
        platform::TPngImage png;
        if (!png.LoadFromFile(path))
            return false;
        // The brush is set before the bitmap is emptied and regrown, so the background colour lies
        // under the PNG's transparent parts.
        bitmap->Canvas()->Brush.Color = background;
        bitmap->SetSize(0, 0);
        bitmap->SetSize(png.Width(), png.Height());
        bitmap->Canvas()->StretchDraw(platform::Rect(0, 0, png.Width(), png.Height()), png);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void StretchBitmap(TBitmap* bitmap, int width, int height) {
    if (!bitmap || (bitmap->Width() == width && bitmap->Height() == height) || width <= 0 ||
        height <= 0)
        return;
    // The picture is copied into a work bitmap first, because the bitmap itself is then resized
    // and redrawn from that copy.
    TQXBitmap work;
    work.SetSize(bitmap->Width(), bitmap->Height());
    DrawBitmapSafe(bitmap, work.Canvas(), 0, 0);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->StretchDraw(platform::Rect(0, 0, width, height), work);
}

void AddBitmapFrame(TBitmap* bitmap, TColor color) {
    if (!bitmap)
        return;
    TQXBitmap framed;
    // Two pixels wider and taller: a 10x8 bitmap becomes 12x10, with the picture drawn at (1,1).
    // The outline from (0,0) to (12,10) then falls wholly outside the picture.
    framed.SetSize(bitmap->Width() + 2, bitmap->Height() + 2);
    TCanvas* c = framed.Canvas();
    DrawBitmapSafe(bitmap, c, 1, 1);
    c->Pen.Color = color;
    c->Pen.Width = 1;
    c->Pen.Style = platform::psSolid;
    // A clear brush keeps Rectangle from painting over the picture inside the frame.
    c->Brush.Style = platform::bsClear;
    c->Rectangle(0, 0, framed.Width(), framed.Height());
    // Assign puts the framed picture into the caller's bitmap, so every call grows it by 2 in each
    // direction.
    bitmap->Assign(framed);
}

bool DrawBitmapSafe(TBitmap* bitmap, TCanvas* canvas, int x, int y) {
    if (!bitmap || !canvas)
        return false;
    try {
        canvas->Draw(x, y, *bitmap);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
