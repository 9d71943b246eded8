/*
 * Creates the number cell editor on the shared grid-editor base.
 */
#include "Common/Qxlib/controls/qxgridnum.h"

TQXGridNum::TQXGridNum(platform::TComponent* owner) : TQXGridEditor(owner) {}
