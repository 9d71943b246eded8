/*
 * Creates the race-time cell editor on the shared grid-editor base.
 */
#include "Common/Qxlib/controls/qxgridtime.h"

TQXGridTime::TQXGridTime(platform::TComponent* owner) : TQXGridEditor(owner) {}
