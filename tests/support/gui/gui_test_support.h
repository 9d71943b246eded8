#pragma once
// Helpers of the GUI tests: acting on modal forms from a zero-delay timer,
// typing keys and clicking as the user does, pixel probes, and the scripted
// standard dialogs (or Qt's own, acted on as they run). Nothing here needs a
// Qt header.

#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace guitest {

using platform::TCustomForm;

// Runs the action on the next modal form that comes up (a form other than
// the innermost modal one at the time of the call), from a zero-delay timer
// once its modal run has started. Nested modal forms work: the action may
// arm another OnNextModal before it opens the next form. When no form comes
// up within the time-out the test fails and the modal forms are cancelled.
void OnNextModal(std::function<void(TCustomForm*)> action, int timeoutMs = 5000);

// Shows the form modally and acts on it once it runs; answers the result.
int RunModal(TCustomForm* form, std::function<void(TCustomForm*)> action);

// Shows a form without a modal run and waits until it is the active window.
void ShowAndActivate(TCustomForm* form);
// Lets Qt handle every pending event.
void ProcessEvents();
// Runs the action from a zero-delay timer: after the events that are waiting
// now, inside whatever loop runs then.
void Later(std::function<void()> action);

// A key as the keyboard gives it: press and release of the virtual key, with
// the character it types (letters follow Shift).
void PressKey(platform::TWinControl* target, uint16_t vk, platform::TShiftState shift = {});
// Types the text character by character.
void TypeText(platform::TWinControl* target, const WideString& text);
// Types ASCII text as the window system does: the target takes the focus in
// its window, and the keys go to that window through Qt's modal blocking, so
// a window that a modal run blocks receives nothing.
void TypeTextAsUser(platform::TWinControl* target, const std::string& text);
// Mouse clicks at a point of the control.
void Click(platform::TControl* control, int x, int y,
           platform::TMouseButton button = platform::mbLeft);
void DoubleClick(platform::TControl* control, int x, int y);
// The window's close box.
void ClickCloseBox(TCustomForm* form);

// The control as it looks on the screen.
platform::TBitmap Grab(platform::TControl* control);
// Whether two colours are equal within a tolerance on each channel.
bool NearColor(TColor a, TColor b, int tolerance = 0);
// The bounding box of the pixels whose colour differs from the background;
// an empty rectangle when none.
platform::TRect InkBounds(const platform::TBitmap& bitmap, TColor background, int tolerance = 8);

// Writes a picture file for a test: format "png", "bmp" or "jpg"; argb gives
// each pixel as 0xAARRGGBB.
bool WriteTestImage(const WideString& path, const char* format, int width, int height,
                    const std::function<uint32_t(int x, int y)>& argb);
// Writes the bytes as a file (a damaged picture, a file of another kind).
void WriteTestFile(const WideString& path, const std::string& bytes);
// A folder of the test's own under the private temporary folder, with "/".
WideString TestFolder();

// The standard dialogs, scripted: each answer queue gives the next answer
// (nullopt or an empty queue: the user cancels). Installed while it lives.
class ScriptedDialogs : public platform::TDialogService {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    struct Message {
        WideString text;
        WideString caption;
    };
    std::vector<Message> messages;
    std::vector<platform::TFileDialogRequest> openRequests, saveRequests;
    std::deque<std::optional<WideString>> openAnswers, saveAnswers, folderAnswers;
    std::deque<std::optional<TColor>> colorAnswers;
    std::deque<std::optional<platform::TFont>> fontAnswers;
    std::vector<bool> fontEffects;

    void ShowMessage(const WideString& text, const WideString& caption) override;
    bool OpenFile(const platform::TFileDialogRequest& request, WideString& path) override;
    bool SaveFile(const platform::TFileDialogRequest& request, WideString& path) override;
    bool SelectFolder(const WideString& caption, const WideString& start,
                      WideString& folder) override;
    bool ChooseColor(TColor& color) override;
    bool ChooseFont(platform::TFont& font, bool effects) override;

private:
    platform::TDialogService* previous_;
};

// Qt's own standard dialogs instead of the scripted ones, while it lives.
class QtDialogs {
public:
    QtDialogs();
    ~QtDialogs();
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

private:
    platform::TDialogService* previous_;
};

// Runs the current test again in a child process whose offscreen desktop
// has the given screens (desktop rectangles, the primary first) and answers
// whether that run passed. The test tells the two runs apart by the screens
// it sees (Screen()->Monitors()).
bool RerunOnScreens(const std::vector<platform::TRect>& screens);

// Runs the action on the next Qt dialog that comes up modally (a file, font
// or colour dialog), once its modal run has started; the action may arm
// another for a dialog it opens. When none comes up within the time-out the
// test fails and the innermost modal dialog is cancelled.
void OnNextQtDialog(std::function<void(QWidget*)> action, int timeoutMs = 5000);

} // namespace guitest
