/*
 * Creates the multi-line cell editor on the shared grid-editor base.
 */
#include "Common/Qxlib/controls/qxgridmemo.h"

TQXGridMemo::TQXGridMemo(platform::TComponent* owner) : TQXGridEditor(owner) {}
