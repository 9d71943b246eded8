/*
 * Tests the picture loaders and bitmap helpers against images written into a test folder.
 * LoadPictureToBitmap picks a reader by extension, ignoring case: bmp, jpg or jpeg, and png. Other
 * extensions, missing files, damaged data, or content that does not match its extension all fail.
 * PNG alpha is blended over white, or over the colour given to LoadPngToBitmap. The remaining
 * tests check framing, stretching and DrawBitmapSafe, the last with a canvas that throws on
 * demand.
 */
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/utils/gui/qxlibpictures.h"
#include "platform/core/files.h"
#include "platform/gui/recordingcanvas.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>

using namespace platform;
using guitest::NearColor;
using guitest::TestFolder;
using guitest::WriteTestImage;

namespace {

// Opaque red; the callback returns alpha in the top byte and blue in the low byte, as the alpha
// test below shows.
uint32_t Red(int, int) { return 0xFFFF0000u; }

} // namespace

TEST(Pictures, LoadChoosesTheReaderByExtension) {
    WideString dir = TestFolder();
    ASSERT_TRUE(WriteTestImage(dir + u"pic.bmp", "bmp", 4, 3, Red));
    ASSERT_TRUE(WriteTestImage(dir + u"UPPER.BMP", "bmp", 5, 2, Red));
    ASSERT_TRUE(WriteTestImage(dir + u"pic.jpg", "jpg", 6, 6, Red));
    ASSERT_TRUE(WriteTestImage(dir + u"pic.jpeg", "jpg", 7, 7, Red));
    ASSERT_TRUE(WriteTestImage(dir + u"pic.png", "png", 3, 3, Red));
    // PNG data under a .bmp name is expected to fail, so the content is not sniffed.
    ASSERT_TRUE(WriteTestImage(dir + u"png-inside.bmp", "png", 3, 3, Red));
    guitest::WriteTestFile(dir + u"pic.gif", "GIF89a");
    // A JPEG signature followed by junk, so the reader starts and then has to fail.
    guitest::WriteTestFile(dir + u"bad.jpg", "\xFF\xD8\xFF\xE0 damaged");
    struct Case {
        const char16_t* name;
        bool loads;
        int width;
    } cases[] = {
        {u"pic.bmp", true, 4},  {u"UPPER.BMP", true, 5}, {u"pic.jpg", true, 6},
        {u"pic.jpeg", true, 7}, {u"pic.png", true, 3},   {u"missing.png", false, 0},
        {u"pic.gif", false, 0}, {u"bad.jpg", false, 0},  {u"png-inside.bmp", false, 0},
        {u"PIC.BMP", true, 4}, // a name from data, found ignoring case
    };
    for (const auto& k : cases) {
        SmartPtr<TQXBitmap> bitmap(new TQXBitmap);
        // The widths differ per file so that a wrong reader or a stale image would show.
        EXPECT_EQ(LoadPictureToBitmap(bitmap.get(), dir + k.name), k.loads) << Utf16ToUtf8(k.name);
        if (k.loads) {
            EXPECT_EQ(bitmap->Width(), k.width) << Utf16ToUtf8(k.name);
            EXPECT_TRUE(NearColor(bitmap->Pixel(1, 1), clRed, 8)) << Utf16ToUtf8(k.name);
        }
    }
    // A null bitmap answers false.
    EXPECT_FALSE(LoadPictureToBitmap(nullptr, dir + u"pic.bmp"));
}

// Cyrillic folder and CJK file names; the current directory's entry count and the named temporary
// files show that no copy was made.
TEST(Pictures, PathsOutsideTheAnsiCodePageLoadWithoutATemporaryCopy) {
    WideString dir = TestFolder() + u"\u0417\u043D\u0430\u043A/";
    std::filesystem::create_directories(Utf16ToUtf8(dir));
    WideString path = dir + u"\u6807\u5FD7.png";
    ASSERT_TRUE(WriteTestImage(path, "png", 2, 2, Red));
    auto before = std::filesystem::directory_iterator(std::filesystem::current_path());
    size_t entries = std::distance(before, std::filesystem::directory_iterator());
    TQXBitmap bitmap;
    EXPECT_TRUE(LoadPictureToBitmap(&bitmap, path));
    EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
    auto after = std::filesystem::directory_iterator(std::filesystem::current_path());
    EXPECT_EQ(std::distance(after, std::filesystem::directory_iterator()), std::ptrdiff_t(entries));
    for (const char* tmp : {"qxbmp.tmp", "qxjpg.tmp", "qxpng.tmp"})
        EXPECT_FALSE(std::filesystem::exists(tmp));
}

TEST(Pictures, PngTransparencyShowsTheBackground) {
    WideString path = TestFolder() + u"alpha.png";
    // Left column transparent, middle half transparent blue, right opaque blue.
    ASSERT_TRUE(WriteTestImage(path, "png", 3, 2, [](int x, int) {
        return x == 0 ? 0x00000000u : x == 1 ? 0x800000FFu : 0xFF0000FFu;
    }));
    TQXBitmap onWhite;
    EXPECT_TRUE(LoadPictureToBitmap(&onWhite, path));
    EXPECT_EQ(onWhite.Width(), 3);
    EXPECT_EQ(onWhite.Height(), 2);
    EXPECT_EQ(onWhite.Pixel(0, 0), clWhite);
    // Alpha 0x80 blue over white gives red and green of about 255 × (1 − 128/255) = 127, with blue
    // at 255; the tolerance of 2 absorbs rounding.
    EXPECT_TRUE(NearColor(onWhite.Pixel(1, 1), RGBColor(127, 127, 255), 2));
    EXPECT_EQ(onWhite.Pixel(2, 1), clBlue);

    TQXBitmap onGreen;
    // The earlier 10 × 10 size must not survive the load.
    onGreen.SetSize(10, 10); // replaced whole
    EXPECT_TRUE(LoadPngToBitmap(&onGreen, path, clLime));
    EXPECT_EQ(onGreen.Width(), 3);
    EXPECT_EQ(onGreen.Pixel(0, 1), clLime);
    EXPECT_FALSE(LoadPngToBitmap(&onGreen, TestFolder() + u"missing.png", clLime));
}

TEST(Pictures, AddBitmapFrameGrowsByOnePixelEachSide) {
    TQXBitmap bitmap;
    bitmap.SetSize(16, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 16; ++x)
            bitmap.Canvas()->SetPixel(x, y, RGBColor(uint8_t(x * 10), uint8_t(y * 20), 7));
    // A copy to compare the interior against after framing.
    TQXBitmap original = bitmap;
    AddBitmapFrame(&bitmap, clRed);
    ASSERT_EQ(bitmap.Width(), 18);
    ASSERT_EQ(bitmap.Height(), 13);
    for (int x = 0; x < 18; ++x) {
        EXPECT_EQ(bitmap.Pixel(x, 0), clRed);
        EXPECT_EQ(bitmap.Pixel(x, 12), clRed);
    }
    for (int y = 0; y < 13; ++y) {
        EXPECT_EQ(bitmap.Pixel(0, y), clRed);
        EXPECT_EQ(bitmap.Pixel(17, y), clRed);
    }
    // Every original pixel is shifted by one to the right and one down.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(bitmap.Pixel(x + 1, y + 1), original.Pixel(x, y)) << x << "," << y;
}

TEST(Pictures, StretchBitmap) {
    TQXBitmap bitmap;
    bitmap.Canvas()->Brush.Color = clBlue;
    bitmap.SetSize(4, 2);
    // The same size, a zero width and a negative height all leave the bitmap at 4 × 2.
    StretchBitmap(&bitmap, 4, 2);
    StretchBitmap(&bitmap, 0, 5);
    StretchBitmap(&bitmap, 5, -1);
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 2);
    // After stretching to 12 × 9, both far corners are still blue.
    StretchBitmap(&bitmap, 12, 9);
    EXPECT_EQ(bitmap.Width(), 12);
    EXPECT_EQ(bitmap.Height(), 9);
    EXPECT_EQ(bitmap.Pixel(0, 0), clBlue);
    EXPECT_EQ(bitmap.Pixel(11, 8), clBlue);
}

TEST(Pictures, DrawBitmapSafe) {
    TQXBitmap source;
    source.Canvas()->Brush.Color = clRed;
    source.SetSize(2, 2);
    TQXBitmap target;
    target.SetSize(5, 5);
    EXPECT_FALSE(DrawBitmapSafe(&source, nullptr, 0, 0));
    EXPECT_FALSE(DrawBitmapSafe(nullptr, target.Canvas(), 0, 0));
    // The 2 × 2 source at (3, 3) covers pixels 3 to 4, so (4, 4) is red and (2, 2) is untouched.
    EXPECT_TRUE(DrawBitmapSafe(&source, target.Canvas(), 3, 3));
    EXPECT_EQ(target.Pixel(4, 4), clRed);
    EXPECT_EQ(target.Pixel(2, 2), clWhite);
}

namespace {

// A canvas whose picture drawing throws what it is given.
class ThrowingCanvas : public TRecordingCanvas {
public:
    std::function<void()> raise;

protected:
    // Every picture drawn on this canvas runs raise instead of drawing.
    void DevImage(const TRect&, const TGraphic&, int, bool) override { raise(); }
};

} // namespace

// Memory running out is a failed drawing; a fault is not, and passes.
TEST(Pictures, DrawBitmapSafeAnswersFalseOnlyForLackOfMemory) {
    TQXBitmap source;
    source.SetSize(2, 2);
    ThrowingCanvas canvas;
    canvas.raise = [] { throw std::bad_alloc(); };
    // bad_alloc is swallowed and answered with false, while a logic_error passes through to the
    // caller.
    EXPECT_FALSE(DrawBitmapSafe(&source, &canvas, 0, 0));
    canvas.raise = [] { throw std::logic_error("a fault"); };
    EXPECT_THROW(DrawBitmapSafe(&source, &canvas, 0, 0), std::logic_error);
}
