/*
 * Builds, in code, the parameters dialog of the main display window and keeps it live: each edit
 * writes straight to the main window (reached through the global MainForm) or to the display
 * mediator, with nothing held back for Ok. The constructor lays out the controls, fills them from
 * the main window and the mediator, and only then attaches the change handlers, so filling does
 * not echo back. The right-hand side edits the display model: window size and colour, and a grid
 * of the main window's display modules with add, edit, delete, reorder, copy and paste through an
 * ini file, move, rescale and font size. TranslateCaptions gives the controls their texts in the
 * chosen language and is run again from the translation editor; a timer refreshes the two
 * indicator lights.
 */
#include "app/dialogmainformparameters.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxspeedbutton.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogbuild.h"
#include "Common/Qxlib/dialogs/qxdialogedit.h"
#include "Common/Qxlib/dialogs/qxdialogmessagestranslation.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "app/mainform.h"
#include "display/displaymediator.h"
#include "display/displaymodule.h"
#include "platform/core/mounts.h"
#include "platform/gui/actnlist.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

using namespace platform;

namespace {

// The dialog's outer width; the constructor derives the client width from it.
constexpr int kDialogWidth = 906;
// The grid's row count while the model has fewer modules than this.
constexpr int kDesignRows = 100;
// The language number that opens the translation editor.
constexpr int kUserLanguage = 999;
constexpr int kF5 = VK_F1 + 4;
// The file whose presence in the events folder turns the folder light green.
constexpr const char16_t* kOnlineDatabase = u"Online.qxdb";
// The sizes the rescale prompt offers: a model drawn for one screen, from a
// thumbnail to a 4K screen. Larger windows are typed in the size edits.
constexpr int kRescaleMinSize = 128;
constexpr int kRescaleMaxWidth = 3840;
constexpr int kRescaleMaxHeight = 2160;

WideString CommonText(int number, const char16_t* french) {
    return GetCommonMessageText(number, french);
}

// "Copy3" for k = 3; copy and paste address the k-th copied module by this name.
WideString CopySection(int k) { return u"Copy" + DecimalWide(k); }

// The numbers k of the "Copy<k>" sections of the file.
std::set<int> CopySectionsPresent(TQXIniFile& ini) {
    TQXList2<WideString> sections;
    ini.ListSections(sections);
    std::set<int> present;
    for (int i = 1; i <= sections.Count(); ++i) {
        const WideString name = sections.Get(i);
        // Keeps names of 5 to 13 units, so at most 9 digits follow "Copy" and k stays below 10^9,
        // inside int.
        if (name.size() <= 4 || name.compare(0, 4, u"Copy") != 0 || name.size() > 13)
            continue;
        int k = 0;
        bool digits = true;
        for (size_t j = 4; j < name.size() && digits; ++j) {
            digits = name[j] >= u'0' && name[j] <= u'9';
            k = k * 10 + (name[j] - u'0');
        }
        // Only all-digit suffixes above 0 count: "Copy007" gives 7, while "Copy12a" and "Copy0"
        // are left out.
        if (digits && k > 0)
            present.insert(k);
    }
    return present;
}

template <typename T>
T* Make(TComponent* owner, TWinControl* parent, int left, int top, int width, int height,
        const WideString& caption = WideString()) {
    // AddControl creates the control with its owner, parent and bounds; an empty caption is not
    // set, so the control keeps its own.
    T* control = AddControl<T>(owner, parent, left, top, width, height);
    if (!caption.empty())
        control->SetCaption(caption);
    return control;
}

} // namespace

TDialogMainFormParameters::TDialogMainFormParameters(TComponent* owner)
    : TQXDialogParameters(owner, 0, false, false) {
    SetName("DialogMainFormParameters");
    // Width() - ClientWidth() is the frame, so the outer width comes out at kDialogWidth: with a
    // 16-pixel frame the client is 890.
    SetClientWidth(kDialogWidth - (Width() - ClientWidth()));
    SetClientHeight(600);

    // The language, the events folder and the timing computer.
    GBData = Make<TQXGroupBox>(this, this, 8, 4, 432, 52, u"Select your language");
    CBLangage = Make<TQXComboBox>(this, GBData, 12, 20, 408, 21);
    CBLangage->SetDropDownCount(16);

    GBDirectory = Make<TQXGroupBox>(this, this, 8, 60, 432, 84);
    EditDirectory = Make<TQXEditAlpha>(this, GBDirectory, 12, 20, 340, 21);
    // The folder and host edits are disabled: the "..." buttons beside them change their texts.
    EditDirectory->SetEnabled(false);
    BtnDirectory = Make<TQXButton>(this, GBDirectory, 356, 19, 30, 23, u"...");
    LblInfoDirectory = Make<TQXLabelInfo>(this, GBDirectory, 392, 19, 28, 23);
    LabelServer =
        Make<TQXLabelInfo>(this, GBDirectory, 12, 50, 170, 21, u"PC - Chronométrage (Server) :");
    EditServer = Make<TQXEditAlpha>(this, GBDirectory, 186, 50, 166, 21);
    EditServer->SetText(u"localhost");
    EditServer->SetEnabled(false);
    BtnServer = Make<TQXButton>(this, GBDirectory, 356, 49, 30, 23, u"...");
    LblInfoSocket = Make<TQXLabelInfo>(this, GBDirectory, 392, 49, 28, 23);
    for (TQXLabelInfo* light : {LblInfoDirectory, LblInfoSocket})
        light->SetLight(true);

    // The window's place and the user logos.
    GBDisplay = Make<TQXGroupBox>(this, this, 8, 150, 432, 236);
    GBPosition = Make<TQXGroupBox>(this, GBDisplay, 8, 18, 416, 50, u"Position");
    Make<TLabel>(this, GBPosition, 10, 22, 20, 16, u"X :");
    EditX = Make<TQXEditNum>(this, GBPosition, 32, 18, 70, 21);
    Make<TLabel>(this, GBPosition, 120, 22, 20, 16, u"Y :");
    EditY = Make<TQXEditNum>(this, GBPosition, 142, 18, 70, 21);
    // A place allocates nothing, and a desktop of several screens puts the
    // window's corner far from its origin (x = 5760 on a fourth full-HD
    // screen in a row) or left of it: the corner reaches as far to either
    // side as the edit's own maximum.
    for (TQXEditNum* edit : {EditX, EditY}) {
        edit->SetMinimum(-edit->Maximum());
        auto* upDown =
            Make<TQXUpDown>(this, GBPosition, edit->Left() + edit->Width(), edit->Top(), 16, 21);
        upDown->SetAssociateEdit(edit);
        upDown->SetIncrement(10);
    }
    CBBorder = Make<TQXCheckBox>(this, GBPosition, 250, 20, 150, 17, u"Border");

    GBLogos = Make<TQXGroupBox>(this, GBDisplay, 8, 72, 416, 156);
    LabelUserText = Make<TLabel>(this, GBLogos, 10, 22, 60, 16);
    EditTextUser = Make<TQXEditAlpha>(this, GBLogos, 76, 18, 330, 21);
    for (int i = 0; i < 3; ++i) {
        const int top = 46 + i * 26;
        Make<TLabel>(this, GBLogos, 10, top + 4, 20, 16, DecimalWide(i + 1) + u".");
        EditLogoUser[i] = Make<TQXEditAlpha>(this, GBLogos, 32, top, 300, 21);
        BtnLogo[i] = Make<TQXButton>(this, GBLogos, 336, top - 1, 32, 23, u"...");
        BtnDeleteLogo[i] = Make<TQXButton>(this, GBLogos, 372, top - 1, 32, 23, u"X");
    }
    EditTimeLogo = Make<TQXEditTime>(this, GBLogos, 32, 126, 80, 21);
    EditTimeLogo->SetTimeFormat("MSS ");

    // Ranking paging and speaker mode.
    GBRanking = Make<TQXGroupBox>(this, this, 8, 392, 432, 120);
    CBScrollbar = Make<TQXCheckBox>(this, GBRanking, 12, 20, 200, 17, u"Speaker");
    LabelRanking1 = Make<TLabel>(this, GBRanking, 12, 46, 320, 16);
    EditRankingNbrPage = Make<TQXEditNum>(this, GBRanking, 340, 42, 80, 21);
    // A page count of 0 is not shown as a digit.
    EditRankingNbrPage->SetDisplayZero(false);
    LabelRanking2 = Make<TLabel>(this, GBRanking, 12, 70, 320, 16);
    EditRankingTimePage1 = Make<TQXEditTime>(this, GBRanking, 340, 66, 80, 21);
    LabelRanking3 = Make<TLabel>(this, GBRanking, 12, 94, 320, 16);
    EditRankingTimePageX = Make<TQXEditTime>(this, GBRanking, 340, 90, 80, 21);
    for (TQXEditTime* edit : {EditRankingTimePage1, EditRankingTimePageX})
        edit->SetTimeFormat("MSS ");

    // The model: its name, the main window and the module list.
    LabelModelEdit = Make<TQXLabelInfo>(this, this, 456, 4, 442, 24);
    LabelModelEdit->SetLabelType(2);
    LabelModelName = Make<TQXLabelInfo>(this, this, 456, 32, 442, 28);
    GBWindow = Make<TQXGroupBox>(this, this, 456, 64, 442, 56);
    LabelWidth = Make<TLabel>(this, GBWindow, 10, 24, 50, 16);
    EditWidth = Make<TQXEditNum>(this, GBWindow, 62, 20, 56, 21);
    LabelHeight = Make<TLabel>(this, GBWindow, 130, 24, 50, 16);
    EditHeight = Make<TQXEditNum>(this, GBWindow, 182, 20, 56, 21);
    // Each keystroke resizes the window: the edits hold the sizes the
    // window may take.
    EditWidth->SetMaximum(TDisplayForm::MaxClientWidth);
    EditHeight->SetMaximum(TDisplayForm::MaxClientHeight);
    for (TQXEditNum* edit : {EditWidth, EditHeight}) {
        auto* upDown =
            Make<TQXUpDown>(this, GBWindow, edit->Left() + edit->Width(), edit->Top(), 16, 21);
        upDown->SetAssociateEdit(edit);
        upDown->SetIncrement(10);
    }
    LabelColor = Make<TLabel>(this, GBWindow, 256, 24, 50, 16);
    EditColor = Make<TQXEditColor>(this, GBWindow, 306, 20, 50, 21);
    BtnResize = Make<TQXSpeedButton>(this, GBWindow, 362, 19, 24, 23, u"<>");
    BtnFontSizeUp = Make<TQXSpeedButton>(this, GBWindow, 388, 19, 24, 23, u"A+");
    BtnFontSizeDown = Make<TQXSpeedButton>(this, GBWindow, 414, 19, 24, 23, u"A-");

    GBDisplayModule = Make<TQXGroupBox>(this, this, 456, 124, 442, 360);
    Grid = Make<TQXStringGrid>(this, GBDisplayModule, 8, 20, 300, 330);
    Grid->SetColCount(3);
    Grid->SetFixedCols(0);
    // Starts at the design row count; RefreshModuleList grows it to hold every module.
    Grid->SetRowCount(kDesignRows);
    Grid->SetFixedRows(1);
    // Column widths take 0-based indices, while SetColType and the cell callbacks number the three
    // columns from 1.
    Grid->SetColWidths(0, 27);
    Grid->SetColWidths(1, 47);
    Grid->SetColWidths(2, 197);
    Grid->SetOptions(Grid->Options() | goRowSelect | goRangeSelect);
    Grid->SetColType(1, gctCenter);
    Grid->SetColType(2, gctCenter);
    Grid->SetColType(3, gctLeft);
    // Ten buttons stacked 32 pixels apart from y = 20, the last at 308, inside the 360-pixel
    // group; the arrows and font buttons get fixed captions here, the others get theirs from
    // TranslateCaptions.
    TQXButton** buttons[] = {&BtnNew,  &BtnModify, &BtnDelete, &BtnUp,       &BtnDown,
                             &BtnCopy, &BtnPaste,  &BtnMove,   &BtnFontAdd1, &BtnFontSub1};
    for (size_t i = 0; i < std::size(buttons); ++i)
        *buttons[i] =
            Make<TQXButton>(this, GBDisplayModule, 316, 20 + static_cast<int>(i) * 32, 118, 28);
    BtnUp->SetCaption(u"▲");
    BtnDown->SetCaption(u"▼");
    BtnFontAdd1->SetCaption(u"A+");
    BtnFontSub1->SetCaption(u"A-");

    BtnLoad = Make<TQXButton>(this, this, 456, 492, 110, 30);
    BtnSave = Make<TQXButton>(this, this, 572, 492, 110, 30);

    ActionList = new TActionList(this);
    // F5 is bound through an action and passed to the mediator by ActionF5Execute.
    ActionF5 = new TAction(this);
    ActionF5->SetName("ActionF5");
    ActionF5->SetShortCut(kF5);
    ActionF5->SetActionList(ActionList);
    ActionF5->OnExecute = [this](TObject* sender) { ActionF5Execute(sender); };
    Timer = new TTimer(this);
    // Every 5 s the lights are refreshed, since the folder's database and the live connection can
    // appear or go at any time.
    Timer->SetInterval(5000);
    Timer->SetOnTimer([this](TObject* sender) { TimerTimer(sender); });

    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    Grid->OnGetCellTitle = [this](TObject* s, int col, int row, WideString& text,
                                  TQXGridColType& type) {
        GridGetCellTitle(s, col, row, text, type);
    };
    Grid->OnGetCell = [this](TObject* s, int col, int row, WideString& text, TQXGridColType& type) {
        GridGetCell(s, col, row, text, type);
    };
    Grid->OnDblClickCell = [this](TObject* s, int col, int row) { GridDblClickCell(s, col, row); };
    // click wires a control's OnClick to a member handler through a member pointer, so each button
    // needs one line below.
    const auto click = [this](TControl* control,
                              void (TDialogMainFormParameters::*handler)(TObject*)) {
        control->OnClick = [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    click(BtnDirectory, &TDialogMainFormParameters::BtnDirectoryClick);
    click(BtnServer, &TDialogMainFormParameters::BtnServerClick);
    click(BtnLoad, &TDialogMainFormParameters::BtnLoadClick);
    click(BtnSave, &TDialogMainFormParameters::BtnSaveClick);
    click(BtnNew, &TDialogMainFormParameters::BtnNewClick);
    click(BtnModify, &TDialogMainFormParameters::BtnModifyClick);
    click(BtnDelete, &TDialogMainFormParameters::BtnDeleteClick);
    click(BtnUp, &TDialogMainFormParameters::BtnUpClick);
    click(BtnDown, &TDialogMainFormParameters::BtnDownClick);
    click(BtnCopy, &TDialogMainFormParameters::BtnCopyClick);
    click(BtnPaste, &TDialogMainFormParameters::BtnPasteClick);
    click(BtnMove, &TDialogMainFormParameters::BtnMoveClick);
    click(BtnResize, &TDialogMainFormParameters::BtnResizeClick);
    click(BtnFontAdd1, &TDialogMainFormParameters::BtnFontAdd1Click);
    click(BtnFontSub1, &TDialogMainFormParameters::BtnFontSub1Click);
    click(BtnFontSizeUp, &TDialogMainFormParameters::BtnFontSizeUpClick);
    click(BtnFontSizeDown, &TDialogMainFormParameters::BtnFontSizeDownClick);
    for (int i = 0; i < 3; ++i) {
        // Each logo button captures its 0-based index and passes the 1-based logo number.
        BtnLogo[i]->OnClick = [this, i](TObject*) { BtnLogoClick(i + 1); };
        BtnDeleteLogo[i]->OnClick = [this, i](TObject*) { BtnDeleteLogoClick(i + 1); };
    }

    // 1. The Ok button: default, Esc closes with Ok. One button, captioned
    // again by every translation pass.
    AddOkButton(this, true, true);

    // 2-3. The model values; the model side shown.
    ShowModelValues();
    LabelModelName->SetFontHeight(14);
    // LoadModelFile later passes LabelModelEdit's visibility to LoadModel, so showing it here
    // takes effect there.
    for (TControl* shown :
         std::initializer_list<TControl*>{LabelModelEdit, BtnSave, GBWindow, GBDisplayModule})
        shown->Show();

    // 4-6. Folder, host, user data, window place, paging.
    TDisplayMediator* mediator = GetDisplayMediator();
    TMainForm& main = Main();
    EditDirectory->SetText(mediator->GetEventDirectory());
    // The host edit and its label appear only when the mediator has a server setting.
    EditServer->SetVisible(mediator->HasServerSetting());
    LabelServer->SetVisible(mediator->HasServerSetting());
    EditServer->SetText(mediator->GetServerHost());
    EditTextUser->SetText(main.UserText);
    for (int i = 0; i < 3; ++i)
        EditLogoUser[i]->SetText(main.UserLogo[i]);
    EditTimeLogo->SetValue(main.UserLogoDuration);
    EditX->SetValue(main.Left());
    EditY->SetValue(main.Top());
    CBBorder->SetChecked(main.BorderStyle() == bsSingle);
    int maxPage = 0, firstPageMs = 0, otherPagesMs = 0;
    mediator->GetPaging(maxPage, firstPageMs, otherPagesMs);
    EditRankingNbrPage->SetValue(maxPage);
    EditRankingTimePage1->SetValue(firstPageMs);
    EditRankingTimePageX->SetValue(otherPagesMs);
    CBScrollbar->SetChecked(mediator->IsSpeakerMode());
    // Speaker mode disables the paging edits, as CBScrollbarClick does later.
    for (TControl* paging : std::initializer_list<TControl*>{
             EditRankingNbrPage, EditRankingTimePage1, EditRankingTimePageX})
        paging->SetEnabled(!CBScrollbar->Checked());

    // 7. An empty folder or host takes the defaults, handed over once.
    if (EditDirectory->Text().empty() || EditServer->Text().empty()) {
        if (EditDirectory->Text().empty())
            EditDirectory->SetText(mediator->GetDefaultEventDirectory());
        if (EditServer->Text().empty())
            EditServer->SetText(u"localhost");
        // The handlers are not attached yet, so setting the texts alone would not reach the
        // mediator; this one call hands both over.
        EditDirectoryChange(this);
    }

    // 8-9. The handlers; a logo time of 0 becomes 10 s through its handler.
    AttachHandlers();
    if (EditTimeLogo->GetValue() == 0)
        EditTimeLogo->SetValue(10000);

    // 10. The texts, then the language choice, then the lights.
    TranslateCaptions();
    // Wired after TranslateCaptions has filled the language list and set its value.
    CBLangage->OnSelect = [this](TObject*) { ChangeLanguage(); };
    UpdateIndicatorLights();
    RefreshModuleList();
    Timer->SetEnabled(true);
}

TDialogMainFormParameters::~TDialogMainFormParameters() {
    // Stopped first, so the timer no longer calls UpdateIndicatorLights while the dialog is being
    // taken down.
    Timer->SetEnabled(false);
    // The editor's apply callback reaches the dialog through the main
    // window: both go before the dialog does.
    Translation = SmartPtr<TForm>();
    if (MainForm)
        MainForm->ForgetParametersDialog(this);
}

TMainForm& TDialogMainFormParameters::Main() const {
    // Every handler reaches the main window through here; without one it throws std::logic_error
    // instead of using a null pointer.
    if (!MainForm)
        throw std::logic_error("The setup dialog needs the main window");
    return *MainForm;
}

TQXList2<TDisplayModule*>& TDialogMainFormParameters::Modules() const {
    // The module list belongs to the main window; the dialog keeps no copy, so every change made
    // here is the model's.
    return *Main().GetModuleList();
}

void TDialogMainFormParameters::AttachHandlers() {
    // change wires an edit's OnChange to a member handler; the server edit shares the folder
    // handler, so either edit hands both texts to the mediator.
    const auto change = [this](TCustomEdit* edit,
                               void (TDialogMainFormParameters::*handler)(TObject*)) {
        edit->OnChange = [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    change(EditDirectory, &TDialogMainFormParameters::EditDirectoryChange);
    change(EditServer, &TDialogMainFormParameters::EditDirectoryChange);
    change(EditTextUser, &TDialogMainFormParameters::EditTextUserChange);
    for (int i = 0; i < 3; ++i)
        EditLogoUser[i]->OnChange = [this, i](TObject*) { EditLogoUserChange(i + 1); };
    change(EditTimeLogo, &TDialogMainFormParameters::EditTimeLogoChange);
    change(EditX, &TDialogMainFormParameters::EditXChange);
    change(EditY, &TDialogMainFormParameters::EditYChange);
    CBBorder->OnClick = [this](TObject* sender) { CBBorderClick(sender); };
    CBScrollbar->OnClick = [this](TObject* sender) { CBScrollbarClick(sender); };
    // The three paging edits share one handler that sends all three values together.
    change(EditRankingNbrPage, &TDialogMainFormParameters::EditRankingChange);
    change(EditRankingTimePage1, &TDialogMainFormParameters::EditRankingChange);
    change(EditRankingTimePageX, &TDialogMainFormParameters::EditRankingChange);
}

void TDialogMainFormParameters::AttachModelHandlers(bool attach) {
    // Clearing OnChange lets ShowModelValues fill the edits without resizing or recolouring the
    // main window with its own values.
    if (!attach) {
        EditWidth->OnChange = nullptr;
        EditHeight->OnChange = nullptr;
        EditColor->OnChange = nullptr;
        return;
    }
    EditWidth->OnChange = [this](TObject* sender) { EditWidthChange(sender); };
    EditHeight->OnChange = [this](TObject* sender) { EditHeightChange(sender); };
    EditColor->OnChange = [this](TObject* sender) { EditColorChange(sender); };
}

void TDialogMainFormParameters::ShowModelValues() {
    // Detach, fill, attach: the order keeps the main window's values from being written back to
    // it.
    AttachModelHandlers(false);
    TMainForm& main = Main();
    LabelModelName->SetCaption(main.GetModelName());
    EditWidth->SetValue(main.ClientWidth());
    EditHeight->SetValue(main.ClientHeight());
    EditColor->SetEditColor(main.Color());
    AttachModelHandlers(true);
}

void TDialogMainFormParameters::TranslateCaptions() {
    TMainForm& main = Main();
    // The main window is told this is its parameters dialog; when it does not keep it, nothing is
    // translated.
    main.SetParametersDialog(this);
    if (main.GetParametersDialog() != this)
        return;

    std::map<int, WideString> languages;
    main.BuildLanguageList(languages);
    // Each language number becomes the item key, so SetValue and GetValue on the combo box work in
    // language numbers.
    for (const auto& [number, name] : languages)
        CBLangage->SetItem(number, name);
    CBLangage->SetValue(main.GetLanguage());

    TDisplayMediator* mediator = GetDisplayMediator();
    const WideString colon = u" :";
    // The product name goes through case mode 1, so each of its words starts with a capital.
    GBDirectory->SetCaption(CommonText(48, u"Répertoire") + u" (" +
                            ConvertCaseWide(mediator->GetProductName(), 1) + u" - " +
                            CommonText(113, u"Fichiers Epreuves") + u")");
    LabelServer->SetCaption(u"PC - " + CommonText(600, u"Chronométrage") + u" (Server) :");
    GBDisplay->SetCaption(CommonText(182, u"Affichage"));
    GBPosition->SetCaption(GetMessageText("CommonScoreboard", "001", u"Position"));
    BtnLoad->SetCaption(CommonText(4, u"Charger"));
    BtnSave->SetCaption(CommonText(5, u"Enregistrer"));
    GBLogos->SetCaption(CommonText(177, u"Pied de page") + u" / " + CommonText(186, u"Logos"));
    GBRanking->SetCaption(CommonText(646, u"Classement") + u" (" + CommonText(7, u"Modifier") +
                          u" = F5)");
    // One message serves both page-time labels, which add the page kind in brackets.
    const WideString pageDuration =
        GetMessageText("CommonScoreboard", "253", u"Durée avant changement de page");
    LabelRanking1->SetCaption(GetMessageText("CommonScoreboard", "255", u"Nombre de page maximum") +
                              colon);
    LabelRanking2->SetCaption(pageDuration + u" (" + CommonText(180, u"1ère page") + u")" + colon);
    LabelRanking3->SetCaption(pageDuration + u" (" + CommonText(181, u"Pages suivantes") + u")" +
                              colon);
    LabelModelEdit->SetCaption(GetMessageText("CommonDisplay", "001", u"PARAMETRES D'AFFICHAGE"));
    GBWindow->SetCaption(GetMessageText("CommonDisplay", "002", u"Fenêtre principale"));
    LabelWidth->SetCaption(CommonText(162, u"Largeur"));
    LabelHeight->SetCaption(CommonText(163, u"Hauteur"));
    LabelColor->SetCaption(GetMessageText("CommonDisplay", "003", u"Couleur"));
    LabelUserText->SetCaption(
        GetMessageText("DialogSkicrossParameters", "LabelColorToText", u"Texte") + colon);
    GBDisplayModule->SetCaption(GetMessageText("CommonDisplay", "004", u"Module d'affichage"));
    BtnNew->SetCaption(CommonText(6, u"Nouveau"));
    BtnModify->SetCaption(CommonText(7, u"Modifier"));
    BtnDelete->SetCaption(CommonText(11, u"Supprimer"));
    BtnCopy->SetCaption(CommonText(15, u"Copier"));
    BtnPaste->SetCaption(CommonText(16, u"Coller"));
    BtnMove->SetCaption(GetMessageText("CommonDisplay", "007", u"Déplacer"));

    // Captions added to the dialog outside this list are set here, in the same pass.
    TranslateExtraCaptions();

    // The one Ok button takes the language's text; it stays the default
    // button and Esc still closes with Ok.
    if (DefaultBtnOk)
        DefaultBtnOk->SetCaption(CommonText(1, u"Ok"));
}

// ---------------------------------------------------------------- settings

void TDialogMainFormParameters::EditXChange(TObject*) { Main().SetLeft(EditX->GetValue()); }

// The place and size edits move and resize the main window on every change, as the value is typed.
void TDialogMainFormParameters::EditYChange(TObject*) { Main().SetTop(EditY->GetValue()); }

void TDialogMainFormParameters::EditWidthChange(TObject*) {
    Main().SetClientWidth(EditWidth->GetValue());
}

void TDialogMainFormParameters::EditHeightChange(TObject*) {
    Main().SetClientHeight(EditHeight->GetValue());
}

void TDialogMainFormParameters::EditColorChange(TObject*) {
    Main().SetColor(EditColor->EditColor());
}

// A border changes the client size: the size in the edits is set again.
void TDialogMainFormParameters::CBBorderClick(TObject*) {
    TMainForm& main = Main();
    main.SetBorderStyle(CBBorder->Checked() ? bsSingle : bsNone);
    main.SetClientWidth(EditWidth->GetValue());
    main.SetClientHeight(EditHeight->GetValue());
}

void TDialogMainFormParameters::EditTextUserChange(TObject*) {
    Main().UserText = EditTextUser->Text();
}

void TDialogMainFormParameters::EditLogoUserChange(int logo) {
    // logo is 1-based: slot logo - 1 of the main window's logos takes the edit's text.
    Main().UserLogo[logo - 1] = EditLogoUser[logo - 1]->Text();
}

void TDialogMainFormParameters::BtnLogoClick(int logo) {
    TQXDialogOpenSave* files = GetOpenSaveDialog();
    // Only the edit is set here; its OnChange then copies the name into the main window.
    if (files->Open(u"*.bmp|*.bmp"))
        EditLogoUser[logo - 1]->SetText(files->GetFileName());
}

void TDialogMainFormParameters::BtnDeleteLogoClick(int logo) {
    // Clearing the edit clears the logo through the edit's OnChange.
    EditLogoUser[logo - 1]->SetText(WideString());
}

void TDialogMainFormParameters::EditTimeLogoChange(TObject*) {
    Main().UserLogoDuration = EditTimeLogo->GetValue();
}

void TDialogMainFormParameters::CBScrollbarClick(TObject*) {
    // Speaker mode goes to the mediator, and the paging edits stay disabled while it is on.
    const bool speaker = CBScrollbar->Checked();
    GetDisplayMediator()->SetSpeakerMode(speaker);
    for (TControl* paging : std::initializer_list<TControl*>{
             EditRankingNbrPage, EditRankingTimePage1, EditRankingTimePageX})
        paging->SetEnabled(!speaker);
}

void TDialogMainFormParameters::EditRankingChange(TObject*) {
    GetDisplayMediator()->SetPaging(EditRankingNbrPage->GetValue(),
                                    EditRankingTimePage1->GetValue(),
                                    EditRankingTimePageX->GetValue());
}

// ---------------------------------------------------------------- folder and host

void TDialogMainFormParameters::EditDirectoryChange(TObject*) {
    // Both texts go over on a change of either, then the lights are checked again.
    GetDisplayMediator()->SetEventDirectoryAndServer(EditDirectory->Text(), EditServer->Text());
    UpdateIndicatorLights();
}

void TDialogMainFormParameters::BtnDirectoryClick(TObject*) {
    const WideString chosen = SelectFolder(EditDirectory->Text());
    // An unchanged folder leaves both folder and host alone.
    if (chosen == EditDirectory->Text())
        return;
    // Setting the folder fires EditDirectoryChange with the old host; setting the host below fires
    // it again with both new values.
    EditDirectory->SetText(chosen);
    WideString host = NetworkHostOfPath(chosen);
    // A path with no network host falls back to localhost.
    if (host.empty())
        host = u"localhost";
    EditServer->SetText(host);
}

void TDialogMainFormParameters::BtnServerClick(TObject*) {
    WideString host;
    // The host changes only when the prompt is confirmed.
    if (InputText(host, LabelServer->Caption(), EditServer->Text(), 0, 0))
        EditServer->SetText(host);
}

void TDialogMainFormParameters::UpdateIndicatorLights() {
    // The folder light looks for Online.qxdb directly in the folder; the socket light asks the
    // mediator about the live connection.
    const WideString database = WithTrailingBackslash(EditDirectory->Text()) + kOnlineDatabase;
    LblInfoDirectory->SetLightColor(FileExistsWide(database) ? clLime : clRed);
    LblInfoSocket->SetLightColor(GetDisplayMediator()->IsLiveConnected() ? clLime : clRed);
}

void TDialogMainFormParameters::TimerTimer(TObject*) { UpdateIndicatorLights(); }

// ---------------------------------------------------------------- model files

void TDialogMainFormParameters::BtnLoadClick(TObject*) {
    TQXDialogOpenSave* files = GetOpenSaveDialog();
    if (files->Open(u"*.dis|*.dis"))
        LoadModelFile(files->GetFileName());
}

void TDialogMainFormParameters::LoadModelFile(const WideString& fileName) {
    // A file that is not there is passed over without a message.
    if (!FileExistsWide(fileName))
        return;
    TMainForm& main = Main();
    // A file that reads as no model is kept aside and leaves the current
    // model, name included.
    if (main.LoadModel(fileName, LabelModelEdit->Visible()))
        main.SetModelName(UpperCaseWide(FileNameOf(fileName, false)));
    // The edits and the grid are refreshed whether or not the load took, so they show the model
    // actually in place.
    ShowModelValues();
    RefreshModuleList();
}

// The overwrite question is about the final name, ".dis" included.
void TDialogMainFormParameters::BtnSaveClick(TObject*) {
    TQXDialogOpenSave* files = GetOpenSaveDialog();
    if (!files->SaveFile(u"*.dis|*.dis", true, u"dis"))
        return;
    WideString fileName = files->GetFileName();
    // The extension test is exact against "dis"; any other gets ".dis" added, so "model.txt"
    // becomes "model.txt.dis".
    if (FileExtensionOf(fileName) != u"dis")
        fileName += u".dis";
    Main().SaveModel(fileName);
    ShowModelValues();
}

void TDialogMainFormParameters::FormCloseQuery(TObject*, bool& canClose) {
    // Each close saves the model in the current directory under TMainForm::CurrentModelName, and
    // the close is never blocked.
    Main().SaveModel(CurrentDirectory() + AsciiToWide(TMainForm::CurrentModelName));
    canClose = true;
}

// ---------------------------------------------------------------- language

void TDialogMainFormParameters::ChangeLanguage() {
    TMainForm& main = Main();
    const int language = CBLangage->GetValue();
    // The main window's language changes only when the choice differs from it.
    if (language != main.GetLanguage())
        main.SetLanguage(language);
    if (language == kUserLanguage) {
        // The editor is built once and kept in Translation; later choices of the user language
        // only show it again.
        if (!Translation.get()) {
            try {
                // The callback goes through the global MainForm rather than this dialog, and does
                // nothing when no parameters dialog is registered.
                auto* editor = new TQXDialogMessagesTranslation(nullptr, [] {
                    if (MainForm && MainForm->GetParametersDialog())
                        MainForm->GetParametersDialog()->TranslateCaptions();
                });
                Translation = SmartPtr<TForm>(editor);
                editor->SetCaption(main.EditLanguageCaption());
                editor->SetFormStyle(fsStayOnTop);
            } catch (const std::exception&) {
                MsgError(GetMessageText("CommonDisplay", "TranslationUnavailable",
                                        u"Les textes de référence ne peuvent pas être lus."));
            }
        }
        if (Translation.get())
            Translation->Show();
    }
    // The captions follow the new language in every case, the user language included.
    TranslateCaptions();
}

void TDialogMainFormParameters::ActionF5Execute(TObject*) { GetDisplayMediator()->HandleKey(kF5); }

// ---------------------------------------------------------------- module list

void TDialogMainFormParameters::RefreshModuleList() {
    // One header row plus one row per module, never below the design rows: 120 modules give 121
    // rows.
    Grid->SetRowCount(std::max(kDesignRows, Modules().Count() + 1));
    Grid->Invalidate();
}

void TDialogMainFormParameters::GridGetCellTitle(TObject*, int col, int, WideString& text,
                                                 TQXGridColType&) {
    if (col == 2)
        text = u"Type";
    else if (col == 3)
        text = u"Description";
}

void TDialogMainFormParameters::GridGetCell(TObject*, int col, int row, WideString& text,
                                            TQXGridColType& type) {
    // When Get gives no module for the row, the cell keeps the text it was handed.
    TDisplayModule* module = Modules().Get(row);
    if (!module)
        return;
    switch (col) {
    case 1:
        // The first column shows the row number, which is also the module's 1-based place in the
        // list.
        text = DecimalWide(row);
        type = gctCenter;
        break;
    case 2:
        text = module->GetKindName();
        type = gctCenter;
        break;
    case 3:
        text = module->GetDescription();
        type = gctLeft;
        // The description column draws one point smaller than the grid's font.
        Grid->Canvas()->Font.SetSize(Grid->Font()->Size() - 1);
        break;
    default:
        break;
    }
}

void TDialogMainFormParameters::SelectedModules(int& first, int& last) const {
    const TGridRect selection = Grid->Selection();
    // The selection in module numbers, cut to 1..Count; with no module last is 0, so every loop
    // over first..last is empty.
    first = std::max(Grid->FromAbsRow(selection.Top), 1);
    last = std::min(Grid->FromAbsRow(selection.Bottom), Modules().Count());
}

TPoint TDialogMainFormParameters::PromptPoint(TControl* button) const {
    // Prompts open at the button's lower-left corner, in screen coordinates.
    return button->ClientToScreen(TPoint{0, button->Height()});
}

void TDialogMainFormParameters::ReattachModules() {
    TQXList2<TDisplayModule*>& modules = Modules();
    // Every module is detached before any is reattached, so they all reattach in the list's
    // present order.
    for (int i = 1; i <= modules.Count(); ++i)
        modules.Get(i)->AttachTo(nullptr);
    for (int i = 1; i <= modules.Count(); ++i)
        modules.Get(i)->AttachTo(&Main());
}

void TDialogMainFormParameters::BtnNewClick(TObject*) {
    std::map<int, WideString> kinds;
    BuildModuleKindNames(kinds);
    const TPoint at = PromptPoint(BtnNew);
    int kind = 0;
    if (!InputChoice(kind, u"Type : ", 0, kinds, at.x, at.y))
        return;
    if (TDisplayModule* module = CreateDisplayModule(kind)) {
        module->AttachTo(&Main());
        module->ShowModule();
        Modules().Add(module);
    }
    RefreshModuleList();
}

void TDialogMainFormParameters::BtnModifyClick(TObject*) {
    const int row = Grid->FromAbsRow(Grid->Row());
    if (row >= 1 && row <= Modules().Count())
        Modules().Get(row)->EditParameters();
    RefreshModuleList();
}

void TDialogMainFormParameters::GridDblClickCell(TObject* sender, int, int) {
    BtnModifyClick(sender);
}

void TDialogMainFormParameters::BtnDeleteClick(TObject*) {
    int first = 0, last = 0;
    SelectedModules(first, last);
    // An empty selection asks about 0 modules and then deletes nothing.
    const int count = std::max(last - first + 1, 0);
    if (!MsgQuestion(u"Delete ? -" + DecimalWide(count)))
        return;
    TQXList2<TDisplayModule*>& modules = Modules();
    // Deletes from the last down so the lower indices stay valid; each module is freed before its
    // entry is removed.
    for (int i = last; i >= first; --i) {
        delete modules.Get(i);
        modules.Delete(i);
    }
    RefreshModuleList();
}

void TDialogMainFormParameters::BtnUpClick(TObject*) {
    const TGridRect selection = Grid->Selection();
    const int first = Grid->FromAbsRow(selection.Top);
    const int last = Grid->FromAbsRow(selection.Bottom);
    // Nothing moves when the selection already starts at the first module.
    if (first <= 1)
        return;
    TQXList2<TDisplayModule*>& modules = Modules();
    // Swaps from the top down, carrying the module above the block to its bottom: rows 3..5 with 2
    // above end as 3, 4, 5, 2.
    for (int i = first; i <= std::min(last, modules.Count()); ++i)
        modules.Exchange(i, i - 1);
    ReattachModules();
    // The selection moves one absolute row up, so it stays on the moved block.
    Grid->SetSelection({selection.Left, selection.Top - 1, selection.Right, selection.Bottom - 1});
    RefreshModuleList();
}

void TDialogMainFormParameters::BtnDownClick(TObject*) {
    const TGridRect selection = Grid->Selection();
    const int first = Grid->FromAbsRow(selection.Top);
    const int last = Grid->FromAbsRow(selection.Bottom);
    TQXList2<TDisplayModule*>& modules = Modules();
    // Nothing moves when the block already ends at the last module.
    if (last >= modules.Count())
        return;
    // Swaps from the bottom up, carrying the module below the block to its top; the selection then
    // follows it down one row.
    for (int i = last; i >= std::max(first, 1); --i)
        modules.Exchange(i, i + 1);
    ReattachModules();
    Grid->SetSelection({selection.Left, selection.Top + 1, selection.Right, selection.Bottom + 1});
    RefreshModuleList();
}

// Only the sections written now change: older "Copy" sections stay, and a
// paste reads as many as COPY_COUNT says.
void TDialogMainFormParameters::BtnCopyClick(TObject*) {
    int first = 0, last = 0;
    SelectedModules(first, last);
    // The copy file sits in the current directory; BeginUpdate and EndUpdate bracket all the
    // writes.
    TQXIniFile ini(CurrentDirectory() + AsciiToWide(CopyFileName));
    ini.BeginUpdate();
    TQXDbIniSection parameters(ini, u"Parameters");
    // COPY_COUNT is the selection's size, 0 for none.
    parameters.WriteInteger("COPY_COUNT", std::max(last - first + 1, 0));
    // Sections are numbered from 1 in list order; each holds the module's kind, then the module's
    // own settings.
    for (int i = first, k = 1; i <= last; ++i, ++k) {
        TDisplayModule* module = Modules().Get(i);
        TQXDbIniSection section(ini, CopySection(k));
        section.WriteInteger("COPY_MODULE_TYPE", GetModuleKind(module));
        module->WriteSection(section);
    }
    ini.EndUpdate();
}

// The count comes from an editable file: it is bounded by the sections
// present, so a huge number ends at once.
void TDialogMainFormParameters::BtnPasteClick(TObject*) {
    TQXIniFile ini(CurrentDirectory() + AsciiToWide(CopyFileName));
    TQXDbIniSection parameters(ini, u"Parameters");
    const int count = parameters.ReadIntegerRetry("COPY_COUNT", 0);
    const std::set<int> present = CopySectionsPresent(ini);
    // Example: COPY_COUNT 3 with sections Copy1, Copy3 and Copy9 pastes 1 and 3; the set is
    // ascending, so the loop stops at 9.
    for (int k : present) {
        if (k > count)
            break;
        TQXDbIniSection section(ini, CopySection(k));
        TDisplayModule* module =
            CreateDisplayModule(section.ReadIntegerRetry("COPY_MODULE_TYPE", 0));
        // A kind CreateDisplayModule does not make is passed over, and the next section is read.
        if (!module)
            continue;
        // Attached, read, shown, then added to the list, the same order a new module goes through.
        module->AttachTo(&Main());
        module->ReadSection(section);
        module->ShowModule();
        Modules().Add(module);
    }
    RefreshModuleList();
}

void TDialogMainFormParameters::BtnMoveClick(TObject*) {
    const TPoint at = PromptPoint(BtnMove);
    int dx = 0, dy = 0;
    // Cancelling either prompt cancels the move.
    if (!InputNumberDefaultRange(dx, u"DX :", 0, at.x, at.y) ||
        !InputNumberDefaultRange(dy, u"DY :", 0, at.x, at.y))
        return;
    if (dx == 0 && dy == 0)
        return;
    int first = 0, last = 0;
    SelectedModules(first, last);
    for (int i = first; i <= last; ++i)
        Modules().Get(i)->MoveBy(dx, dy);
}

void TDialogMainFormParameters::BtnResizeClick(TObject*) {
    const int oldWidth = EditWidth->GetValue();
    const int oldHeight = EditHeight->GetValue();
    // Returns when either current size is 0.
    if (oldWidth == 0 || oldHeight == 0)
        return;
    const TPoint at = PromptPoint(BtnResize);
    int newWidth = 0, newHeight = 0;
    // Both prompts start from the current size and offer 128 up to 3840 by 2160.
    if (!InputNumber(newWidth, CommonText(162, u"Largeur") + u" :", oldWidth, 0, kRescaleMinSize,
                     kRescaleMaxWidth, at.x, at.y) ||
        !InputNumber(newHeight, CommonText(163, u"Hauteur") + u" :", oldHeight, 0, kRescaleMinSize,
                     kRescaleMaxHeight, at.x, at.y))
        return;
    if (newWidth == oldWidth && newHeight == oldHeight)
        return;
    TMainForm& main = Main();
    // Modules are rescaled from the old size to the new first; setting the edits then fires their
    // OnChange, which resizes the main window.
    main.RescaleModules(oldWidth, newWidth, oldHeight, newHeight);
    EditWidth->SetValue(newWidth);
    EditHeight->SetValue(newHeight);
    // A trailing * marks the model as changed and is added once: "SLALOM" becomes "SLALOM*".
    if (main.GetModelName().find(u'*') == WideString::npos)
        main.SetModelName(main.GetModelName() + u"*");
    LabelModelName->SetCaption(main.GetModelName());
}

void TDialogMainFormParameters::ChangeSelectedFontSize(int delta) {
    int first = 0, last = 0;
    SelectedModules(first, last);
    // Each selected module changes its font size by delta.
    for (int i = first; i <= last; ++i)
        Modules().Get(i)->ChangeFontSize(delta);
}

void TDialogMainFormParameters::ChangeGridFontSize(int delta) {
    TQXList2<TDisplayModule*>& modules = Modules();
    // Applies to every module of the grid kind, whether selected or not.
    for (int i = 1; i <= modules.Count(); ++i)
        if (GetModuleKind(modules.Get(i)) == dmkGrid)
            modules.Get(i)->ChangeFontSize(delta);
}

void TDialogMainFormParameters::BtnFontAdd1Click(TObject*) { ChangeSelectedFontSize(+1); }
void TDialogMainFormParameters::BtnFontSub1Click(TObject*) { ChangeSelectedFontSize(-1); }
void TDialogMainFormParameters::BtnFontSizeUpClick(TObject*) { ChangeGridFontSize(+1); }
void TDialogMainFormParameters::BtnFontSizeDownClick(TObject*) { ChangeGridFontSize(-1); }

int TDialogMainFormParameters::InsertGroupRoom(int height) {
    // Returns where GBDisplay stood, the free top for a new group; GBDisplay and GBRanking move
    // down by height + 6, so a 50-pixel group moves them 56 pixels.
    const int top = GBDisplay->Top();
    const int room = height + 6;
    for (TControl* below : std::initializer_list<TControl*>{GBDisplay, GBRanking})
        below->SetTop(below->Top() + room);
    // The Ok button is anchored to the bottom: it follows.
    SetClientHeight(ClientHeight() + room);
    return top;
}
