/*
 * Builds the caption label of a caption-and-control row, right-aligned in a box from x = 8 and
 * placed three pixels below the control's top, and puts a stock PNG picture on a button.
 */
#include "Common/Qxlib/dialogs/qxdialoglayout.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/db/qxlibmessages.h"

using namespace platform;

TQXLabel* AddColonLabel(TComponent* owner, TWinControl* parent, int top, int width,
                        const WideString& caption) {
    auto* label = new TQXLabel(owner);
    label->SetParent(parent);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    // The three-pixel drop lines the 13-pixel text up with a control of about 21 pixels.
    label->SetBounds(8, top + 3, width, 13);
    label->SetCaption(caption + GetLabelSuffix());
    return label;
}

void SetStockPicture(TQXButton* button, TQXStockPicture which) {
    TPngImage picture;
    LoadStockPicture(which, picture);
    button->SetPngImage(&picture);
}
