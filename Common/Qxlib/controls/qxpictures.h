#pragma once
// The toolkit's stock pictures: a tick and a cross for the Ok and Cancel
// buttons, arrows, five status lights, a list sheet and a clock.

#include "platform/gui/graphics.h"

enum class TQXStockPicture {
    Ok,            // a green tick, 24 x 24
    Cancel,        // a red cross, 24 x 24
    ArrowLeftGrey, // 16 x 16 from here on
    ArrowDownBlue,
    ArrowUpBlue,
    ArrowRightBlue,
    LightGreen,
    LightYellow,
    LightOrange,
    LightRed,
    LightGrey,
    Sheet,
    Clock,
};

// Loads the picture; false (picture unchanged) when it cannot be read.
bool LoadStockPicture(TQXStockPicture which, platform::TPngImage& picture);
