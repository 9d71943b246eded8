#pragma once
// Pictures from files (BMP, JPEG, PNG chosen by the extension) in bitmaps;
// resizing, framing and drawing them without letting a failure escape.

#include "platform/core/color.h"
#include "platform/core/text.h"
#include "platform/gui/graphics.h"

// The library's bitmap class; callers hold it through SmartPtr<TQXBitmap>.
class TQXBitmap : public platform::TBitmap {
public:
    TQXBitmap() = default;
};

// Loads a picture file into the bitmap by its extension (in any case): "bmp",
// "jpg" or "jpeg", or "png" (composited on white). A name that does not exist
// as written is looked up ignoring case, as names from data are. False for a
// missing file, another extension, or a file that cannot be read.
bool LoadPictureToBitmap(platform::TBitmap* bitmap, const WideString& path);

// Loads a PNG file onto a bitmap of its size filled with the background
// colour: transparent parts show the background. False when it cannot be read.
bool LoadPngToBitmap(platform::TBitmap* bitmap, const WideString& path, TColor background);

// Scales the picture to the new size; nothing when the size is already this
// one or a side is 0 or less.
void StretchBitmap(platform::TBitmap* bitmap, int width, int height);

// Grows the bitmap by one pixel on every side, the new border in the colour.
void AddBitmapFrame(platform::TBitmap* bitmap, TColor color);

// Draws the bitmap with its top-left corner at (x, y); false without a canvas
// or bitmap, or when memory ran out while drawing.
bool DrawBitmapSafe(platform::TBitmap* bitmap, platform::TCanvas* canvas, int x, int y);
