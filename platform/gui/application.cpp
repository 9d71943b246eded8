/*
 * Connects Qt's event delivery to the control framework. Qt keys, modifiers and cursor shapes are
 * turned into virtual keys, shift states and cursors; a widget-to-control registry lets the Events
 * handlers find the control for a widget and call its key, mouse, paint, resize, focus and close
 * methods. Each handler runs those calls under Guard, which reports exceptions through the
 * application's ShowException. QxApplication offers every widget key press as a short-cut, first
 * to the form and then to the TApplicationEvents listeners, before Qt delivers it. The file also
 * holds the application and screen singletons, the modal-form stack, an optional screen-size
 * override and the application-wide override cursor.
 */
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt_private.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>

#include <algorithm>
#include <unordered_map>

namespace platform {

using internal::Events;

// ---------------------------------------------------------------- key and cursor maps

namespace internal {

// Letters map to 'A'..'Z' by offset, so Key_C gives 'A' + 2 = 'C'. Digits become '0'..'9', or the
// numpad codes when the keypad modifier is set. F1..F24 map by offset. Punctuation maps to the
// code of the key that carries it on the common layout. Anything unlisted gives 0, which the
// callers read as no key.
uint16_t VirtualKeyOf(const QKeyEvent* e) {
    int k = e->key();
    bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<uint16_t>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<uint16_t>(keypad ? VK_NUMPAD0 + (k - Qt::Key_0) : '0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (k - Qt::Key_F1));
    switch (k) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Asterisk:
        // Outside the keypad the asterisk keeps the code of its shifted digit 8, like the digits
        // listed below.
        return keypad ? uint16_t(VK_MULTIPLY) : uint16_t('8');
    case Qt::Key_Plus:
        // Outside the keypad, plus shares its code with Key_Equal below because both sit on the
        // same key.
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    // Shifted digits of the common layout keep the digit's key code.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    default:
        return 0;
    }
}

// The key handlers pass only the modifiers. The mouse handlers also pass the held buttons, so a
// drag with the left button held carries ssLeft.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    TShiftState s;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (b & Qt::LeftButton)
        s |= ssLeft;
    if (b & Qt::RightButton)
        s |= ssRight;
    if (b & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Uses the text Qt produced for the key. When that text is empty, it makes the control character
// for Backspace, Tab, Return/Enter or Escape, and Ctrl+letter gives 1..26. An empty result means
// no KeyPress characters go out.
std::u16string CharsOf(const QKeyEvent* e) {
    QString text = e->text();
    if (!text.isEmpty()) {
        // A text of just 0x7F yields no characters at all.
        if (text == QString(QChar(0x7F)))
            return {};
        return FromQString(text);
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
        return u"\b";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return u"\t";
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u"\r";
    case Qt::Key_Escape:
        return u"\x1b";
    default:
        break;
    }
    // Masking to Ctrl and Alt lets Shift not matter, while Ctrl+Alt yields nothing. Ctrl+C gives
    // Key_C - Key_A + 1 = 3.
    Qt::KeyboardModifiers m = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (m == Qt::ControlModifier && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return std::u16string(1, static_cast<char16_t>(e->key() - Qt::Key_A + 1));
    return {};
}

// Any cursor not listed, crDefault among them, falls back to the arrow. crSizeNS and crVSplit
// share one case and are told apart inside it.
Qt::CursorShape ToQtCursor(TCursor cursor) {
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
    case crVSplit:
        return cursor == crVSplit ? Qt::SplitVCursor : Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crNo:
    case crNoDrop:
        return Qt::ForbiddenCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
    case crDrag:
    case crMultiDrag:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// ---------------------------------------------------------------- events

namespace {

// This registry and the application hook's listeners are never destroyed:
// controls and hooks held by other statics (the display's mediator) end
// after them when the program exits, through exit() too (Qt's X plugin
// calls it when the X server goes).
std::unordered_map<const QWidget*, TControl*>& Registry() {
    static auto* map = new std::unordered_map<const QWidget*, TControl*>;
    return *map;
}

// For buttons other than left, right and middle, known is false and the returned mbLeft means
// nothing; every caller returns early then.
TMouseButton ButtonOf(Qt::MouseButton b, bool& known) {
    known = true;
    switch (b) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        known = false;
        return mbLeft;
    }
}

// Gives the Qt key for the control characters CharsOf makes, so a synthetic key event looks like
// the real key. Other characters get Key_unknown and are carried only by the event text.
Qt::Key QtKeyForChar(char16_t ch) {
    switch (ch) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 27:
        return Qt::Key_Escape;
    default:
        return Qt::Key_unknown;
    }
}

// Tab, Return and Escape are offered to the parent form's DialogKey before the control sees them.
bool IsDialogKey(uint16_t vk) { return vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE; }

// A key goes to the focused control only, and a mouse event to the enabled
// control under the mouse. Qt hands an event that a widget ignored on to its
// parent widgets, whose controls would take it as an event of their own (a
// form with KeyPreview would see a key twice, a panel the click on a child).
void KeepFromParents(QEvent* e) { e->accept(); }

} // namespace

// Registering a widget again replaces its control. Mouse tracking makes Qt send moves with no
// button held.
void Events::Register(QWidget* widget, TControl* control) {
    Registry()[widget] = control;
    widget->setMouseTracking(true);
}

void Events::Unregister(QWidget* widget) { Registry().erase(widget); }

// Returns null for an unregistered widget and for a control that is being destroyed, so events
// that arrive during destruction are dropped.
TControl* Events::ControlOf(const QWidget* widget) {
    auto it = Registry().find(widget);
    if (it == Registry().end() || it->second->Destroying())
        return nullptr;
    return it->second;
}

// Walks up from the widget through its parents and returns the first registered TWinControl. This
// lets events on inner Qt child widgets reach their control. A null widget gives null.
TWinControl* Events::WinControlOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TWinControl*>(ControlOf(w)))
            return c;
    return nullptr;
}

// Reports and swallows the exception, so it does not propagate into Qt's event dispatch.
// Exceptions not derived from std::exception are reported as "Unknown error".
void Events::Guard(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Application()->ShowException(e);
    } catch (...) {
        Application()->ShowException(std::runtime_error("Unknown error"));
    }
}

// Only forms react here, calling Activate or Deactivate on window activation and deactivation. It
// returns false every time, so Qt's own handling still runs.
bool Events::Event(TControl* c, QWidget* w, QEvent* e) {
    (void)w;
    auto* form = dynamic_cast<TCustomForm*>(c);
    if (!form)
        return false;
    if (e->type() == QEvent::WindowActivate)
        Guard([form] { form->Activate(); });
    else if (e->type() == QEvent::WindowDeactivate)
        Guard([form] { form->Deactivate(); });
    return false;
}

// The base paint runs first unless the control paints itself. The painter is then shifted by
// ClientOffset, so Paint draws in client coordinates. EndPaint is reached even when Paint throws,
// because Guard catches it.
void Events::Paint(TControl* c, QWidget* w, const std::function<void()>& base) {
    if (!c->CustomPainted())
        base();
    QPainter painter(w);
    const TPoint origin = c->ClientOffset();
    painter.translate(origin.x, origin.y);
    auto* canvas = static_cast<TWidgetCanvas*>(c->Canvas());
    canvas->BeginPaint(&painter);
    Guard([c] { c->Paint(); });
    canvas->EndPaint();
}

// The order is: the form's dialog key, then the form's preview KeyDown, then the control's
// KeyDown, then each character through the preview and the control's KeyPress. Any handler may
// zero the key or character to consume it, or replace it. A control that is not a TWinControl
// passes the event straight to Qt.
void Events::KeyPress(TControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w) {
        base(e);
        return;
    }
    Guard([&] {
        // ref becomes null if a handler destroys w. It is checked before each later call.
        TComponentRef<TWinControl> ref(w);
        uint16_t vk = VirtualKeyOf(e);
        TShiftState shift = ShiftOf(e->modifiers());
        TCustomForm* form = GetParentForm(w);
        bool preview = form && form != w && form->KeyPreview();
        // When the form takes a dialog key, nothing else runs, not even Qt's default.
        if (IsDialogKey(vk) && !w->WantsKey(vk, shift) && form && form->DialogKey(vk, shift, w))
            return;
        uint16_t key = vk;
        if (preview && ref)
            form->KeyDown(key, shift);
        if (key && ref)
            w->KeyDown(key, shift);
        // If a handler zeroed the key, Qt's default is not run with the original event.
        bool keyUsed = key == 0;
        std::u16string chars = CharsOf(e);
        if (chars.empty()) {
            if (!keyUsed && ref)
                base(e);
            return;
        }
        for (char16_t ch : chars) {
            char16_t k = ch;
            if (preview && ref)
                form->KeyPress(k);
            if (k && ref)
                w->KeyPress(k);
            // A character zeroed by a handler, or a destroyed control, ends that character's
            // handling.
            if (!k || !ref)
                continue;
            // The original event goes to Qt only when the key was not consumed, the character is
            // unchanged and it is the only one. Otherwise a new event carries the final character.
            // If 'a' becomes 'b', the new event has text "b" and no modifiers. If it becomes '\r',
            // it gets Key_Return and keeps the original modifiers because the value is below 32.
            if (!keyUsed && k == ch && chars.size() == 1) {
                base(e);
            } else {
                Qt::KeyboardModifiers m = k < 32 ? e->modifiers() : Qt::NoModifier;
                QKeyEvent typed(QEvent::KeyPress, QtKeyForChar(k), m, QString(QChar(k)));
                base(&typed);
            }
        }
    });
    // Accepting the event keeps Qt from handing it on to parent widgets.
    KeepFromParents(e);
}

// The preview form gets KeyUp even for an unknown key (0). The control's KeyUp and Qt's default
// run only while the key is nonzero, so a handler can zero it to suppress the default.
void Events::KeyRelease(TControl* c, QKeyEvent* e, const std::function<void(QKeyEvent*)>& base) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w) {
        base(e);
        return;
    }
    Guard([&] {
        TComponentRef<TWinControl> ref(w);
        uint16_t key = VirtualKeyOf(e);
        TShiftState shift = ShiftOf(e->modifiers());
        TCustomForm* form = GetParentForm(w);
        if (form && form != w && form->KeyPreview())
            form->KeyUp(key, shift);
        if (key && ref)
            w->KeyUp(key, shift);
        if (key && ref)
            base(e);
    });
    KeepFromParents(e);
}

namespace {
// The mouse position in the control's client coordinates.
QPoint ClientPoint(const TControl* c, const QMouseEvent* e) {
    const TPoint origin = c->ClientOffset();
    return e->position().toPoint() - QPoint(origin.x, origin.y);
}
} // namespace

// A left press sets mousePressed_, which MouseRelease needs before it fires Click.
void Events::MousePress(TControl* c, QMouseEvent* e) {
    KeepFromParents(e);
    bool known;
    TMouseButton button = ButtonOf(e->button(), known);
    if (!known)
        return;
    if (button == mbLeft)
        c->mousePressed_ = true;
    QPoint p = ClientPoint(c, e);
    TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    // The lambda runs at once, so capturing the point and button by reference is enough.
    Guard([&] { c->MouseDown(button, shift, p.x(), p.y()); });
}

// Click fires only for a left release that follows a left press on this control, when the control
// clicks on mouse-up, and when the point is inside its client rectangle. Click may destroy the
// control, so ref is checked before MouseUp and again before the right-button popup menu opens at
// the screen point.
void Events::MouseRelease(TControl* c, QMouseEvent* e) {
    KeepFromParents(e);
    bool known;
    TMouseButton button = ButtonOf(e->button(), known);
    if (!known)
        return;
    QPoint p = ClientPoint(c, e);
    TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    TComponentRef<TControl> ref(c);
    Guard([&] {
        if (button == mbLeft && c->mousePressed_) {
            c->mousePressed_ = false;
            if (c->ClickOnMouseUp() && c->ClientRect().Contains({p.x(), p.y()}))
                c->Click();
        }
        if (!ref)
            return;
        c->MouseUp(button, shift, p.x(), p.y());
        if (ref && button == mbRight)
            if (TPopupMenu* menu = c->PopupMenu()) {
                TPoint at = c->ClientToScreen({p.x(), p.y()});
                menu->Popup(at.x, at.y);
            }
    });
}

// Moves arrive with no button held as well, because Register turns mouse tracking on.
void Events::MouseMove(TControl* c, QMouseEvent* e) {
    KeepFromParents(e);
    QPoint p = ClientPoint(c, e);
    TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    Guard([&] { c->MouseMove(shift, p.x(), p.y()); });
}

// A left double click calls DblClick and then MouseDown with ssDouble, so the second press is
// still seen as a press. ref guards against DblClick having destroyed the control.
void Events::MouseDoubleClick(TControl* c, QMouseEvent* e) {
    KeepFromParents(e);
    bool known;
    TMouseButton button = ButtonOf(e->button(), known);
    if (!known)
        return;
    QPoint p = ClientPoint(c, e);
    TShiftState shift = ShiftOf(e->modifiers(), e->buttons()) | ssDouble;
    TComponentRef<TControl> ref(c);
    Guard([&] {
        if (button == mbLeft)
            c->DblClick();
        if (ref)
            c->MouseDown(button, shift, p.x(), p.y());
    });
}

// For a window, the frame margins are added so width_ and height_ hold the outer size. A 400x300
// client with margins 4, 4, 24, 4 (left, right, top, bottom) gives 408x328. Resize runs only when
// the size really changed.
void Events::Resized(TControl* c, QWidget* w) {
    int width = w->width(), height = w->height();
    if (w->isWindow()) {
        QMargins m = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
        width += m.left() + m.right();
        height += m.top() + m.bottom();
    }
    if (width == c->width_ && height == c->height_)
        return;
    c->width_ = width;
    c->height_ = height;
    Guard([c] { c->Resize(); });
}

// Only top-level windows take their position from Qt here.
void Events::Moved(TControl* c, QWidget* w) {
    if (!w->isWindow())
        return;
    c->left_ = w->x();
    c->top_ = w->y();
}

// Forms run Close under Guard; the result is true for every control.
bool Events::Close(TControl* c) {
    if (auto* form = dynamic_cast<TCustomForm*>(c))
        Guard([form] { form->Close(); });
    return true;
}

// A null or unregistered focus widget is ignored. The form is not told when it is being destroyed
// or when the focus is on the form itself.
void Events::FocusChanged(QWidget* now) {
    TWinControl* control = WinControlOf(now);
    if (!control)
        return;
    TCustomForm* form = GetParentForm(control);
    if (!form || form->Destroying() || form == control)
        return;
    form->FocusChangedTo(control);
}

// Runs from notify before Qt delivers the key. Keys without a virtual code are never offered. The
// form's IsShortCut comes first, then the application listeners. A true result tells notify to
// stop delivery. An exception leaves the key unused.
bool Events::PreDispatchKey(QWidget* receiver, QKeyEvent* e) {
    TWinControl* control = WinControlOf(receiver);
    if (!control)
        return false;
    uint16_t vk = VirtualKeyOf(e);
    if (vk == 0)
        return false;
    TShiftState shift = ShiftOf(e->modifiers());
    TCustomForm* form = GetParentForm(control);
    bool used = false;
    Guard([&] {
        if (form && form->IsShortCut(vk, shift)) {
            used = true;
            return;
        }
        TWMKey message{vk, shift};
        used = TApplicationEvents::DispatchShortCut(message);
    });
    return used;
}

} // namespace internal

// ---------------------------------------------------------------- application

namespace {

class QxApplication : public QApplication {
public:
    QxApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // One key press reaches the short-cut hook once, before Qt delivers it
    // (and before any propagation to parent widgets).
    bool notify(QObject* receiver, QEvent* e) override {
        // With a popup open, keys are not taken as short-cuts, so the popup gets them.
        // isWidgetType is checked before the receiver is cast to a widget.
        if (e->type() == QEvent::KeyPress && receiver->isWidgetType() && !activePopupWidget() &&
            Events::PreDispatchKey(static_cast<QWidget*>(receiver), static_cast<QKeyEvent*>(e)))
            return true;
        return QApplication::notify(receiver, e);
    }
};

// Empty until SetScreenSizeProvider sets it; when set, its size replaces the primary screen's
// size.
TScreenSizeProvider& SizeProvider() {
    static TScreenSizeProvider provider;
    return provider;
}

// Common family names are mapped to substitute lists, with the first entry preferred, so text
// keeps a similar look when those fonts are not installed.
void SubstituteFonts() {
    const QStringList sans = {"Liberation Sans", "DejaVu Sans"};
    for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Segoe UI",
                             "Verdana", "Arial", "Helvetica"})
        QFont::insertSubstitutions(name, sans);
    for (const char* name : {"Courier", "Courier New"})
        QFont::insertSubstitutions(name, {"Liberation Mono", "DejaVu Sans Mono"});
    for (const char* name : {"Times New Roman", "Times"})
        QFont::insertSubstitutions(name, {"Liberation Serif", "DejaVu Serif"});
}

// Whether an override cursor pushed by SetCursor is in place. At most one is pushed, so crDefault
// restores exactly once.
bool g_overrideCursor = false;

} // namespace

struct TApplicationHost::Impl {
    std::unique_ptr<QxApplication> app;
};

// The QApplication is made before anything else here, as Qt needs it before any widget. The Fusion
// style is applied only when it can be created.
TApplicationHost::TApplicationHost(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
    impl_->app = std::make_unique<QxApplication>(argc, argv);
    if (QStyle* style = QStyleFactory::create("Fusion"))
        QApplication::setStyle(style);
    SubstituteFonts();
    QObject::connect(impl_->app.get(), &QApplication::focusChanged,
                     [](QWidget*, QWidget* now) { Events::FocusChanged(now); });
}

TApplicationHost::~TApplicationHost() = default;

TApplication* Application() {
    static TApplication application;
    return &application;
}

void TApplication::SetTitle(const WideString& title) { title_ = title; }

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// Unlike ProcessMessages, it blocks until at least one event arrives.
void TApplication::HandleMessage() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// exec is skipped after Terminate, since exit() has no effect on a loop that is not running yet.
void TApplication::Run() {
    if (!terminated_)
        QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::exit(0);
}

void TApplication::ShowException(const std::exception& e) {
    WideString text = Utf8ToUtf16(e.what());
    GetDialogService()->ShowMessage(text, title_);
}

// Searches from the newest scope down and skips entries whose form no longer exists; it returns
// null when none is left.
TCustomForm* TApplication::ActiveModalForm() const {
    for (auto it = modalStack_.rbegin(); it != modalStack_.rend(); ++it)
        if (TCustomForm* f = it->Get())
            return f;
    return nullptr;
}

// The destructor pops whatever is on top, so scopes must end in the reverse order they began.
TModalScope::TModalScope(TCustomForm* form) { Application()->modalStack_.emplace_back(form); }

TModalScope::~TModalScope() { Application()->modalStack_.pop_back(); }

// ---------------------------------------------------------------- screen

void SetScreenSizeProvider(TScreenSizeProvider provider) { SizeProvider() = std::move(provider); }

namespace {
// The order is: the provider, then the primary screen's geometry, then 1024x768 when there is no
// screen.
TSize ScreenSize() {
    if (SizeProvider())
        return SizeProvider()();
    if (QScreen* s = QGuiApplication::primaryScreen())
        return {s->geometry().width(), s->geometry().height()};
    return {1024, 768};
}
} // namespace

int TScreen::Width() const { return ScreenSize().cx; }
int TScreen::Height() const { return ScreenSize().cy; }

// stable_partition puts the primary screen first and keeps the others in Qt's order. With no
// screens, one 1024x768 monitor is returned. A set provider changes only the first monitor's size
// and keeps its origin.
std::vector<TRect> TScreen::Monitors() const {
    std::vector<TRect> monitors;
    QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    std::stable_partition(screens.begin(), screens.end(),
                          [primary](QScreen* s) { return s == primary; });
    for (QScreen* s : screens) {
        const QRect g = s->geometry();
        monitors.push_back(Bounds(g.x(), g.y(), g.width(), g.height()));
    }
    if (monitors.empty())
        monitors.push_back(Bounds(0, 0, 1024, 768));
    if (SizeProvider()) {
        const TSize size = SizeProvider()();
        monitors.front() = Bounds(monitors.front().left, monitors.front().top, size.cx, size.cy);
    }
    return monitors;
}

// crDefault removes the override cursor. Any other cursor pushes one the first time and changes it
// on later calls, so the stack never grows past one.
void TScreen::SetCursor(TCursor cursor) {
    cursor_ = cursor;
    if (cursor == crDefault) {
        if (g_overrideCursor)
            QApplication::restoreOverrideCursor();
        g_overrideCursor = false;
        return;
    }
    QCursor c(internal::ToQtCursor(cursor));
    if (g_overrideCursor)
        QApplication::changeOverrideCursor(c);
    else
        QApplication::setOverrideCursor(c);
    g_overrideCursor = true;
}

TCustomForm* TScreen::ActiveForm() const {
    QWidget* w = QApplication::activeWindow();
    return w ? dynamic_cast<TCustomForm*>(Events::ControlOf(w)) : nullptr;
}

TWinControl* TScreen::ActiveControl() const {
    QWidget* w = QApplication::focusWidget();
    return w ? Events::WinControlOf(w) : nullptr;
}

namespace {
// Rebuilt from Qt's top-level widgets on every call, in Qt's order; widgets without a registered,
// living form are left out.
std::vector<TCustomForm*> AllForms() {
    std::vector<TCustomForm*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TCustomForm*>(Events::ControlOf(w)))
            forms.push_back(f);
    return forms;
}
} // namespace

int TScreen::FormCount() const { return static_cast<int>(AllForms().size()); }

// An index out of range gives null.
TCustomForm* TScreen::Forms(int index) const {
    std::vector<TCustomForm*> forms = AllForms();
    return index >= 0 && index < static_cast<int>(forms.size()) ? forms[index] : nullptr;
}

TScreen* Screen() {
    static TScreen screen;
    return &screen;
}

// ---------------------------------------------------------------- short-cut hook

namespace {
std::vector<TApplicationEvents*>& Listeners() {
    static auto* list = new std::vector<TApplicationEvents*>;
    return *list;
}
// Set by CancelDispatch from inside an OnShortCut handler to stop the remaining listeners.
bool g_cancelDispatch = false;
} // namespace

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
    Listeners().push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
    auto& list = Listeners();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TApplicationEvents::CancelDispatch() { g_cancelDispatch = true; }

// Works on a snapshot of refs, so listeners created during dispatch are not called and destroyed
// ones are skipped. The newest listener is called first. handled is shared by all listeners and
// does not stop the loop; only CancelDispatch does. The flag is saved and restored, so a nested
// dispatch's cancellation does not leak out.
bool TApplicationEvents::DispatchShortCut(TWMKey& message) {
    std::vector<TComponentRef<TApplicationEvents>> listeners(Listeners().begin(),
                                                             Listeners().end());
    bool saved = g_cancelDispatch;
    g_cancelDispatch = false;
    bool handled = false;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        TApplicationEvents* l = it->Get();
        if (!l || !l->OnShortCut)
            continue;
        l->OnShortCut(message, handled);
        if (g_cancelDispatch)
            break;
    }
    g_cancelDispatch = saved;
    return handled;
}

} // namespace platform
