/*
 * Offers small modal popups that ask for a text, a number or a choice from a keyed list. RunPopup
 * creates a TQXDialogEdit and lets the caller make one of its hidden editors visible and fill it.
 * It then sizes and places the popup with Prepare, runs it modally and reads the editor back only
 * on Ok. The popup's editors all share one spot, and on show the first visible one gets the focus.
 * A hook on the application's shortcuts closes the popup with Ok on Enter and with Cancel on Esc
 * while it is the active modal form.
 */
#include "Common/Qxlib/dialogs/qxdialogedit.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditdate.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxmemo.h"
#include "Common/Qxlib/controls/qxpictures.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/utils/gui/qxlibcanvastext.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "platform/gui/extctrls.h"

using namespace platform;

namespace {

// The popup's number editor accepts -kDefaultRangeLimit to kDefaultRangeLimit unless the caller
// sets other bounds.
constexpr int kDefaultRangeLimit = 9999999;

// The editors of the popup share one place under the caption.
template <typename Edit> Edit* AddEditor(donotuse::TQXDialogEdit* form, TWinControl* parent) {
    // Every editor is hidden at the same place and anchored left and right. When Prepare sets the
    // popup's width, the visible editor stretches with it.
    auto* edit = new Edit(form);
    edit->SetParent(parent);
    edit->SetBounds(8, 26, 208, 21);
    edit->SetAnchors(akLeft | akTop | akRight);
    edit->SetVisible(false);
    return edit;
}

// The popup's buttons, at its bottom right.
TQXButton* AddPopupButton(donotuse::TQXDialogEdit* form, TWinControl* parent, int left, int width,
                          int captionNumber, const WideString& caption, TQXStockPicture picture) {
    // In the 89-high popup the buttons run from top 49 to 71. Ok spans 56 to 132 and Cancel 136 to
    // 216, and their right and bottom anchors carry them along when the width changes.
    TQXButton* button = AddButton(form, parent, left, 49, width, 22,
                                  GetCommonMessageText(captionNumber, caption), picture);
    button->SetAnchors(akRight | akBottom);
    return button;
}

// Creates a popup, lets fill show and fill its editor, runs it, and on Ok
// lets take read the answer.
template <typename Fill, typename Take>
bool RunPopup(const WideString& caption, const std::vector<WideString>& items, int x, int y,
              Fill fill, Take take) {
    // The smart pointer frees the popup on every return path; the popup has no owner.
    SmartPtr<donotuse::TQXDialogEdit> popup(new donotuse::TQXDialogEdit(nullptr));
    fill(*popup);
    popup->Prepare(caption, items, x, y);
    // Any result other than mrOk returns false and leaves the caller's variable untouched.
    if (ShowDialogModal(nullptr, popup.get()) != mrOk)
        return false;
    take(*popup);
    return true;
}

} // namespace

bool InputText(WideString& text, const WideString& caption, const WideString& initial, int x,
               int y) {
    return RunPopup(
        caption, {}, x, y,
        [&](donotuse::TQXDialogEdit& p) {
            p.EditAlpha->SetVisible(true);
            p.EditAlpha->SetText(initial);
        },
        [&](donotuse::TQXDialogEdit& p) { text = p.EditAlpha->Text(); });
}

bool InputNumber(int& value, const WideString& caption, int initial, int decimals, int minimum,
                 int maximum, int x, int y) {
    return RunPopup(
        caption, {}, x, y,
        [&](donotuse::TQXDialogEdit& p) {
            p.EditNum->SetVisible(true);
            p.EditNum->SetDecimal(decimals);
            p.EditNum->SetMinimum(minimum);
            p.EditNum->SetMaximum(maximum);
            p.EditNum->SetValue(initial);
        },
        [&](donotuse::TQXDialogEdit& p) { value = p.EditNum->GetValue(); });
}

bool InputNumberDefaultRange(int& value, const WideString& caption, int initial, int x, int y) {
    return InputNumber(value, caption, initial, 0, -kDefaultRangeLimit, kDefaultRangeLimit, x, y);
}

bool InputChoice(int& key, const WideString& caption, int current,
                 const std::map<int, WideString>& items, int x, int y) {
    // Since the map is ordered by key, the texts follow ascending keys. They serve only to measure
    // the popup's width.
    std::vector<WideString> texts;
    for (const auto& [itemKey, text] : items)
        texts.push_back(text);
    return RunPopup(
        caption, texts, x, y,
        [&](donotuse::TQXDialogEdit& p) {
            p.CB->SetVisible(true);
            for (const auto& [itemKey, text] : items)
                p.CB->SetItem(itemKey, text);
            // A current of 0 preselects nothing, so key 0 can never be preselected.
            if (current != 0)
                p.CB->SetValue(current);
        },
        [&](donotuse::TQXDialogEdit& p) { key = p.CB->GetValue(); });
}

namespace donotuse {

TQXDialogEdit::TQXDialogEdit(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsNone);
    SetBorderIcons(0);
    // poDesigned leaves the popup's place to the SetBounds in Prepare.
    SetPosition(poDesigned);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetClientWidth(248);
    SetClientHeight(89);
    OnShow = [this](TObject*) { TntFormShow(); };

    Panel = new TPanel(this);
    Panel->SetParent(this);
    Panel->SetAlign(alClient);
    Panel->SetBevelInner(bvRaised);
    Panel->SetBevelOuter(bvLowered);
    Panel->SetColor(clInfoBk);

    Label = new TLabel(this);
    Label->SetParent(Panel);
    Label->SetLeft(8);
    Label->SetTop(7);
    Label->Font()->SetName("Microsoft Sans Serif");
    Label->Font()->SetHeight(-11);

    EditAlpha = AddEditor<TQXEditAlpha>(this, Panel);
    EditNum = AddEditor<TQXEditNum>(this, Panel);
    EditNum->SetMinimum(-kDefaultRangeLimit);
    EditNum->SetMaximum(kDefaultRangeLimit);
    EditNum->SetDisplayZero(false);
    CB = AddEditor<TQXComboBox>(this, Panel);
    // The list is drawn by CBDrawItem.
    CB->OnDrawItem = [this](TObject*, int index, const TRect& rect, TOwnerDrawState) {
        CBDrawItem(index, rect);
    };
    EditDate = AddEditor<TQXEditDate>(this, Panel);
    EditTime = AddEditor<TQXEditTime>(this, Panel);
    EditTime->SetTimeFormat("HHMMSSdcm");
    Memo = AddEditor<TQXMemo>(this, Panel);
    LabelUnit = new TLabel(this);
    LabelUnit->SetParent(Panel);
    LabelUnit->SetBounds(220, 29, 12, 13);
    LabelUnit->SetCaption(u"%");
    LabelUnit->SetVisible(false);
    Shape = new TShape(this);
    Shape->SetParent(Panel);
    Shape->SetBounds(220, 28, 16, 16);
    Shape->SetBrush(TBrush{clYellow, bsSolid});
    Shape->SetVisible(false);

    UpDown = new TQXUpDown(this);
    UpDown->SetParent(Panel);
    UpDown->SetBounds(216, 24, 16, 24);
    UpDown->SetAssociateEdit(EditNum);
    UpDown->SetVisible(false);

    BtnOk = AddPopupButton(this, Panel, 56, 76, 1, u"Ok", TQXStockPicture::OkSmall);
    BtnOk->SetDefault(true);
    BtnOk->OnClick = [this](TObject*) { CloseWith(mrOk); };
    BtnCancel = AddPopupButton(this, Panel, 136, 80, 2, u"Annuler", TQXStockPicture::CancelSmall);
    BtnCancel->OnClick = [this](TObject*) { CloseWith(mrCancel); };

    ApplicationEvents = SmartPtr<TApplicationEvents>(new TApplicationEvents(nullptr));
    ApplicationEvents->OnShortCut = [this](TWMKey& message, bool& handled) {
        ApplicationEventsShortCut(message, handled);
    };
}

// The hook goes first, so that no key reaches a half-destroyed popup.
TQXDialogEdit::~TQXDialogEdit() { ApplicationEvents = SmartPtr<TApplicationEvents>(); }

void TQXDialogEdit::Prepare(const WideString& caption, const std::vector<WideString>& items, int x,
                            int y) {
    // The caption and every item are measured in the form's font. InputPopupWidth derives the
    // width from those measures, and InputPopupPosition places the popup from x, y, that width,
    // the current height and the monitors.
    TCanvas* canvas = Canvas();
    canvas->Font = *Font();
    std::vector<int> itemWidths;
    for (const WideString& item : items)
        itemWidths.push_back(CanvasTextWidth(canvas, item));
    const int width = InputPopupWidth(CanvasTextWidth(canvas, caption), itemWidths);
    Label->SetCaption(caption);
    const TPoint at = InputPopupPosition(x, y, width, Height(), Screen()->Monitors());
    SetBounds(at.x, at.y, width, Height());
}

void TQXDialogEdit::TntFormShow() {
    // The first visible editor in this fixed order gets the focus. The Input functions make
    // exactly one of them visible.
    for (TWinControl* editor :
         std::initializer_list<TWinControl*>{EditAlpha, EditNum, CB, EditDate, EditTime, Memo})
        if (editor->Visible()) {
            SetActiveControl(editor);
            break;
        }
}

// Acts only while this popup is the innermost modal window, so that a box
// shown over it, or another window, keeps its Enter and Esc. The key still
// reaches the focused control.
void TQXDialogEdit::ApplicationEventsShortCut(TWMKey& message, bool&) {
    if (!Visible() || Application()->ActiveModalForm() != this)
        return;
    // While the memo is shown, Enter does not close the popup.
    if (message.CharCode == VK_RETURN && !Memo->Visible())
        CloseWith(mrOk);
    else if (message.CharCode == VK_ESCAPE)
        CloseWith(mrCancel);
    // Once the popup is the active modal form, every shortcut stops here, Enter and Esc or not, so
    // no other application-events handler sees it.
    ApplicationEvents->CancelDispatch();
}

// The result ends a modal run; a stay-on-top popup, which runs without one,
// closes.
void TQXDialogEdit::CloseWith(int result) {
    SetModalResult(result);
    if (StayOnTop)
        Close();
    else
        CloseQuery();
}

// The box has filled the item's rectangle in its colours; the text goes on
// it whole, whatever its characters.
void TQXDialogEdit::CBDrawItem(int index, const TRect& rect) {
    CB->Canvas()->TextRect(rect, rect.left + 1, rect.top + 1,
                           index >= 0 ? CB->Item(index) : WideString());
}

} // namespace donotuse
