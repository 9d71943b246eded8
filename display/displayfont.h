#pragma once
// The stored form of a font (TQXFont: name, size in points, colour, style
// flags) and the drawing layer's font, both ways. Model files name fonts in
// the ANSI code page; the drawing font holds the name the same way.

#include "Common/Qxlib/db/qxlibfont.h"
#include "platform/gui/graphics.h"

void ApplyStoredFont(platform::TFont& font, const TQXFont& stored);
TQXFont StoredFont(const platform::TFont& font);
