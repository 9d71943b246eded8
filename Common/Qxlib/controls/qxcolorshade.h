#pragma once
// The shading of the painted controls: two colours mixed by a weight in single
// precision, as the pixel rows of the information panel's inactive title bar
// and of the string grid's shaded backgrounds are drawn.

#include "platform/core/color.h"

// Per component (1 - c) x first + c x second in single precision, truncated
// toward zero (system colours resolved first): c = 0 gives the first colour,
// c = 1 the second.
TColor ShadeColors(TColor first, TColor second, float c);
