/*
 * Implements the form builders. Buttons are made through AddControl, and stock pictures are loaded
 * into a local picture and handed to the button. Popup items come from NewMenuItem, which wraps a
 * callback without arguments as the item's OnClick. The colon label gets the language's suffix.
 */
#include "Common/Qxlib/dialogs/qxdialogbuild.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxpopupmenu.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "platform/gui/actnlist.h"
#include "platform/gui/menus.h"

#include <utility>

using namespace platform;

namespace {

// The callback is moved into the handler; an empty one leaves OnClick unset, so the item does
// nothing.
TMenuItem* NewMenuItem(TComponent* owner, const WideString& caption, std::function<void()> click) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    if (click)
        item->OnClick = [click = std::move(click)](TObject*) { click(); };
    return item;
}

} // namespace

TQXButton* AddButton(TComponent* owner, TWinControl* parent, int left, int top, int width,
                     int height, const WideString& caption) {
    auto* button = AddControl<TQXButton>(owner, parent, left, top, width, height);
    // An empty caption leaves the button's own caption in place.
    if (!caption.empty())
        button->SetCaption(caption);
    return button;
}

TQXButton* AddButton(TComponent* owner, TWinControl* parent, int left, int top, int width,
                     int height, const WideString& caption, TQXStockPicture picture) {
    TQXButton* button = AddButton(owner, parent, left, top, width, height, caption);
    SetStockPicture(button, picture);
    return button;
}

void SetStockPicture(TQXButton* button, TQXStockPicture which) {
    TPngImage picture;
    LoadStockPicture(which, picture);
    button->SetPngImage(&picture);
}

TMenuItem* AddMenuItem(TComponent* owner, TQXPopupMenu* menu, const WideString& caption,
                       std::function<void()> click) {
    TMenuItem* item = NewMenuItem(owner, caption, std::move(click));
    menu->Items()->Add(item);
    return item;
}

TMenuItem* AddMenuItem(TComponent* owner, TQXPopupMenu* menu, TAction* action) {
    if (!action)
        return AddMenuItem(owner, menu, u"-", nullptr);
    // The caption and visibility are copied once, when the item is built. The handler keeps the
    // action pointer, so the action must outlive the item.
    TMenuItem* item = NewMenuItem(owner, action->Caption(), [action] { action->Execute(); });
    item->SetVisible(action->Visible());
    menu->Items()->Add(item);
    return item;
}

TQXLabel* AddColonLabel(TComponent* owner, TWinControl* parent, int top, int width,
                        const WideString& caption) {
    // Not AddControl: the size is set once the label no longer fits its text.
    auto* label = new TQXLabel(owner);
    label->SetParent(parent);
    label->SetAutoSize(false);
    label->SetAlignment(taRightJustify);
    // Three pixels below the control's top, 13 high, right-aligned within width.
    label->SetBounds(8, top + 3, width, 13);
    // The suffix comes from the open language, through GetLabelSuffix.
    label->SetCaption(caption + GetLabelSuffix());
    return label;
}
