/*
 * Creates the transparent toolkit label with the toolkit font.
 */
#include "Common/Qxlib/controls/qxlabel.h"

TQXLabel::TQXLabel(platform::TComponent* owner) : platform::TCustomLabel(owner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    SetTransparent(true);
    SetToolkitFont(this);
}
