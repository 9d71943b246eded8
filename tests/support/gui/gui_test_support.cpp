/*
 * Drives Qt widgets for the GUI tests as a user would, and records what the standard dialogs are
 * asked. OnNextModal and OnNextQtDialog poll from a zero-interval timer until a new modal form or
 * dialog is on top, then hand it to the test's action. RunModal therefore arms that poll before
 * ShowModal blocks. The key and mouse helpers turn the platform's virtual keys and buttons into Qt
 * events sent straight to the control's widget, and re-check through a QPointer that the widget
 * still exists before the release. ScriptedDialogs is the dialog service while it lives, and pops
 * one queued answer per call.
 */
#include "tests/support/gui/gui_test_support.h"

#include "platform/core/color.h"
#include "platform/core/files.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace guitest {

// Three passes, so that events posted while an earlier pass ran are handled too; a single pass can
// leave them waiting.
void ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents);
}

// qApp as the context object drops the call if the application is gone before the timer fires.
void Later(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

void OnNextModal(std::function<void(TCustomForm*)> action, int timeoutMs) {
    // The form already on top is remembered so that a modal run in progress never counts as the
    // next one.
    TComponentRef<TCustomForm> before(Application()->ActiveModalForm());
    // Timer and clock live on the heap because the lambda outlives this call; the parentless timer
    // frees itself with deleteLater, and the clock is deleted by hand at both exits.
    auto* timer = new QTimer();
    auto* clock = new QElapsedTimer();
    clock->start();
    // With interval 0 the lambda runs on every pass of whichever loop is running, including the
    // nested loop of ShowModal.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, before, action, timeoutMs] {
        TCustomForm* top = Application()->ActiveModalForm();
        // A form that is the modal one but not yet visible is left for a later tick.
        if (top && top != before.Get() && top->Visible()) {
            // The timer is stopped before the action runs, because the action may arm another poll
            // or start a nested modal loop in which this timer would fire again.
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(top);
            return;
        }
        // On time-out the test fails and the form on top is cancelled so that ShowModal returns
        // instead of hanging; with no form on top nothing is cancelled.
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal form came up";
            if (top)
                top->SetModalResult(mrCancel);
        }
    });
    timer->start();
}

void OnNextQtDialog(std::function<void(QWidget*)> action, int timeoutMs) {
    QPointer<QWidget> before(QApplication::activeModalWidget());
    auto* timer = new QTimer();
    auto* clock = new QElapsedTimer();
    clock->start();
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, before, action, timeoutMs] {
        QWidget* top = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(top);
        // qobject_cast yields null for modal widgets that are not QDialogs, so those are never
        // handed to the action.
        if (dialog && top != before.data() && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(dialog);
            return;
        }
        if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no Qt dialog came up";
            // The innermost modal dialog, or else any dialog left up.
            if (!dialog)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                        dialog = d;
            if (dialog)
                dialog->reject();
        }
    });
    timer->start();
}

bool RerunOnScreens(const std::vector<TRect>& screens) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no name to filter on, so the rerun is refused.
    if (!test)
        return false;
    QJsonArray list;
    // Two screens give entries named screen0 and screen1, each with its left, top, width and
    // height.
    for (size_t i = 0; i < screens.size(); ++i)
        list.append(QJsonObject{{"name", QString("screen%1").arg(i)},
                                {"x", screens[i].left},
                                {"y", screens[i].top},
                                {"width", screens[i].Width()},
                                {"height", screens[i].Height()}});
    const QString config = QString::fromStdString(Utf16ToUtf8(TestFolder())) + "screens.json";
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{"screens", list}}).toJson()) < 0)
        return false;
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child reads its screens from that file through the offscreen platform's configfile
    // option; it gets the rest of the parent's environment.
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    child.setProcessEnvironment(environment);
    // The child's output appears in the parent's, so its failures show up in the log.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // Only the current test runs in the child, filtered as Suite.Name.
    child.start(QCoreApplication::applicationFilePath(),
                {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    // A child still running after 120 s is killed and waited for again, and counts as failed.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        return false;
    }
    // A crash counts as failed even if it left exit code 0.
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// The poll must be armed first, since ShowModal does not return until the form closes; the answer
// is ShowModal's result.
int RunModal(TCustomForm* form, std::function<void(TCustomForm*)> action) {
    OnNextModal(std::move(action));
    return form->ShowModal();
}

void ShowAndActivate(TCustomForm* form) {
    form->Show();
    QWidget* w = form->Handle();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QElapsedTimer clock;
    clock.start();
    // Waits up to 2000 ms in 20 ms slices; a window that never becomes active does not fail the
    // test.
    while (!w->isActiveWindow() && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ProcessEvents();
}

namespace {

Qt::KeyboardModifiers ModifiersOf(TShiftState shift) {
    Qt::KeyboardModifiers m;
    if (shift.Contains(ssShift))
        m |= Qt::ShiftModifier;
    if (shift.Contains(ssCtrl))
        m |= Qt::ControlModifier;
    if (shift.Contains(ssAlt))
        m |= Qt::AltModifier;
    return m;
}

// Letters, digits and F-keys map by offset because both code ranges run in the same order, e.g.
// 'C' gives Key_A + 2. Shift+Tab becomes Key_Backtab as Qt reports it, and unmapped keys give
// Key_unknown.
int QtKeyOf(uint16_t vk, TShiftState shift) {
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return shift.Contains(ssShift) ? Qt::Key_Backtab : Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_PRIOR:
        return Qt::Key_PageUp;
    case VK_NEXT:
        return Qt::Key_PageDown;
    case VK_END:
        return Qt::Key_End;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_SHIFT:
        return Qt::Key_Shift;
    case VK_CONTROL:
        return Qt::Key_Control;
    case VK_OEM_PERIOD:
        return Qt::Key_Period;
    case VK_OEM_COMMA:
        return Qt::Key_Comma;
    case VK_OEM_MINUS:
        return Qt::Key_Minus;
    default:
        return Qt::Key_unknown;
    }
}

// Ctrl with a letter types its control character (Ctrl+C gives code 3). Without Shift a letter
// types lower case ('A' gives "a"). Ctrl with any other key types nothing.
QString TextOf(uint16_t vk, TShiftState shift) {
    bool ctrl = shift.Contains(ssCtrl);
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return QString(QChar(vk - 'A' + 1));
        return QString(QChar(shift.Contains(ssShift) ? int(vk) : int(vk - 'A' + 'a')));
    }
    if (ctrl)
        return {};
    if (vk >= '0' && vk <= '9')
        return QString(QChar(vk));
    switch (vk) {
    case VK_BACK:
        return "\b";
    case VK_TAB:
        return "\t";
    case VK_RETURN:
        return "\r";
    case VK_ESCAPE:
        return QString(QChar(27));
    case VK_SPACE:
        return " ";
    case VK_OEM_PERIOD:
        return ".";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_MINUS:
        return "-";
    default:
        return {};
    }
}

// sendEvent delivers at once to the widget, without the event queue.
void Send(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers m, const QString& text) {
    QKeyEvent e(type, key, m, text);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// The press handler may destroy the widget, for instance by closing its form, so the release is
// sent only if the QPointer still holds it.
void PressKey(TWinControl* target, uint16_t vk, TShiftState shift) {
    QPointer<QWidget> w(target->Handle());
    int key = QtKeyOf(vk, shift);
    Qt::KeyboardModifiers m = ModifiersOf(shift);
    QString text = TextOf(vk, shift);
    Send(w, QEvent::KeyPress, key, m, text);
    if (w)
        Send(w, QEvent::KeyRelease, key, m, text);
}

// The handle is read again for each character and typing stops once it is gone. An ASCII character
// uses its upper-case code as the key: 'b' gives Key_B with no modifier and 'B' gives Key_B with
// Shift. Other characters send Key_unknown with the character as text.
void TypeText(TWinControl* target, const WideString& text) {
    for (char16_t ch : text) {
        QPointer<QWidget> w(target->Handle());
        if (!w)
            return;
        QChar c(ch);
        int key = ch < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        Qt::KeyboardModifiers m = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        Send(w, QEvent::KeyPress, key, m, QString(c));
        if (w)
            Send(w, QEvent::KeyRelease, key, m, QString(c));
    }
}

void TypeTextAsUser(TWinControl* target, const std::string& text) {
    QPointer<QWidget> w(target->Handle());
    w->setFocus(Qt::OtherFocusReason);
    QWidget* top = w->window();
    // winId() makes the native window exist, so windowHandle() below is not null for a window
    // never shown natively.
    top->winId();
    QWindow* window = top->windowHandle();
    if (!window)
        return;
    for (char c : text)
        QTest::keyClick(window, c);
    QCoreApplication::processEvents();
}

namespace {
// The point is local to the widget; the global point is derived from it with mapToGlobal.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
Qt::MouseButton QtButton(TMouseButton b) {
    // Any button other than right or middle is sent as left.
    return b == mbRight ? Qt::RightButton : b == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}
} // namespace

void Click(TControl* control, int x, int y, TMouseButton button) {
    QPointer<QWidget> w(control->Handle());
    Qt::MouseButton b = QtButton(button);
    // The press reports the button as held; the release reports none held.
    SendMouse(w, QEvent::MouseButtonPress, {x, y}, b, b);
    if (w)
        SendMouse(w, QEvent::MouseButtonRelease, {x, y}, b, Qt::NoButton);
}

// Press, release, double-click, release: the order in which Qt itself delivers a double click.
void DoubleClick(TControl* control, int x, int y) {
    QPointer<QWidget> w(control->Handle());
    SendMouse(w, QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton);
    if (w)
        SendMouse(w, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
    if (w)
        SendMouse(w, QEvent::MouseButtonDblClick, {x, y}, Qt::LeftButton, Qt::LeftButton);
    if (w)
        SendMouse(w, QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
}

// close() goes through the widget's close handling, as the close box does.
void ClickCloseBox(TCustomForm* form) { form->Handle()->close(); }

TBitmap Grab(TControl* control) {
    TBitmap out;
    GrabControl(control, out);
    return out;
}

// ColorToRGB resolves system colours first, then the three low bytes are compared one by one. With
// tolerance 8, 0x102030 against 0x182030 matches, while 0x192030 does not. The high byte is
// ignored.
bool NearColor(TColor a, TColor b, int tolerance) {
    uint32_t x = static_cast<uint32_t>(ColorToRGB(a)), y = static_cast<uint32_t>(ColorToRGB(b));
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((x >> shift) & 0xFF) - int((y >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

TRect InkBounds(const TBitmap& bitmap, TColor background, int tolerance) {
    // Starts inverted (left at the width, right at -1) so the first ink pixel sets every edge.
    // Right and bottom are exclusive: a lone ink pixel at (3,5) gives {3,5,4,6}.
    TRect r{bitmap.Width(), bitmap.Height(), -1, -1};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (!NearColor(bitmap.Pixel(x, y), background, tolerance)) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    // Right still at -1 means no pixel differed from the background.
    if (r.right < 0)
        return {};
    return r;
}

bool WriteTestImage(const WideString& path, const char* format, int width, int height,
                    const std::function<uint32_t(int x, int y)>& argb) {
    // ARGB32 takes the callback's 0xAARRGGBB values as they are; save fails on an unknown format
    // or an unwritable path.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, argb(x, y));
    return image.save(QString::fromUtf16(path.data(), qsizetype(path.size())), format);
}

void WriteTestFile(const WideString& path, const std::string& bytes) {
    std::FILE* f = std::fopen(platform::Utf16ToUtf8(path).c_str(), "wb");
    // In a void helper a failed ASSERT returns from this function only; the calling test goes on
    // running with the failure recorded.
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

WideString TestFolder() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test the folder is named "test".
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    WideString folder = platform::PrivateTempDirectory() + platform::Utf8ToUtf16(name) + u"/";
    // Made on each call; a folder that already exists is reused. The trailing "/" lets callers
    // append a file name, as RerunOnScreens does.
    std::filesystem::create_directories(platform::Utf16ToUtf8(folder));
    return folder;
}

// ---------------------------------------------------------------- scripted dialogs

ScriptedDialogs::ScriptedDialogs() { previous_ = SetDialogService(this); }
// Puts back the service that was installed before, so guards nest when they end in reverse order.
ScriptedDialogs::~ScriptedDialogs() { SetDialogService(previous_); }

// Clears the installed service for its lifetime, a ScriptedDialogs included, and puts it back at
// the end.
QtDialogs::QtDialogs() { previous_ = SetDialogService(nullptr); }
QtDialogs::~QtDialogs() { SetDialogService(previous_); }

namespace {
// An empty queue and a queued nullopt both give nullopt, which each caller returns as a cancel.
template <typename T> std::optional<T> Next(std::deque<std::optional<T>>& q) {
    if (q.empty())
        return std::nullopt;
    std::optional<T> a = q.front();
    q.pop_front();
    return a;
}
} // namespace

void ScriptedDialogs::ShowMessage(const WideString& text, const WideString& caption) {
    messages.push_back({text, caption});
}

bool ScriptedDialogs::OpenFile(const TFileDialogRequest& request, WideString& path) {
    // The request is recorded before the answer, so tests can check what was asked even when the
    // dialog is cancelled; on a cancel the path is left untouched.
    openRequests.push_back(request);
    auto a = Next(openAnswers);
    if (a)
        path = *a;
    return a.has_value();
}

bool ScriptedDialogs::SaveFile(const TFileDialogRequest& request, WideString& path) {
    saveRequests.push_back(request);
    auto a = Next(saveAnswers);
    if (a)
        path = *a;
    return a.has_value();
}

// Nothing of the caption or start folder is recorded.
bool ScriptedDialogs::SelectFolder(const WideString&, const WideString&, WideString& folder) {
    auto a = Next(folderAnswers);
    if (a)
        folder = *a;
    return a.has_value();
}

bool ScriptedDialogs::ChooseColor(TColor& color) {
    auto a = Next(colorAnswers);
    if (a)
        color = *a;
    return a.has_value();
}

bool ScriptedDialogs::ChooseFont(TFont& font, bool effects) {
    // The effects flag is kept for every call, answered or cancelled; the font changes only when
    // there is an answer.
    fontEffects.push_back(effects);
    auto a = Next(fontAnswers);
    if (a)
        font.Assign(*a);
    return a.has_value();
}

} // namespace guitest
