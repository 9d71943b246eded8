#pragma once
// Menus: items with a caption, a short-cut and a click event; a popup menu
// shown at a screen position; a main menu whose short-cuts its form runs.

#include "platform/gui/controls.h"

#include <memory>
#include <vector>

namespace platform {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
    ~TMenuItem() override;

    const WideString& Caption() const { return caption_; }
    void SetCaption(const WideString& v) { caption_ = v; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut v) { shortCut_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    bool Visible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    bool Checked() const { return checked_; }
    void SetChecked(bool v) { checked_ = v; }

    // Sub-items (not owned: their owner destroys them).
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }
    TMenuItem* ParentItem() const { return parent_; }

    TNotifyEvent OnClick;
    virtual void Click();

    // Runs the enabled item with this short-cut, here or below.
    bool IsShortCut(TShortCut shortCut);

private:
    WideString caption_;
    TShortCut shortCut_ = 0;
    bool enabled_ = true, visible_ = true, checked_ = false;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    TMenuItem* Items() const { return items_; }
    bool IsShortCut(TShortCut shortCut) { return items_->IsShortCut(shortCut); }

private:
    TMenuItem* items_;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
    // Shows the menu at the screen position and waits until it closes.
    virtual void Popup(int x, int y);
    TNotifyEvent OnPopup;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
};

} // namespace platform
