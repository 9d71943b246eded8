#pragma once
// The input popups: one value asked for in a small borderless popup next to
// the control that needs it (a host name, a bib, an offset, the kind of a new
// display module), where a whole dialog would be too heavy.
//
// x and y place the popup's top-left corner on the desktop; both 0 centre it
// on the primary screen. A popup that would reach past an edge of the screen
// it is placed on is moved back onto that screen.
// Enter confirms (with the value as it stands, even untouched), Esc cancels;
// the output is written only when the answer is true.

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

#include <map>
#include <vector>

class TQXEditAlpha;
class TQXEditNum;
class TQXEditDate;
class TQXEditTime;
class TQXComboBox;
class TQXMemo;
class TQXUpDown;
class TQXButton;
namespace platform {
class TPanel;
class TShape;
} // namespace platform

// A line of text, starting as initial; the output is the text as typed.
bool InputText(WideString& text, const WideString& caption, const WideString& initial, int x,
               int y);
// A number in units of the last of its decimals (with 2 decimals 12345 is
// 123.45), kept within minimum and maximum: a number typed out of range comes
// back clamped.
bool InputNumber(int& value, const WideString& caption, int initial, int decimals, int minimum,
                 int maximum, int x, int y);
// A whole number from -9999999 to 9999999.
bool InputNumberDefaultRange(int& value, const WideString& caption, int initial, int x, int y);
// One key of the items, shown in ascending key order; current 0 preselects
// the first item.
bool InputChoice(int& key, const WideString& caption, int current,
                 const std::map<int, WideString>& items, int x, int y);

namespace donotuse {

// The popup's form; callers use the Input functions.
class TQXDialogEdit : public platform::TForm {
public:
    explicit TQXDialogEdit(platform::TComponent* owner);
    ~TQXDialogEdit() override;

    void SetStayOnTopMode(bool on) override { StayOnTop = on; }

    // Shows the caption and fits the popup's width to it and to the items'
    // texts (in the form's font), then places it at (x, y) kept on the
    // screen it is placed on, or centred on the primary for (0, 0).
    void Prepare(const WideString& caption, const std::vector<WideString>& items, int x, int y);

    platform::TPanel* Panel;
    platform::TLabel* Label;
    TQXEditAlpha* EditAlpha;
    TQXEditNum* EditNum;
    TQXComboBox* CB;
    TQXEditDate* EditDate;
    TQXEditTime* EditTime;
    TQXMemo* Memo;
    platform::TLabel* LabelUnit;
    platform::TShape* Shape;
    TQXUpDown* UpDown;
    TQXButton* BtnOk;
    TQXButton* BtnCancel;
    SmartPtr<platform::TApplicationEvents> ApplicationEvents;

private:
    void TntFormShow();
    void ApplicationEventsShortCut(platform::TWMKey& message, bool& handled);
    void CloseWith(int result);
    void CBDrawItem(int index, const platform::TRect& rect);

    bool StayOnTop = false;
};

} // namespace donotuse
