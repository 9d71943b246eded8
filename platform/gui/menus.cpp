/*
 * Menu items form a tree of pointers that do not own each other, kept consistent from both ends.
 * Adding an item moves it out of its old parent, and destroying one detaches it from its parent
 * and orphans its children. Short-cuts are searched depth first, and the first enabled match is
 * clicked. Each popup builds a fresh Qt menu from the visible items, so changes to items appear
 * the next time it is shown.
 */
#include "platform/gui/menus.h"

#include "platform/gui/qt_private.h"

#include <QMenu>

#include <algorithm>

namespace platform {

TMenuItem::~TMenuItem() {
    if (parent_)
        parent_->Remove(this);
    // Clearing the children's parent keeps their later destruction from calling Remove on this
    // freed item.
    for (TMenuItem* child : items_)
        child->parent_ = nullptr;
}

void TMenuItem::Add(TMenuItem* item) {
    if (!item || item->parent_ == this)
        return;
    if (item->parent_)
        item->parent_->Remove(item);
    item->parent_ = this;
    items_.push_back(item);
}

void TMenuItem::Remove(TMenuItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (item && item->parent_ == this)
        item->parent_ = nullptr;
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

bool TMenuItem::IsShortCut(TShortCut shortCut) {
    if (shortCut == 0)
        return false;
    for (TMenuItem* item : items_) {
        // Skipping a disabled item also hides its whole sub-tree from the search.
        if (!item->enabled_)
            continue;
        if (item->shortCut_ == shortCut) {
            item->Click();
            return true;
        }
        if (item->IsShortCut(shortCut))
            return true;
    }
    return false;
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

namespace {

void Fill(QMenu* menu, TMenuItem* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible())
            continue;
        if (item->Caption() == u"-") {
            menu->addSeparator();
            continue;
        }
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(internal::ToQString(item->Caption()));
            sub->setEnabled(item->Enabled());
            Fill(sub, item);
            continue;
        }
        QAction* a = menu->addAction(internal::ToQString(item->Caption()));
        a->setEnabled(item->Enabled());
        // Only checked items are made checkable, so unchecked ones show no check mark.
        a->setCheckable(item->Checked());
        a->setChecked(item->Checked());
        TComponentRef<TMenuItem> ref(item);
        QObject::connect(a, &QAction::triggered, [ref] {
            if (TMenuItem* it = ref.Get())
                internal::Events::Guard([it] { it->Click(); });
        });
    }
}

} // namespace

void TPopupMenu::Popup(int x, int y) {
    if (OnPopup)
        OnPopup(this);
    QMenu menu;
    Fill(&menu, Items());
    menu.exec(QPoint(x, y));
}

} // namespace platform
