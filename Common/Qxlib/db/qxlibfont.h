#pragma once
// The description of a font as parameter tables store it: name, size in
// points, colour and the four style flags. The drawing layer turns it into a
// real font; this layer only reads and writes it.

#include "platform/core/color.h"
#include "platform/core/text.h"

struct TQXFont {
    WideString Name = u"Arial";
    int Size = 8;
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool StrikeOut = false;
    bool Underline = false;

    bool operator==(const TQXFont&) const = default;
};
