#pragma once
// The text form of a colour as parameter tables, fonts and stored files write
// it: the identifier of a named colour ("clRed", "clBtnFace", "clNone") or
// "$" followed by eight upper-case hexadecimal digits 00BBGGRR. The names and
// values are those of the Windows component library, since files written by
// the timing program hold them.

#include "platform/core/color.h"
#include "platform/core/text.h"

// The identifier when the colour has one, else "$00BBGGRR".
AnsiString ColorToString(TColor color);

// Reads an identifier (letter case ignored) or an integer: decimal with an
// optional sign, or hexadecimal after "$" or "0x". False for any other text,
// and the colour is left as it was.
bool TryStringToColor(const AnsiString& text, TColor& color);
