/*
 * Drives a top-level form built on a parentless Qt dialog widget. Border style, border icons and
 * form style become Qt window flags and a fixed or free size. Showing places the form once, picks
 * a transient parent and focuses a control; hiding reverses the control state first. ShowModal
 * runs a nested QEventLoop on its own stack, reached through modalLoop_, which SetModalResult,
 * Close and the destructor exit. Closing passes through CloseQuery and OnClose and can end the
 * application, hide, minimize or defer deletion, while DialogKey and IsShortCut handle Tab, Enter,
 * Esc and the short-cuts of action lists and main menus.
 */
#include "platform/gui/forms.h"

#include "platform/gui/actnlist.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt_private.h"
#include "platform/gui/stdctrls.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace platform {

using internal::Events;

// Holds the nested event loop of one modal run; ShowModal keeps it on its stack, and modalLoop_
// points to it only while that run lasts.
class TCustomForm::ModalLoop {
public:
    QEventLoop loop;
};

namespace {

// The form's window: a dialog window without the dialog's own keys (Esc
// hiding it, Enter pressing a default button); the form's keys are its own.
class FormWindow : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Handing the key straight to QWidget skips QDialog's own handling, so Esc does not hide the
    // window and Enter does not press a default button; DialogKey handles both.
    void keyPressEvent(QKeyEvent* e) override { QWidget::keyPressEvent(e); }
};

} // namespace

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    // Created without a Qt parent, so the widget is a top-level window.
    auto* dialog = new internal::TBridge<FormWindow>(nullptr);
    dialog->setModal(false);
    dialog->setSizeGripEnabled(false);
    dialog->setFocusPolicy(Qt::NoFocus);
    InitWidget(dialog);
    dialog->setAutoFillBackground(true);
    // The control's own visible state starts false; SetVisible compares against it and returns
    // early when nothing changes.
    TControl::SetVisible(false);
    SetParentFont(false);
    // Flags first; SetBounds then gives the default outer size of 320 by 240.
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
    // Marks the form as being destroyed before the loop exits, so ShowModal's loop sees
    // Destroying() and returns mrCancel, and its Restore leaves the widget alone.
    BeginDestroy();
    Events::Unregister(Handle());
    if (Handle()->isVisible())
        Handle()->hide();
    if (modalLoop_)
        modalLoop_->loop.exit();
}

namespace {

// Empty margins until a native window exists, so before the first show the client size equals the
// outer size.
QMargins FrameMargins(const QWidget* w) {
    if (QWindow* window = w->windowHandle())
        return window->frameMargins();
    return {};
}

bool Sizeable(TFormBorderStyle s) { return s == bsSizeable || s == bsSizeToolWin; }

} // namespace

int TCustomForm::ClientWidth() const {
    QMargins m = FrameMargins(Handle());
    // Example: width 320 with an 8-pixel frame on each side gives 304; a frame wider than the form
    // gives 0, never a negative width.
    return std::max(0, Width() - m.left() - m.right());
}

int TCustomForm::ClientHeight() const {
    QMargins m = FrameMargins(Handle());
    return std::max(0, Height() - m.top() - m.bottom());
}

// Left and top place the window's frame; the widget gets the client size. A
// form without a sizing border cannot be resized by the user.
void TCustomForm::ApplyGeometry() {
    QWidget* w = Handle();
    if (!w)
        return;
    QSize client(ClientWidth(), ClientHeight());
    // A sizeable form first drops limits left by an earlier setFixedSize, otherwise the resize
    // would stay pinned; a fixed form has both its minimum and maximum set to the client size.
    if (Sizeable(borderStyle_)) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        w->resize(client);
    } else
        w->setFixedSize(client);
    w->move(Left(), Top());
}

// CustomizeWindowHint turns off the default decorations, so only the hints added here appear.
// Example: bsDialog with biSystemMenu and biMinimize gives Dialog, title, system menu and close
// button, with no minimize button, because those buttons belong only to bsSingle and bsSizeable.
void TCustomForm::ApplyWindowFlags() {
    QWidget* w = Handle();
    Qt::WindowFlags f;
    switch (borderStyle_) {
    case bsNone:
        f = Qt::Window | Qt::FramelessWindowHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        f = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    case bsDialog:
        f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    default:
        f = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        break;
    }
    if (borderStyle_ != bsNone) {
        if (borderIcons_ & biSystemMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        bool plain = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
        if (plain && (borderIcons_ & biMinimize))
            f |= Qt::WindowMinimizeButtonHint;
        if (plain && (borderIcons_ & biMaximize))
            f |= Qt::WindowMaximizeButtonHint;
    }
    if (formStyle_ == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    // Qt hides a window whose flags change, so a visible form is shown again afterwards.
    bool shown = w->isVisible();
    w->setWindowFlags(f);
    // The size must be applied again because the border style decides between a fixed and a free
    // size.
    ApplyGeometry();
    if (shown)
        w->show();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle style) {
    // Unlike the border setters, this one skips the flag update when nothing changes.
    if (style == formStyle_)
        return;
    formStyle_ = style;
    ApplyWindowFlags();
}

TWindowState TCustomForm::WindowState() const {
    Qt::WindowStates s = Handle()->windowState();
    // Minimized is tested first, so a window both minimized and maximized reports wsMinimized.
    if (s & Qt::WindowMinimized)
        return wsMinimized;
    if (s & Qt::WindowMaximized)
        return wsMaximized;
    return wsNormal;
}

void TCustomForm::SetWindowState(TWindowState state) {
    Qt::WindowStates s = state == wsMinimized   ? Qt::WindowMinimized
                         : state == wsMaximized ? Qt::WindowMaximized
                                                : Qt::WindowNoState;
    Handle()->setWindowState(s);
}

void TCustomForm::SetPopupMode(TPopupMode mode) { popupMode_ = mode; }
// Read by SetVisible as the first choice of transient parent.
void TCustomForm::SetPopupParent(TCustomForm* form) { popupParent_ = form; }

WideString TCustomForm::GetText() const { return internal::FromQString(Handle()->windowTitle()); }

void TCustomForm::SetTextValue(const WideString& text) {
    Handle()->setWindowTitle(internal::ToQString(text));
}

void TCustomForm::ApplyPalette() {
    TWinControl::ApplyPalette();
    // The base palette step may change auto-fill; the form always paints its own background.
    Handle()->setAutoFillBackground(true);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    activeControl_ = control;
    // A hidden form only remembers the control; FocusFirstControl focuses it when the form is
    // shown.
    if (control && Visible() && control->CanFocus())
        control->SetFocus();
}

void TCustomForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    if (order.empty())
        return;
    // Without current in the list, start is chosen so the first step lands on index 0 forwards or
    // n-1 backwards.
    auto it = std::find(order.begin(), order.end(), current);
    size_t n = order.size();
    size_t start =
        it == order.end() ? (forward ? n - 1 : 0) : static_cast<size_t>(it - order.begin());
    for (size_t step = 1; step <= n; ++step) {
        // Example with n 4 and current at index 1: forwards tries 2, 3, 0, 1; backwards tries 0,
        // 3, 2, 1. The last step comes back to current, so a lone focusable control keeps the
        // focus.
        size_t i = forward ? (start + step) % n : (start + n - step % n) % n;
        TWinControl* c = order[i];
        if (c->CanFocus() && (!checkTabStop || c->TabStop())) {
            c->SetFocus();
            return;
        }
    }
}

void TCustomForm::SetModalResult(int result) {
    modalResult_ = result;
    // mrNone keeps a modal run going; any other value makes the current exec return so ShowModal
    // can ask CloseModal.
    if (result != mrNone && modalLoop_)
        modalLoop_->loop.exit();
}

int TCustomForm::ShowModal() {
    // The form must be hidden, enabled and not already running modally.
    if (Visible() || !Enabled() || modalLoop_)
        throw EInvalidOperation("Cannot make a visible window modal");
    // Declared first, so it is destroyed last, after Restore has hidden the form.
    TModalScope scope(this);
    ModalLoop loop;
    modalLoop_ = &loop;
    modalResult_ = mrNone;
    // Runs on every way out, exceptions included: clears modalLoop_, then, unless the form is
    // being destroyed, hides it and removes the modality.
    struct Restore {
        TCustomForm* form;
        ~Restore() {
            form->modalLoop_ = nullptr;
            if (!form->Destroying()) {
                form->SetVisible(false);
                form->Handle()->setWindowModality(Qt::NonModal);
            }
        }
    } restore{this};
    // Modality is set before showing so the window appears already application-modal.
    Handle()->setWindowModality(Qt::ApplicationModal);
    SetVisible(true);
    // Each pass waits only while no result is set; a veto in CloseModal resets the result to
    // mrNone and the next pass waits again. A terminated application ends the run with mrCancel
    // without asking CloseModal.
    for (;;) {
        if (modalResult_ == mrNone && !Application()->Terminated())
            loop.loop.exec(QEventLoop::DialogExec);
        if (Destroying())
            return mrCancel;
        if (Application()->Terminated())
            modalResult_ = mrCancel;
        else if (modalResult_ != mrNone)
            CloseModal();
        if (modalResult_ != mrNone)
            break;
    }
    return modalResult_;
}

void TCustomForm::CloseModal() {
    // Starts at caNone, so a CloseQuery veto keeps the form and the run. OnClose may set caNone to
    // keep running or caFree to release the form; caHide and caMinimize keep the result, and
    // Restore hides the form.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    if (action == caNone)
        modalResult_ = mrNone;
    else if (action == caFree)
        Release();
}

void TCustomForm::SetVisible(bool visible) {
    if (visible == Visible())
        return;
    QWidget* w = Handle();
    if (visible) {
        // OnShow runs before the form is placed and before its window appears.
        DoShow();
        PlaceOnFirstShow();
        TControl::SetVisible(true);
        // Forces the native window to exist, so windowHandle() is available for the transient
        // parent.
        w->winId();
        // Transient parent: the popup parent, else the innermost modal form, else the active form,
        // never the form itself.
        TCustomForm* parent = popupParent_.Get();
        if (!parent)
            parent = Application()->ActiveModalForm() != this ? Application()->ActiveModalForm()
                                                              : nullptr;
        if (!parent)
            parent = Screen()->ActiveForm() != this ? Screen()->ActiveForm() : nullptr;
        if (w->windowHandle())
            w->windowHandle()->setTransientParent(parent && parent->Handle()->windowHandle()
                                                      ? parent->Handle()->windowHandle()
                                                      : nullptr);
        w->show();
        // The offscreen platform has no stacking order, so raising is skipped there.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            w->raise();
        w->activateWindow();
        FocusFirstControl();
    } else {
        // The control state goes false before the widget hides; OnHide comes last.
        TControl::SetVisible(false);
        w->hide();
        DoHide();
    }
}

void TCustomForm::PlaceOnFirstShow() {
    // Runs only on the first show; later shows keep whatever bounds the form has.
    if (placed_)
        return;
    placed_ = true;
    int sw = Screen()->Width(), sh = Screen()->Height();
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        // Example: a 1920 by 1080 screen and a 320 by 240 form give left 800, top 420.
        SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        // An owner that is not a form, or centring on the form itself, falls back to screen
        // centring.
        TCustomForm* around = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner())
                                                             : Application()->MainForm();
        if (around && around != this)
            SetBounds(around->Left() + (around->Width() - Width()) / 2,
                      around->Top() + (around->Height() - Height()) / 2, Width(), Height());
        else
            SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
        break;
    }
    // Other positions keep the bounds set by the caller.
    default:
        break;
    }
}

void TCustomForm::FocusFirstControl() {
    TWinControl* target = activeControl_.Get();
    // Falls back to the first focusable tab stop in tab order when the remembered control cannot
    // take the focus.
    if (!target || !target->CanFocus()) {
        target = nullptr;
        std::vector<TWinControl*> order;
        GetTabOrderList(order);
        for (TWinControl* c : order)
            if (c->CanFocus() && c->TabStop()) {
                target = c;
                break;
            }
    }
    if (target && target->Handle())
        target->Handle()->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::FocusChangedTo(TWinControl* control) {
    TWinControl* old = focused_.Get();
    if (old == control)
        return;
    focused_ = control;
    activeControl_ = control;
    // Collects c and its parents up to, but not including, the form, innermost first.
    auto chain = [this](TWinControl* c) {
        std::vector<TWinControl*> v;
        for (TWinControl* p = c; p && p != this; p = p->Parent())
            v.push_back(p);
        return v;
    };
    std::vector<TWinControl*> oldChain = chain(old), newChain = chain(control);
    auto contains = [](const std::vector<TWinControl*>& v, TWinControl* c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Controls only on the old path get DoExit innermost first, then controls only on the new path
    // get DoEnter outermost first. Example: moving from an edit in panel A to a button in panel B
    // exits the edit, then A, and enters B, then the button.
    for (TWinControl* c : oldChain)
        if (!contains(newChain, c) && !c->Destroying())
            Events::Guard([c] { c->DoExit(); });
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!contains(oldChain, *it))
            Events::Guard([c = *it] { c->DoEnter(); });
}

void TCustomForm::Close() {
    // In a modal run Close only sets mrCancel; ShowModal then asks CloseModal.
    if (modalLoop_) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // For the main form any action other than caNone ends the application instead of hiding or
    // freeing it.
    if (Application()->MainForm() == this)
        Application()->Terminate();
    else if (action == caHide)
        SetVisible(false);
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::Release() {
    TComponentRef<TCustomForm> ref(this);
    // Deleting is put off to the event loop, so the current handler can finish using the form; the
    // lambda deletes only what ref.Get() still returns.
    QTimer::singleShot(0, qApp, [ref] {
        if (TCustomForm* f = ref.Get())
            delete f;
    });
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    // The handler may clear canClose to refuse.
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

bool TCustomForm::Active() const { return Handle()->isActiveWindow(); }

void TCustomForm::BringToFront() {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        Handle()->raise();
    Handle()->activateWindow();
}

void TCustomForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide)
        OnHide(this);
}

void TCustomForm::Activate() {
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose)
        OnClose(this, action);
}

namespace {

// Depth-first in control order: a nested windowed control is searched fully before later siblings;
// the first focusable button with the Default (or Cancel) flag wins.
TButton* FindButtonIn(const TWinControl* parent, bool defaultButton) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (auto* b = dynamic_cast<TButton*>(c))
            if ((defaultButton ? b->Default() : b->Cancel()) && b->CanFocus())
                return b;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TButton* b = FindButtonIn(w, defaultButton))
                return b;
    }
    return nullptr;
}

} // namespace

TButtonControl* TCustomForm::FindButton(bool defaultButton) const {
    return FindButtonIn(this, defaultButton);
}

bool TCustomForm::DialogKey(uint16_t key, TShiftState shift, TWinControl* from) {
    // Alt combinations are never dialog keys.
    if (shift.Contains(ssAlt))
        return false;
    TWinControl* focused = from ? from : focused_.Get();
    if (key == VK_TAB) {
        // Ctrl+Tab is left to the controls; Shift+Tab moves backwards.
        if (shift.Contains(ssCtrl))
            return false;
        SelectNext(focused, !shift.Contains(ssShift), true);
        return true;
    }
    // Enter and Esc count only when shift.Keys() is empty.
    if ((key != VK_RETURN && key != VK_ESCAPE) || !shift.Keys().Empty())
        return false;
    TButtonControl* button = nullptr;
    if (key == VK_RETURN) {
        auto* focusedButton = dynamic_cast<TButton*>(focused);
        // A focused button takes Enter before the default button.
        button = focusedButton && focusedButton->CanFocus() ? focusedButton : FindButton(true);
    } else
        button = FindButton(false);
    if (!button)
        return false;
    button->Click();
    return true;
}

bool TCustomForm::IsShortCut(uint16_t key, TShiftState shift) {
    // Only the form's direct components that are action lists or main menus are asked, in
    // component order; the first that reports the short-cut ends the search.
    TShortCut sc = ShortCut(key, shift);
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (auto* list = dynamic_cast<TActionList*>(c)) {
            if (list->IsShortCut(sc))
                return true;
        } else if (auto* menu = dynamic_cast<TMainMenu*>(c)) {
            if (menu->IsShortCut(sc))
                return true;
        }
    }
    return false;
}

} // namespace platform
