/*
 * Loads stock pictures from a table of embedded byte blocks. Each enumerator is mapped to a name,
 * and the table is searched for that name. The bytes of the first match are decoded into the
 * caller's image.
 */
#include "Common/Qxlib/controls/qxpictures.h"

#include <cstring>

// The pictures compiled in by the build (see CMakeLists.txt).
struct TQXEmbeddedPicture {
    const char* name;
    const unsigned char* data;
    size_t size;
};
extern const TQXEmbeddedPicture kQXControlPictures[];
extern const size_t kQXControlPictureCount;

namespace {

// Each enumerator has its own table name; adding a picture needs both a case here and a table
// entry with that name.
const char* NameOf(TQXStockPicture which) {
    switch (which) {
    case TQXStockPicture::Ok:
        return "ok";
    case TQXStockPicture::Cancel:
        return "cancel";
    case TQXStockPicture::ArrowLeftGrey:
        return "arrow_left_grey";
    case TQXStockPicture::ArrowDownBlue:
        return "arrow_down_blue";
    case TQXStockPicture::ArrowUpBlue:
        return "arrow_up_blue";
    case TQXStockPicture::ArrowRightBlue:
        return "arrow_right_blue";
    case TQXStockPicture::LightGreen:
        return "light_green";
    case TQXStockPicture::LightYellow:
        return "light_yellow";
    case TQXStockPicture::LightOrange:
        return "light_orange";
    case TQXStockPicture::LightRed:
        return "light_red";
    case TQXStockPicture::LightGrey:
        return "light_grey";
    case TQXStockPicture::Sheet:
        return "sheet";
    case TQXStockPicture::Clock:
        return "clock";
    }
    return "";
}

} // namespace

bool LoadStockPicture(TQXStockPicture which, platform::TPngImage& picture) {
    const char* name = NameOf(which);
    // Linear search by exact name; the first matching entry wins.
    for (size_t i = 0; i < kQXControlPictureCount; ++i)
        if (std::strcmp(kQXControlPictures[i].name, name) == 0)
            return picture.LoadFromBytes(kQXControlPictures[i].data, kQXControlPictures[i].size);
    // With no matching entry the picture is left untouched.
    return false;
}
