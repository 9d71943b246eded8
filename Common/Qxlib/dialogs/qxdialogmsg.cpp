/*
 * Builds the program's message boxes. TQXDialogMsg lays out a white header with a picture and a
 * title, a centred text, a hidden scrolling memo and five hidden buttons. ShowMessageBox chooses
 * the picture, title and buttons for one kind of box, sizes the box to its text, runs it modal and
 * returns the modal result. TQXDialogMessageBoxes maps Error, Warning, Information, Question and
 * QuestionWarning onto those kinds, and the two questions answer true only for Yes.
 * RegisterMessageBoxes passes one static instance to SetMessageBoxes.
 */
#include "Common/Qxlib/dialogs/qxdialogmsg.h"

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogrules.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "platform/core/clock.h"
#include "platform/gui/buttons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"

using namespace platform;

namespace {

// The picture of a box: a disc of the kind's colour with its sign in white.
TBitmap BoxPicture(TColor disc, const WideString& sign) {
    TBitmap picture;
    picture.Canvas()->Brush.Color = clWhite;
    picture.SetSize(32, 32);
    TCanvas* c = picture.Canvas();
    c->Pen.Color = disc;
    c->Brush.Color = disc;
    c->Ellipse(1, 1, 31, 31);
    c->Brush.Style = bsClear;
    c->Font.SetName("Arial");
    c->Font.SetHeight(-22);
    c->Font.SetStyle(fsBold);
    c->Font.SetColor(clWhite);
    TSize size = c->TextExtent(sign);
    // Centres the sign in the 32 by 32 picture. For example, a sign 12 pixels wide starts at x =
    // 10.
    c->TextOut((32 - size.cx) / 2, (32 - size.cy) / 2, sign);
    return picture;
}

} // namespace

namespace donotuse {

TQXDialogMsg::TQXDialogMsg(TComponent* owner, bool focusNo, uint32_t closeTick)
    : TForm(owner), FocusNo(focusNo), CloseTick(closeTick) {
    SetBorderStyle(bsDialog);
    SetBorderIcons(0); // no close box: only a button ends the box
    SetPosition(poScreenCenter);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    SetClientWidth(361);
    SetClientHeight(128);

    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetBevelOuter(bvNone);
    // Panel1 (the header), then the 8-pixel spacer Panel3 and the bottom button row Panel2.
    // StaticText fills whatever height is left between them.
    Panel1->SetAlign(alTop);
    Panel1->SetHeight(39);
    Panel1->SetColor(clWhite);
    ImageQuestion = AddImage(BoxPicture(RGBColor(40, 90, 200), u"?"));
    ImageInformation = AddImage(BoxPicture(RGBColor(40, 90, 200), u"i"));
    ImageWarning = AddImage(BoxPicture(RGBColor(230, 160, 0), u"!"));
    ImageError = AddImage(BoxPicture(RGBColor(210, 30, 30), u"\u00D7"));
    Label = new TLabel(this);
    Label->SetParent(Panel1);
    Label->SetAutoSize(false);
    Label->SetBounds(50, 0, 311, 39);
    Label->SetColor(clWhite);
    Label->Font()->SetName("Arial");
    Label->Font()->SetHeight(-16);
    Label->Font()->SetStyle(fsBold);
    Label->SetLayout(tlCenter);

    Panel3 = new TPanel(this);
    Panel3->SetParent(this);
    Panel3->SetBevelOuter(bvNone);
    Panel3->SetAlign(alTop);
    Panel3->SetTop(39);
    Panel3->SetHeight(8);

    Panel2 = new TPanel(this);
    Panel2->SetParent(this);
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetAlign(alBottom);
    Panel2->SetHeight(29);
    // Every button starts hidden. Ok sits alone near the middle, Oui and Non sit on either side of
    // the middle, and the "for all" buttons sit at the edges.
    Button0 = AddButton(140, u"Ok", mrOk);
    Button1 = AddButton(88, u"Oui", mrYes);
    Button2 = AddButton(197, u"Non", mrNo);
    Button3 = AddButton(4, u"Oui pour tous", mrYesToAll);
    Button4 = AddButton(280, u"Non pour tous", mrNoToAll);

    StaticText = new TStaticText(this);
    StaticText->SetParent(this);
    StaticText->SetAlign(alClient);
    StaticText->SetAlignment(taCenter);
    StaticText->SetShowAccelChar(false); // a message shows its "&" as it is
    SetToolkitFont(StaticText);

    Memo = new TMemo(this);
    Memo->SetParent(this);
    Memo->SetVisible(false);
    Memo->SetAlign(alClient);
    Memo->SetAlignment(taCenter);
    Memo->SetBorderStyle(bsNone);
    Memo->SetColor(clBtnFace);
    Memo->SetScrollBars(ssVertical);
    Memo->SetReadOnly(true);

    Timer = new TTimer(this);
    // Checks the close deadline every 100 ms.
    Timer->SetInterval(100);
    Timer->SetOnTimer([this](TObject*) { TimerTimer(); });
}

TImage* TQXDialogMsg::AddImage(const TBitmap& picture) {
    auto* image = new TImage(this);
    image->SetPicture(&picture);
    image->SetParent(Panel1);
    image->SetBounds(0, 1, 44, 38);
    image->SetCenter(true);
    // Hidden until ShowMessageBox shows the one picture of its kind.
    image->SetVisible(false);
    return image;
}

TBitBtn* TQXDialogMsg::AddButton(int left, const WideString& caption, int modalResult) {
    auto* button = AddControl<TBitBtn>(this, Panel2, left, 1, 80, 27);
    SetToolkitFont(button);
    button->SetCaption(caption);
    button->SetModalResult(modalResult);
    button->SetTabStop(true);
    button->SetVisible(false);
    button->OnClick = [this](TObject*) { ButtonClick(); };
    return button;
}

// The button's modal result ends a modal run; in stay-on-top mode the box
// has to close itself.
void TQXDialogMsg::ButtonClick() {
    if (StayOnTop)
        Close();
    else
        CloseQuery();
}

void TQXDialogMsg::Activate() {
    TForm::Activate();
    // Puts the focus on No only when No is shown and the box was asked to, as the warning question
    // is.
    if (Button2->Visible() && FocusNo)
        Button2->SetFocus();
}

void TQXDialogMsg::TimerTimer() {
    // Closes the box once the tick count passes CloseTick.
    if (CloseTick != 0 && TickCount32() > CloseTick)
        Close();
}

} // namespace donotuse

namespace {

using donotuse::TQXDialogMsg;

// The look of each kind of box: its header (language text and French
// default), its picture, and whether it asks yes or no ("Oui", "Non")
// instead of showing "Ok".
struct TQXMsgKind {
    // The number of the common message text for the header; HeaderDefault is used when that text
    // is missing.
    int Header;
    const char16_t* HeaderDefault;
    // Pointer to the TQXDialogMsg member holding the picture to show.
    TImage* TQXDialogMsg::*Picture;
    bool Question;
    bool FocusNo;
};

constexpr TQXMsgKind kError{63, u"Erreur", &TQXDialogMsg::ImageError, false, false};
constexpr TQXMsgKind kWarning{62, u"Avertissement", &TQXDialogMsg::ImageWarning, false, false};
constexpr TQXMsgKind kInformation{60, u"Information", &TQXDialogMsg::ImageInformation, false,
                                  false};
constexpr TQXMsgKind kQuestion{64, u"Question", &TQXDialogMsg::ImageQuestion, true, false};
// The warning question reuses the warning picture and puts the focus on No, so pressing Enter
// refuses.
constexpr TQXMsgKind kQuestionWarning{65, u"Question (Attention)", &TQXDialogMsg::ImageWarning,
                                      true, true};

void ShowButton(TBitBtn* button, int number, const char16_t* caption) {
    // The caption comes from the language's common message number, with the given default when
    // that text is missing.
    button->SetCaption(GetCommonMessageText(number, caption));
    button->SetVisible(true);
}

// A text too tall for the screen moves into the scrolling memo and the box
// stops at the limit.
void KeepOnScreen(TQXDialogMsg* box) {
    // Once the box's outer height reaches the limit for this screen, the text moves into the memo,
    // which takes the static text's height and scrolls, and the box is cut down to the limit.
    const int limit = MsgBoxOuterHeightLimit(Screen()->Height());
    if (box->Height() < limit)
        return;
    box->Memo->SetVisible(true);
    box->Memo->SetText(box->StaticText->Caption());
    box->Memo->SetHeight(box->StaticText->Height());
    box->StaticText->SetCaption(WideString());
    box->StaticText->SetVisible(false);
    box->SetHeight(limit);
}

// Shows one box and answers its modal result.
int ShowMessageBox(const TQXMsgKind& kind, const WideString& text) {
    // No owner. The SmartPtr holds the box and frees it when the function returns, after the modal
    // run.
    SmartPtr<TQXDialogMsg> box(new TQXDialogMsg(nullptr, kind.FocusNo, 0));
    box->StaticText->SetCaption(text);
    // The static text wraps long lines: the height counts the lines shown.
    const int lines = box->StaticText->LineCount(box->ClientWidth());
    // Up to three lines fit the box's default client height; more lines grow the box.
    if (lines > 3)
        box->SetClientHeight(MsgBoxClientHeight(lines));
    box->SetCaption(Application()->Title());
    box->Label->SetCaption(GetCommonMessageText(kind.Header, kind.HeaderDefault));
    (box.get()->*kind.Picture)->SetVisible(true);
    if (kind.Question) {
        ShowButton(box->Button1, 66, u"Oui");
        ShowButton(box->Button2, 67, u"Non");
    } else {
        ShowButton(box->Button0, 1, u"Ok");
    }
    KeepOnScreen(box.get());
    // Runs the box modal and returns the modal result of the button that closed it.
    return ShowDialogModal(nullptr, box.get());
}

} // namespace

void TQXDialogMessageBoxes::Error(const WideString& text) { ShowMessageBox(kError, text); }

void TQXDialogMessageBoxes::Warning(const WideString& text) { ShowMessageBox(kWarning, text); }

void TQXDialogMessageBoxes::Information(const WideString& text) {
    ShowMessageBox(kInformation, text);
}

bool TQXDialogMessageBoxes::Question(const WideString& text) {
    // Only the Yes button counts as agreement.
    return ShowMessageBox(kQuestion, text) == mrYes;
}

bool TQXDialogMessageBoxes::QuestionWarning(const WideString& text) {
    return ShowMessageBox(kQuestionWarning, text) == mrYes;
}

void RegisterMessageBoxes() {
    // The static instance lives for the whole program, so repeated calls register the same object.
    static TQXDialogMessageBoxes boxes;
    SetMessageBoxes(&boxes);
}
