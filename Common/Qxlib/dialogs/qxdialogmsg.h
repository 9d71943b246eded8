#pragma once
// The program's message boxes: error, warning, information and the two
// yes/no questions, each a fresh TQXDialogMsg with its header, picture and
// buttons in the chosen language. Code everywhere calls MsgError and its
// siblings (Common/Qxlib/utils/qxlibmsg.h); RegisterMessageBoxes, called once
// at start-up, makes these boxes the ones that answer.
//
// A box grows with its text but never past the screen: a text too tall for
// it scrolls, so that the buttons stay reachable.

#include "Common/Qxlib/utils/qxlibmsg.h"
#include "platform/gui/forms.h"

#include <cstdint>

namespace platform {
class TBitmap;
class TPanel;
class TImage;
class TLabel;
class TStaticText;
class TMemo;
class TBitBtn;
class TTimer;
} // namespace platform

namespace donotuse {

// The form of one message box; callers use the Msg functions instead.
class TQXDialogMsg : public platform::TForm {
public:
    // focusNo: "Non" has the focus when the box comes up. closeTick: when not
    // 0, the box closes itself once the tick count passes it.
    TQXDialogMsg(platform::TComponent* owner, bool focusNo, uint32_t closeTick);

    void SetStayOnTopMode(bool on) override { StayOnTop = on; }

    platform::TPanel* Panel1;
    platform::TImage* ImageQuestion;
    platform::TImage* ImageInformation;
    platform::TImage* ImageWarning;
    platform::TImage* ImageError;
    platform::TLabel* Label;
    platform::TPanel* Panel3;
    platform::TStaticText* StaticText;
    platform::TMemo* Memo;
    platform::TPanel* Panel2;
    platform::TBitBtn* Button0;
    platform::TBitBtn* Button1;
    platform::TBitBtn* Button2;
    platform::TBitBtn* Button3;
    platform::TBitBtn* Button4;
    platform::TTimer* Timer;

protected:
    void Activate() override;

private:
    platform::TBitBtn* AddButton(int left, const WideString& caption, int modalResult);
    platform::TImage* AddImage(const platform::TBitmap& picture);
    void ButtonClick();
    void TimerTimer();

    bool FocusNo;
    uint32_t CloseTick;
    bool StayOnTop = false;
};

} // namespace donotuse

// The message boxes of the dialog toolkit as the program's message boxes.
class TQXDialogMessageBoxes : public TQXMessageBoxes {
public:
    void Error(const WideString& text) override;
    void Warning(const WideString& text) override;
    void Information(const WideString& text) override;
    bool Question(const WideString& text) override;
    bool QuestionWarning(const WideString& text) override;
};

// Makes the toolkit's boxes answer MsgError and its siblings; the program
// calls it once at start-up.
void RegisterMessageBoxes();
