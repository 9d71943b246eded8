/*
 * Implements component ownership and destruction notices, control placement with alignment and
 * anchors, inherited font and colour, and the binding of each control to its Qt widget. A
 * component joins its owner's list on construction and deletes the components it owns when it is
 * destroyed. Free-notification links are stored in both components' lists, so either side can drop
 * the link or notify the other. A control keeps its geometry and appearance in fields and pushes
 * them onto its widget through ApplyGeometry and ApplyPalette, which only reach Qt once InitWidget
 * has bound a widget. Windowed controls keep child and tab-order lists, reapply anchors and
 * alignment when their client size changes, and pass font and colour changes down to children that
 * inherit them.
 */
#include "platform/gui/controls.h"

#include "platform/core/color.h"
#include "platform/gui/actnlist.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt_private.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace platform {

using internal::Events;
using internal::ToQColor;
using internal::ToQString;

// ---------------------------------------------------------------- component

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    // Joining the owner's list is what makes the owner's destructor delete this component.
    if (owner_)
        owner_->InsertComponent(this);
}

// Any other component's Notification that reaches this one sees Destroying() as true from here on.
TComponent::~TComponent() {
    destroying_ = true;
    std::vector<TComponent*> listeners;
    // The list is swapped out first, so a handler that calls RemoveFreeNotification on this
    // component does not change the vector being iterated.
    listeners.swap(freeNotifies_);
    for (TComponent* other : listeners) {
        auto& back = other->freeNotifies_;
        // This component is erased from the listener's list before notifying, so the listener will
        // not later notify an object that is gone.
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, opRemove);
    }
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        // Clearing owner_ keeps the child's destructor from calling RemoveComponent and
        // Notification on this half-destroyed owner.
        c->owner_ = nullptr;
        delete c;
    }
    // The owner drops this component from its list and receives Notification(this, opRemove).
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::RemoveComponent(TComponent* c) {
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    Notification(c, opRemove);
}

// The link is stored on both sides, so whichever component is destroyed first notifies the other
// and erases itself from the other's list. Null, self and repeated calls add nothing.
void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
        freeNotifies_.push_back(other);
        other->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (!other)
        return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), other),
                        freeNotifies_.end());
    auto& back = other->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    (void)component;
    (void)operation;
}

// ---------------------------------------------------------------- control

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Changes made by ParentFontChanged set fontFromParent_ and keep ParentFont on; any other
    // change to the font switches it off.
    font_.OnChange = [this](TObject*) {
        if (!fontFromParent_)
            parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl() {
    // The widget is unregistered from event dispatch before the parent, action and widget are
    // released.
    BeginDestroy();
    if (widget_)
        Events::Unregister(widget_);
    if (parent_)
        parent_->RemoveControl(this);
    if (TBasicAction* a = action_.Get())
        a->Unlink(this);
    canvas_.reset();
    delete widget_;
}

void TControl::InitWidget(QWidget* widget) {
    // Called once per concrete control, before any setter can reach Qt; until then the setters
    // only store their values.
    widget_ = widget;
    Events::Register(widget_, this);
    widget_->setAutoFillBackground(false);
    widget_->setFont(internal::ToQFont(font_));
    ApplyPalette();
    ApplyGeometry();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_)
        return;
    // The control leaves the old parent's control and tab lists before joining the new parent's.
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_)
        parent_->InsertControl(this);
    if (widget_) {
        widget_->setParent(parent_ ? parent_->widget_ : nullptr);
        ApplyGeometry();
    }
    // With a new parent, the font and colour are inherited again and the anchor distances are
    // measured against the new client area.
    ParentFontChanged();
    ParentColorChanged();
    UpdateAnchorRules();
    if (widget_)
        widget_->setVisible(visible_ && parent_);
    if (parent_ && align_ != alNone)
        parent_->AlignControls();
}

void TControl::ApplyGeometry() {
    if (widget_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0; for example SetBounds(10, 10, -5, 20) stores a width of 0.
    width = std::max(0, width);
    height = std::max(0, height);
    bool resized = width != width_ || height != height_;
    if (!resized && left == left_ && top == top_)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ApplyGeometry();
    // Anchor distances are recorded only for placement set by user code, not by the alignment
    // engine, so anchored children keep their distances to the edges.
    if (!internalBounds_)
        UpdateAnchorRules();
    if (resized)
        Resize();
    // Skipped while internalBounds_ is set, since AlignControls itself places children through
    // BoundsFromAlign and would otherwise restart itself.
    if (parent_ && align_ != alNone && !internalBounds_)
        parent_->AlignControls();
}

void TControl::BoundsFromAlign(int left, int top, int width, int height) {
    internalBounds_ = true;
    SetBounds(left, top, width, height);
    internalBounds_ = false;
}

// Records the distance from the control's right and bottom edges to the parent's client edges; for
// example, a parent client width of 300 with left 20 and width 100 gives anchorRight_ 180.
void TControl::UpdateAnchorRules() {
    if (!parent_)
        return;
    anchorRight_ = parent_->ClientWidth() - (left_ + width_);
    anchorBottom_ = parent_->ClientHeight() - (top_ + height_);
}

void TControl::SetAlign(TAlign align) {
    if (align == align_)
        return;
    align_ = align;
    if (parent_)
        parent_->AlignControls();
}

void TControl::SetAnchors(TAnchors anchors) {
    anchors_ = anchors;
    UpdateAnchorRules();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    // The widget is toggled only when parented, matching the rule in SetParent.
    if (widget_ && parent_)
        widget_->setVisible(visible);
    if (parent_ && align_ != alNone)
        parent_->AlignControls();
}

bool TControl::Showing() const { return widget_ && widget_->isVisible(); }

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void TControl::SetParentFont(bool on) {
    parentFont_ = on;
    ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parent_ || !parentFont_)
        return;
    // Assign fires the font's OnChange, which calls FontChanged; the flag keeps that change from
    // clearing parentFont_.
    fontFromParent_ = true;
    font_.Assign(parent_->font_);
    fontFromParent_ = false;
}

void TControl::FontChanged() {
    if (widget_) {
        widget_->setFont(internal::ToQFont(font_));
        ApplyPalette();
        widget_->update();
    }
    if (canvas_)
        canvas_->Font = font_;
}

void TControl::SetColor(TColor color) {
    // An explicit colour switches ParentColor off; each child that still has ParentColor on then
    // takes the new colour, and this recurses through windowed children.
    parentColor_ = false;
    color_ = color;
    if (canvas_)
        canvas_->Brush.Color = color;
    ApplyPalette();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->controls_)
            c->ParentColorChanged();
}

void TControl::SetParentColor(bool on) {
    parentColor_ = on;
    ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parent_ || !parentColor_)
        return;
    // SetColor clears parentColor_, so the flag is set back afterwards to keep following the
    // parent.
    SetColor(parent_->color_);
    parentColor_ = true;
}

void TControl::ApplyPalette() {
    if (!widget_)
        return;
    QPalette pal = widget_->palette();
    QColor bg = ToQColor(color_), fg = ToQColor(font_.Color());
    // Only the window background and text colours come from the control; the rest are fixed system
    // colours, and the disabled group always uses gray text whatever the font colour.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Window, bg);
        pal.setColor(g, QPalette::Base, ToQColor(clWindow));
        pal.setColor(g, QPalette::Button, ToQColor(clBtnFace));
        pal.setColor(g, QPalette::Highlight, ToQColor(clHighlight));
        pal.setColor(g, QPalette::HighlightedText, ToQColor(clHighlightText));
        QColor text = g == QPalette::Disabled ? ToQColor(clGrayText) : fg;
        pal.setColor(g, QPalette::WindowText, text);
        pal.setColor(g, QPalette::Text, text);
        pal.setColor(g, QPalette::ButtonText, text);
    }
    widget_->setPalette(pal);
}

void TControl::SetText(const WideString& text) { SetTextValue(text); }

void TControl::SetTextValue(const WideString& text) {
    text_ = text;
    Invalidate();
}

void TControl::SetHint(const WideString& hint) {
    hint_ = hint;
    // Reapplying through SetShowHint puts the new text on the tooltip only while ShowHint is on.
    SetShowHint(showHint_);
}

void TControl::SetShowHint(bool on) {
    showHint_ = on;
    if (widget_)
        widget_->setToolTip(on ? ToQString(hint_) : QString());
}

void TControl::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    if (!widget_)
        return;
    // crDefault unsets the cursor so the widget shows its parent's cursor.
    if (cursor == crDefault)
        widget_->unsetCursor();
    else
        widget_->setCursor(internal::ToQtCursor(cursor));
}

TPopupMenu* TControl::PopupMenu() const { return popupMenu_.Get(); }
void TControl::SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

TBasicAction* TControl::Action() const { return action_.Get(); }

void TControl::SetAction(TBasicAction* action) {
    if (TBasicAction* old = action_.Get())
        old->Unlink(this);
    action_ = action;
    // A null action only detaches; the caption, hint, enabling and visibility it set stay as they
    // are.
    if (action) {
        action->Link(this);
        ActionChange(action, true);
    }
}

void TControl::ActionChange(TObject* sender, bool checkDefaults) {
    (void)checkDefaults;
    // Only a TCustomAction carries these properties; other actions change nothing.
    auto* a = dynamic_cast<TCustomAction*>(sender);
    if (!a)
        return;
    SetCaption(a->Caption());
    SetHint(a->Hint());
    SetEnabled(a->Enabled());
    SetVisible(a->Visible());
}

void TControl::Invalidate() {
    if (widget_)
        widget_->update();
}

void TControl::Repaint() {
    if (widget_)
        widget_->repaint();
}

void TControl::Update() {
    // Unlike Repaint, nothing is painted while the widget is hidden.
    if (widget_ && widget_->isVisible())
        widget_->repaint();
}

void TControl::BringToFront() {
    if (widget_)
        widget_->raise();
}

void TControl::SendToBack() {
    if (widget_)
        widget_->lower();
}

TPoint TControl::ClientToScreen(TPoint p) const {
    if (!widget_)
        return p;
    const TPoint o = ClientOffset();
    // Client coordinates are shifted by ClientOffset into widget coordinates before mapping; for
    // example, an offset of (2, 2) and point (10, 5) maps widget point (12, 7).
    QPoint q = widget_->mapToGlobal(QPoint(p.x + o.x, p.y + o.y));
    return {q.x(), q.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    if (!widget_)
        return p;
    const TPoint o = ClientOffset();
    QPoint q = widget_->mapFromGlobal(QPoint(p.x, p.y));
    return {q.x() - o.x, q.y() - o.y};
}

TCanvas* TControl::Canvas() {
    // Created on first use with the control's current font and colour; FontChanged and SetColor
    // keep it in step afterwards.
    if (!canvas_) {
        canvas_ = std::make_unique<internal::TWidgetCanvas>();
        canvas_->Font = font_;
        canvas_->Brush.Color = color_;
    }
    return canvas_.get();
}

void TControl::Click() {
    // An OnClick handler takes precedence; the action executes only when no handler is set.
    if (OnClick)
        OnClick(this);
    else if (TBasicAction* a = action_.Get())
        a->Execute();
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

// ---------------------------------------------------------------- windowed control

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    BeginDestroy();
    if (Handle())
        Events::Unregister(Handle());
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        // The child's TControl destructor calls RemoveControl on this parent, which shrinks
        // controls_ and ends the loop.
        delete c; // removes itself from controls_
    }
}

void TWinControl::InsertControl(TControl* c) {
    controls_.push_back(c);
    // Only windowed children join the tab list, appended in the order they are parented.
    if (auto* w = dynamic_cast<TWinControl*>(c))
        tabList_.push_back(w);
}

void TWinControl::RemoveControl(TControl* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
}

int TWinControl::TabOrder() const {
    if (!Parent())
        return -1;
    const auto& list = Parent()->tabList_;
    // The index in the parent's tab list; -1 without a parent.
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent())
        return;
    auto& list = Parent()->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Out-of-range orders are clamped: with three other entries, order 10 places the control last
    // at index 3, and -1 places it first.
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool on) { tabStop_ = on; }

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    // Depth first: each child is followed by its own descendants; the list is appended to, not
    // cleared.
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

void TWinControl::UpdateFocusPolicy() {
    if (Handle())
        Handle()->setFocusPolicy(FocusOnClick() ? Qt::StrongFocus : Qt::NoFocus);
}

bool TWinControl::Focused() const { return Handle() && Handle()->hasFocus(); }

bool TWinControl::CanFocus() const {
    // The control and every ancestor must be visible and enabled, and a form must be among them,
    // the control itself included.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return GetParentForm(this) != nullptr;
}

void TWinControl::SetFocus() {
    if (!Handle())
        return;
    TCustomForm* form = GetParentForm(this);
    // The active control is recorded before the visibility check, so a hidden form still holds it.
    if (form && form != this)
        form->activeControl_ = this;
    if (form && !form->Visible())
        return;
    Handle()->setFocus(Qt::OtherFocusReason);
    QWidget* window = Handle()->window();
    if (window->isVisible() && !window->isActiveWindow())
        window->activateWindow();
}

void TWinControl::Resize() {
    // Anchors and alignment run only when the client size changed; the initial -1 values make the
    // first Resize run them. OnResize fires every time.
    if (lastClientWidth_ != ClientWidth() || lastClientHeight_ != ClientHeight()) {
        lastClientWidth_ = ClientWidth();
        lastClientHeight_ = ClientHeight();
        ApplyAnchors(lastClientWidth_, lastClientHeight_);
        AlignControls();
    }
    TControl::Resize();
}

void TWinControl::ApplyAnchors(int width, int height) {
    for (TControl* c : controls_) {
        // Aligned children are placed by AlignControls and skipped here.
        if (c->align_ != alNone)
            continue;
        int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
        if (c->anchors_ & akRight) {
            // Left and right anchors stretch the width: with width 400, left 20 and anchorRight_
            // 180, w becomes 200. A right anchor alone moves the control: with w 100, l becomes
            // 120.
            if (c->anchors_ & akLeft)
                w = width - l - c->anchorRight_;
            else
                l = width - c->anchorRight_ - w;
        }
        if (c->anchors_ & akBottom) {
            if (c->anchors_ & akTop)
                h = height - t - c->anchorBottom_;
            else
                t = height - c->anchorBottom_ - h;
        }
        // Placing through BoundsFromAlign leaves the recorded anchor distances unchanged.
        c->BoundsFromAlign(l, t, w, h);
    }
}

void TWinControl::AlignControls() {
    TRect r = ClientRect();
    AdjustClientRect(r);
    // Each kind takes its slice from what earlier kinds left of the client rect; for example, in
    // 300x200, an alTop child of height 30 gets (0, 0, 300, 30) and an alLeft child of width 50
    // then gets (0, 30, 50, 170). Hidden children are skipped.
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->align_ == kind && c->visible_)
                list.push_back(c);
        // Sorting by current position keeps the existing stacking order; bottom and right sort by
        // their far edge descending, so the outermost child is placed first. Ties keep their order
        // in controls_.
        std::stable_sort(list.begin(), list.end(), [kind](TControl* a, TControl* b) {
            switch (kind) {
            case alTop:
                return a->top_ < b->top_;
            case alBottom:
                return a->top_ + a->height_ > b->top_ + b->height_;
            case alLeft:
                return a->left_ < b->left_;
            case alRight:
                return a->left_ + a->width_ > b->left_ + b->width_;
            default:
                return false;
            }
        });
        for (TControl* c : list) {
            switch (kind) {
            case alTop:
                c->BoundsFromAlign(r.left, r.top, r.Width(), c->height_);
                r.top += c->height_;
                break;
            case alBottom:
                c->BoundsFromAlign(r.left, r.bottom - c->height_, r.Width(), c->height_);
                r.bottom -= c->height_;
                break;
            case alLeft:
                c->BoundsFromAlign(r.left, r.top, c->width_, r.Height());
                r.left += c->width_;
                break;
            case alRight:
                c->BoundsFromAlign(r.right - c->width_, r.top, c->width_, r.Height());
                r.right -= c->width_;
                break;
            default:
                // Each alClient child gets the whole remaining rect, so several of them overlap.
                c->BoundsFromAlign(r.left, r.top, r.Width(), r.Height());
                break;
            }
        }
    }
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    // Children with ParentFont on copy the new font.
    for (TControl* c : controls_)
        c->ParentFontChanged();
}

void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char16_t& key) {
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

// ---------------------------------------------------------------- custom painted

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
    InitWidget(new internal::TBridge<QWidget>());
    // FocusOnClick is virtual, but inside this constructor it resolves to TCustomControl's
    // version, which returns false, so the widget starts with no focus.
    UpdateFocusPolicy();
    SetEraseBackground(true);
}

void TCustomControl::SetEraseBackground(bool on) { Handle()->setAutoFillBackground(on); }

void TCustomControl::SetOpaque(bool on) { Handle()->setAttribute(Qt::WA_OpaquePaintEvent, on); }

void TCustomControl::SetParentBackground(bool on) {
    parentBackground_ = on;
    // Following the parent's background turns off the fill with Color so the parent shows through.
    SetEraseBackground(!on);
    Invalidate();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
    InitWidget(new internal::TBridge<QWidget>());
    // A graphic control never takes the focus.
    Handle()->setFocusPolicy(Qt::NoFocus);
}

void GrabControl(const TControl* control, TBitmap& out) {
    // The grab includes child widgets and is converted to 32-bit RGB; the bitmap is reset to 0x0
    // before the image is placed into it.
    QImage image = control->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    out.SetSize(0, 0);
    out.Internal().image = image;
}

TCustomForm* GetParentForm(const TControl* control) {
    // The control itself counts if it is a form; otherwise the nearest form among its parents is
    // returned.
    for (const TControl* c = control; c; c = c->Parent())
        if (auto* f = dynamic_cast<const TCustomForm*>(c))
            return const_cast<TCustomForm*>(f);
    return nullptr;
}

} // namespace platform
