/*
 * Builds the free-text edit, whose only setting is a width of 180.
 */
#include "Common/Qxlib/controls/qxeditalpha.h"

TQXEditAlpha::TQXEditAlpha(platform::TComponent* owner) : TQXCustomEdit(owner) { SetWidth(180); }
