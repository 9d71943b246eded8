#pragma once
// Components and controls: ownership, parent and child controls, absolute
// placement with Align and Anchors, visibility, enabling, fonts and colours,
// mouse events, the two-stage key dispatch and focus events.
//
// Every control is backed by a Qt widget that the layer keeps out of sight;
// Handle() gives it to the GUI subsystems that must reach Qt directly.

#include "platform/core/color.h"
#include "platform/core/text.h"
#include "platform/gui/graphics.h"
#include "platform/gui/types.h"

#include <memory>
#include <vector>

class QWidget;

namespace platform {

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;

enum TOperation { opInsert, opRemove };

// A component: owned by another (which destroys it), named, tagged, and able
// to tell others when it goes away.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index); }
    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    intptr_t Tag = 0;

    // The other component's Notification(this, opRemove) runs when this one
    // is destroyed.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);
    bool Destroying() const { return destroying_; }

    // A token that lives as long as the component (see TComponentRef).
    std::weak_ptr<void> AliveToken() const { return alive_; }

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    // Marks the component as being destroyed; called first by destructors that
    // must stop events from reaching a half-destroyed object.
    void BeginDestroy() { destroying_ = true; }

private:
    void InsertComponent(TComponent* c) { components_.push_back(c); }
    void RemoveComponent(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    AnsiString name_;
    bool destroying_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// A pointer to a component that reads as null once the component is gone.
template <typename T> class TComponentRef {
public:
    TComponentRef() = default;
    TComponentRef(T* p) { Reset(p); }
    TComponentRef& operator=(T* p) {
        Reset(p);
        return *this;
    }
    void Reset(T* p) {
        ptr_ = p;
        alive_ = p ? p->AliveToken() : std::weak_ptr<void>();
    }
    T* Get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> alive_;
};

namespace internal {
struct Events;
class TWidgetCanvas;
} // namespace internal

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    // Placement in the parent's client area (a form: on the screen, outer size).
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.Width(), r.Height()); }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    // Where the client area begins inside the control. A control with a frame
    // of its own (a grid's border) paints and reads mouse positions relative
    // to its client area, as on the platform; Paint may draw the frame at
    // negative coordinates.
    virtual TPoint ClientOffset() const { return {0, 0}; }
    void SetClientWidth(int w) { SetWidth(width_ - ClientWidth() + w); }
    void SetClientHeight(int h) { SetHeight(height_ - ClientHeight() + h); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible up to a shown form.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // The control's font. Changing it switches ParentFont off.
    TFont* Font() { return &font_; }
    const TFont* Font() const { return &font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool on);
    TColor Color() const { return color_; }
    virtual void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);

    WideString Caption() const { return GetText(); }
    void SetCaption(const WideString& text) { SetText(text); }
    WideString Text() const { return GetText(); }
    void SetText(const WideString& text);

    const WideString& Hint() const { return hint_; }
    void SetHint(const WideString& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool on);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* menu);

    TBasicAction* Action() const;
    void SetAction(TBasicAction* action);

    void Invalidate();
    void Repaint();
    void Update();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    // The canvas of the control: painting is possible inside Paint; measuring
    // text always.
    TCanvas* Canvas();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;

    // The click as the user makes it; public so that code can press a button.
    virtual void Click();

    QWidget* Handle() const { return widget_; }

protected:
    // Binds the control to its widget; called once by the constructor of each
    // concrete control.
    void InitWidget(QWidget* widget);

    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void Resize();
    // Painting: a custom-painted control paints everything here; a standard
    // control paints here after its own face.
    virtual void Paint() {}
    // Whether the layer draws the control itself (no standard face).
    virtual bool CustomPainted() const { return false; }
    // Whether a left press and release inside the control raise Click.
    virtual bool ClickOnMouseUp() const { return true; }

    // The caption or text: a standard control keeps it in its widget.
    virtual WideString GetText() const { return text_; }
    virtual void SetTextValue(const WideString& text);
    virtual void FontChanged();
    virtual void ApplyPalette();
    // Called when the attached action changed (or was attached).
    virtual void ActionChange(TObject* sender, bool checkDefaults);
    // Puts the control's placement on its widget.
    virtual void ApplyGeometry();

    // While set, geometry changes come from the alignment engine.
    bool InternalBounds() const { return internalBounds_; }

private:
    friend class TWinControl;
    friend class TBasicAction;
    friend struct internal::Events;

    void UpdateAnchorRules();
    void ParentFontChanged();
    void ParentColorChanged();
    void BoundsFromAlign(int left, int top, int width, int height);

    QWidget* widget_ = nullptr;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    int anchorRight_ = 0, anchorBottom_ = 0;
    bool internalBounds_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool fontFromParent_ = false;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    WideString text_;
    WideString hint_;
    bool showHint_ = false;
    TCursor cursor_ = crDefault;
    TComponentRef<TPopupMenu> popupMenu_;
    TComponentRef<TBasicAction> action_;
    std::unique_ptr<internal::TWidgetCanvas> canvas_;
    bool mousePressed_ = false;
};

// A control that holds child controls, takes the focus and receives keys.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(index); }

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);

    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();

    // The 3-D look flags the toolkit sets; kept for the controls that read them.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on) {
        ctl3D_ = on;
        parentCtl3D_ = false;
    }
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool on) { parentCtl3D_ = on; }
    // Painting always goes through a back buffer here; the flag is kept.
    bool DoubleBuffered() const { return doubleBuffered_; }
    void SetDoubleBuffered(bool on) { doubleBuffered_ = on; }

    // Places the aligned children in the client area again.
    void AlignControls();
    // Every windowed control below this one, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // The key stages, public so that forms and tests can drive them.
    virtual void KeyDown(uint16_t& key, TShiftState shift);
    virtual void KeyPress(char16_t& key);
    virtual void KeyUp(uint16_t& key, TShiftState shift);

protected:
    virtual void DoEnter();
    virtual void DoExit();
    // Whether the control takes Tab, Enter or Esc itself instead of the form.
    virtual bool WantsKey(uint16_t key, TShiftState shift) const {
        return (void)key, (void)shift, false;
    }
    // Whether a mouse click gives the control the focus.
    virtual bool FocusOnClick() const { return true; }
    // The part of the client area where aligned children go (inside borders).
    virtual void AdjustClientRect(TRect& rect) const { (void)rect; }
    // Applies FocusOnClick to the widget.
    void UpdateFocusPolicy();
    void Resize() override;
    void FontChanged() override;

private:
    friend class TControl;
    friend class TCustomForm;
    friend struct internal::Events;

    void InsertControl(TControl* c);
    void RemoveControl(TControl* c);
    void ApplyAnchors(int oldWidth, int oldHeight);

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    bool ctl3D_ = true, parentCtl3D_ = true, doubleBuffered_ = false;
    int lastClientWidth_ = -1, lastClientHeight_ = -1;
};

// A windowed control that paints itself on its canvas in Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    // Whether the parent's background shows through (no fill with Color).
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool on);

protected:
    bool CustomPainted() const override { return true; }
    bool FocusOnClick() const override { return false; }
    // Whether the background is filled with Color before Paint (default on).
    void SetEraseBackground(bool on);
    // Whether Paint covers every pixel of the control (default off): what
    // lies under it, the parent's background among others, is then not
    // painted first.
    void SetOpaque(bool on);

private:
    bool parentBackground_ = false;
};

// A control without a window of its own: it paints itself, never has the
// focus and receives no keys.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);

protected:
    bool CustomPainted() const override { return true; }
};

// The form that holds a control, or null.
TCustomForm* GetParentForm(const TControl* control);

// Renders the control as it looks (its children included) into the bitmap.
void GrabControl(const TControl* control, TBitmap& out);

} // namespace platform
