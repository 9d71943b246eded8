#pragma once
// Forms with the modal-result contract, the application, the screen and the
// application-wide short-cut hook.
//
// A modal run ends when the modal result becomes non-zero: a button's result
// is set before its click handler runs, Esc handling belongs to the dialogs,
// the close box gives mrCancel, and the close query may veto (the result goes
// back to 0 and the form stays). Qt's own Esc, Enter and default-button
// behaviour never runs.

#include "platform/gui/controls.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace platform {

class TButtonControl;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    // Outer size; the client size is the outer size less the window frame.
    int ClientWidth() const override;
    int ClientHeight() const override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    TPopupMode PopupMode() const { return popupMode_; }
    void SetPopupMode(TPopupMode mode);
    TCustomForm* PopupParent() const { return popupParent_.Get(); }
    void SetPopupParent(TCustomForm* form);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    // The control that has (or will get, when the form is shown) the focus.
    TWinControl* ActiveControl() const {
        return focused_.Get() ? focused_.Get() : activeControl_.Get();
    }
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the next (or previous) control in tab order.
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

    int ModalResult() const { return modalResult_; }
    virtual void SetModalResult(int result);
    // Shows the form modally and answers its modal result.
    int ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }
    void SetVisible(bool visible) override;
    // Close: in a modal run sets mrCancel; otherwise asks CloseQuery, then
    // OnClose, and hides (or frees) the form.
    void Close();
    // Deletes the form once the current event has been handled.
    void Release();
    virtual bool CloseQuery();
    bool Active() const;
    void BringToFront();

    // Stay-on-top mode of the library's dialogs; the dialog classes override
    // it (ShowDialogModal hands them the application's choice).
    virtual void SetStayOnTopMode(bool on) { (void)on; }

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Tab, Enter and Esc that no control took (from: the control that got
    // the key, the focused one when null): focus moves, the focused, default
    // or cancel button is pressed. True when the key was used.
    bool DialogKey(uint16_t key, TShiftState shift, TWinControl* from = nullptr);
    // The short-cuts of the form's actions and menus; true when one ran.
    bool IsShortCut(uint16_t key, TShiftState shift);

protected:
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoClose(TCloseAction& action);
    WideString GetText() const override;
    void SetTextValue(const WideString& text) override;
    void ApplyPalette() override;

private:
    friend struct internal::Events;
    friend class TButtonControl;
    friend class TWinControl;
    void ApplyWindowFlags();
    void ApplyGeometry() override;
    void CloseModal();
    void PlaceOnFirstShow();
    void FocusFirstControl();
    void FocusChangedTo(TWinControl* control);
    TButtonControl* FindButton(bool defaultButton) const;

    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    TPopupMode popupMode_ = pmNone;
    TComponentRef<TCustomForm> popupParent_;
    bool keyPreview_ = false;
    bool placed_ = false;
    TComponentRef<TWinControl> activeControl_; // the control to focus
    TComponentRef<TWinControl> focused_;       // the control that had the focus last
    int modalResult_ = 0;
    class ModalLoop;
    ModalLoop* modalLoop_ = nullptr;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// Thrown by ShowModal on a form that is visible, disabled or already modal.
class EInvalidOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// ---------------------------------------------------------------- application

class TApplication {
public:
    const WideString& Title() const { return title_; }
    void SetTitle(const WideString& title);
    TCustomForm* MainForm() const { return mainForm_.Get(); }
    // The main form: closing it ends the application.
    void SetMainForm(TCustomForm* form) { mainForm_ = form; }

    // Handles every pending event and returns.
    void ProcessMessages();
    // Waits for at least one event and handles it.
    void HandleMessage();
    // Runs the event loop until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Shows an exception that escaped an event handler (through the message
    // seam of dialogs.h).
    void ShowException(const std::exception& e);

    // The innermost form running modally (or in a local loop), or null.
    TCustomForm* ActiveModalForm() const;

private:
    friend class TModalScope;
    WideString title_;
    TComponentRef<TCustomForm> mainForm_;
    std::vector<TComponentRef<TCustomForm>> modalStack_;
    bool terminated_ = false;
};

TApplication* Application();

// Marks a form as the innermost modal form while it lives (ShowModal and the
// local loops of stay-on-top dialogs use it).
class TModalScope {
public:
    explicit TModalScope(TCustomForm* form);
    ~TModalScope();
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;
};

// Creates the Qt application and the layer's services; one per process, for
// the life of main().
class TApplicationHost {
public:
    TApplicationHost(int& argc, char** argv);
    ~TApplicationHost();
    TApplicationHost(const TApplicationHost&) = delete;
    TApplicationHost& operator=(const TApplicationHost&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------- screen

using TScreenSizeProvider = std::function<TSize()>;
// Replaces the source of the screen size (tests); null restores the primary
// screen's size.
void SetScreenSizeProvider(TScreenSizeProvider provider);

class TScreen {
public:
    // The primary screen's size.
    int Width() const;
    int Height() const;
    // Every screen of the desktop, in desktop coordinates, the primary
    // first; with a size provider set the primary has that size.
    std::vector<TRect> Monitors() const;
    // The application-wide cursor (crHourGlass while busy); crDefault lets
    // every control show its own.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const;
    int FormCount() const;
    TCustomForm* Forms(int index) const;

private:
    TCursor cursor_ = crDefault;
};

TScreen* Screen();

// ---------------------------------------------------------------- short-cut hook

// A listener of the application-wide short-cut notification: every key press
// of the application reaches OnShortCut of each listener, newest first, before
// the focused control sees it; a listener may stop the dispatch to the older
// ones, and a handled key goes no further.
class TApplicationEvents : public TComponent {
public:
    explicit TApplicationEvents(TComponent* owner);
    ~TApplicationEvents() override;

    TShortCutEvent OnShortCut;
    // Called from OnShortCut: the older listeners do not see this key.
    void CancelDispatch();

    // Runs the notification for one key; true when a listener handled it.
    static bool DispatchShortCut(TWMKey& message);
};

} // namespace platform
