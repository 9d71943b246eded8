/*
 * Builds the grid text editor, which is hidden until Active opens it on a cell.
 */
#include "Common/Qxlib/controls/qxgridalpha.h"

TQXGridAlpha::TQXGridAlpha(platform::TComponent* owner) : TQXGridEditor(owner) {}
