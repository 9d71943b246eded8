/*
 * Builds the main window, its actions and its timer, reads "user.ini" into the window and the
 * display mediator, loads the start model and then opens the setup dialog. Settings flow in once
 * at construction and back out in one save at destruction, while the mediator still exists. The
 * language table maps a number to a translation file. SetLanguage reopens the message file and
 * retranslates the action list. BuildLanguageList briefly switches to another message file and
 * then restores the current one.
 */
#include "app/mainform.h"

#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxtranslateactions.h"
#include "Common/Qxlib/utils/qxlibsingletons.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "display/displaymediator.h"
#include "platform/core/files.h"

#include <string>

using platform::TObject;

// Set first in the constructor, and cleared by the destructor only while it still points to that
// window.
TMainForm* MainForm = nullptr;

// The number read from LANGUAGE is looked up here; a number the table lacks finds nothing, and
// SetLanguage then keeps the previous file.
const TLanguageInfo kLanguages[] = {
    {0, u"fr.qxlg", "ActionFrench", u"Français"},
    {1, u"en.qxlg", "ActionEnglish", u"English"},
    {20, u"de.qxlg", "ActionDeutsch", u"Deutsch"},
    {21, u"at.qxlg", "ActionAustria", u"Deutsch (Österreich)"},
    {25, u"nl.qxlg", "ActionDutch", u"Nederlands"},
    {30, u"it.qxlg", "ActionItaliano", u"Italiano"},
    {40, u"esp.qxlg", "ActionSpanish", u"Español"},
    {50, u"cat.qxlg", "ActionCatalan", u"Català"},
    {55, u"pt.qxlg", "ActionPortuguese", u"Português"},
    {60, u"ru.qxlg", "ActionRussian", u"Russian"},
    {70, u"pol.qxlg", "ActionPolish", u"Polski"},
    {80, u"si.qxlg", "ActionSlovenia", u"Slovenski"},
    {90, u"cze.qxlg", "ActionCzeck", u"Ceský"},
    {110, u"cn.qxlg", "ActionChinese", u"Chinese"},
    {120, u"nor.qxlg", "ActionNorwegian", u"Norske"},
    {999, u"user.qxlg", nullptr, nullptr},
};
// The count comes from the array's size, so adding a row needs no other change.
const int kLanguageCount = static_cast<int>(sizeof kLanguages / sizeof kLanguages[0]);

// Linear search; the first entry with the number wins, and the answer is null when none has it.
const TLanguageInfo* FindLanguage(int number) {
    for (const auto& language : kLanguages)
        if (language.Number == number)
            return &language;
    return nullptr;
}

namespace {

constexpr const char16_t* kSection = u"Parameters";
constexpr const char16_t* kReferenceLanguageFile = u"fr.qxlg";
constexpr int kUserSettingsVersion = 5;

// A name that data or the operator gives, found whatever its letter case; the
// path as written when nothing matches.
WideString FindIgnoringCase(const WideString& path) {
    const WideString found = platform::FindPathIgnoringCase(path);
    return found.empty() ? path : found;
}

} // namespace

TMainForm::TMainForm(platform::TComponent* owner) : TDisplayForm(owner) {
    MainForm = this;
    // Captured before anything else, so the settings file, the model files and the default models
    // are all looked up in the start folder.
    startDirectory_ = CurrentDirectory();

    // The form as designed.
    SetBorderStyle(platform::bsSingle);
    SetBorderIcons(platform::biSystemMenu | platform::biMinimize);
    SetColor(clBtnFace);
    SetCaption(u"MainForm");
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    QXActionList1 = new TQXActionList(this);
    QXActionList1->SetName("QXActionList1");
    ActionQuit = MakeAction("ActionQuit", &TMainForm::ActionQuitExecute, 0);
    ActionParameters = MakeAction("ActionParameters", &TMainForm::ActionParametersExecute, 0);
    ActionPgnUp = MakeAction("ActionPgnUp", &TMainForm::ActionPgnUpExecute, 0);
    ActionPgnDown = MakeAction("ActionPgnDown", &TMainForm::ActionPgnDownExecute, 0);
    // F3 and F5 get their shortcuts here; the other actions start at 0 and get theirs once the
    // settings file exists.
    ActionF3 = MakeAction("ActionF3", &TMainForm::ActionF3Execute, platform::VK_F1 + 2);
    ActionF5 = MakeAction("ActionF5", &TMainForm::ActionF5Execute, platform::VK_F1 + 4);
    ActionTab = MakeAction("ActionTab", &TMainForm::ActionTabExecute, 0);
    ActionEditLanguage = MakeAction("ActionEditLanguage", &TMainForm::ActionEditLanguageExecute,
                                    platform::scCtrl | platform::scAlt | 'M');
    ActionEditLanguage->SetCaption(u"Éditer un fichier langage");
    // Created disabled: no tick runs while the settings and the model are still being read.
    TimerControl = new platform::TTimer(this);
    TimerControl->SetName("Timer");
    TimerControl->SetEnabled(false);
    TimerControl->SetInterval(100);
    TimerControl->SetOnTimer([this](TObject* sender) { TimerTimer(sender); });

    // Start-up.
    TDisplayMediator* mediator = GetDisplayMediator();
    platform::Application()->SetTitle(mediator->GetProgramName());
    SetCaption(mediator->GetProgramName());
    SetDoubleBuffered(true);
    // The start folder is joined directly to the file name, so it must end with its separator.
    IniFile = SmartPtr<TQXIniFile>(
        new TQXIniFile(startDirectory_ + platform::AsciiToWide(UserSettingsName)));

    ActionQuit->SetShortCut(platform::VK_ESCAPE);
    ActionParameters->SetShortCut(platform::VK_F1);
    ActionPgnUp->SetShortCut(platform::VK_PRIOR);
    ActionPgnDown->SetShortCut(platform::VK_NEXT);
    ActionTab->SetShortCut(platform::VK_TAB);

    // Set before SetLanguage, so that a number the table lacks still opens the reference file:
    // SetLanguage(7) finds no entry and keeps "fr.qxlg".
    LanguageFileName = kReferenceLanguageFile;
    // A missing or non-numeric LANGUAGE gives 0, the reference language.
    SetLanguage(StrToIntDef(ReadUserString("LANGUAGE", u"0"), 0));
    ReadUserSettings();
    LoadStartModel();

    // The first tick can come only after the model is loaded; the setup dialog then runs modally
    // on top.
    TimerControl->SetEnabled(true);
    mediator->ShowParametersDialog();
}

TMainForm::~TMainForm() {
    TimerControl->SetEnabled(false);
    // Written before the mediator is deleted, since the folder, server, paging and speaker mode
    // are read from it.
    WriteUserSettings();
    ClearModules();
    DeleteDisplayMediator();
    ReleaseLibrarySingletons();
    // After this release, a later WriteUserSettings finds no file and returns at once.
    IniFile = SmartPtr<TQXIniFile>();
    if (MainForm == this)
        MainForm = nullptr;
}

platform::TAction* TMainForm::MakeAction(const char* name,
                                         void (TMainForm::*handler)(platform::TObject*),
                                         platform::TShortCut shortCut) {
    auto* action = new platform::TAction(this);
    action->SetName(name);
    // The name doubles as the action's first caption.
    action->SetCaption(platform::AsciiToWide(name));
    action->SetShortCut(shortCut);
    action->SetActionList(QXActionList1);
    // Captures the member pointer together with this, so each action calls its own handler on this
    // window.
    action->OnExecute = [this, handler](TObject* sender) { (this->*handler)(sender); };
    return action;
}

WideString TMainForm::ReadUserString(const char* key, const WideString& defaultValue) {
    return IniFile->ReadString(kSection, platform::AsciiToWide(key), defaultValue);
}

void TMainForm::ReadUserSettings() {
    // Missing keys read as empty: LEFT and TOP then give 0.
    ModelName = ReadUserString("MODEL_NAME");
    SetLeft(StrToIntDef(ReadUserString("LEFT"), 0));
    SetTop(StrToIntDef(ReadUserString("TOP"), 0));
    UserText = ReadUserString("USER_TEXT");
    UserLogo[0] = ReadUserString("USER_LOGO1");
    UserLogo[1] = ReadUserString("USER_LOGO2");
    UserLogo[2] = ReadUserString("USER_LOGO3");
    UserLogoDuration = StrToIntDef(ReadUserString("USER_LOGO_DURATION"), 0);
    // Only "0" or a missing key gives no border; any other text gives a single border.
    SetBorderStyle(ReadUserString("BORDER", u"0") == u"0" ? platform::bsNone : platform::bsSingle);

    TDisplayMediator* mediator = GetDisplayMediator();
    // A file without ADJUST_ONLINE_DIRECTORY stored the parent folder, so "Events" is appended
    // once, e.g. "C:\Race" becomes "C:\Race\Events"; WriteUserSettings always stores the flag, so
    // the next start takes the folder as stored.
    WideString folder = ReadUserString("ONLINE_DIRECTORY");
    if (ReadUserString("ADJUST_ONLINE_DIRECTORY").empty() && !folder.empty())
        folder = WithTrailingBackslash(folder) + u"Events";
    mediator->SetEventDirectoryAndServer(folder, ReadUserString("SERVER"));

    const int maxPage = StrToIntDef(ReadUserString("RANKING_MAX_PAGE", u"0"), 0);
    int firstPage = StrToIntDef(ReadUserString("RANKING_PAGE1_DURATION", u"0"), 0);
    int otherPages = StrToIntDef(ReadUserString("RANKING_PAGE_DURATION", u"0"), 0);
    // A stored 0 for either duration means its default; the page count 0 is passed as is.
    mediator->SetPaging(maxPage, firstPage == 0 ? kFirstPageDefaultMs : firstPage,
                        otherPages == 0 ? kOtherPagesDefaultMs : otherPages);
    // Only the text "1" turns speaker mode on.
    mediator->SetSpeakerMode(ReadUserString("MODE_SPEAKER", u"0") == u"1");
}

// An old or lost settings file: the model of an older version is kept as a
// backup rather than deleted, and the default models take its place.
void TMainForm::LoadStartModel() {
    const WideString current =
        FindIgnoringCase(startDirectory_ + platform::AsciiToWide(CurrentModelName));
    // A missing VERSION reads as 0, so any file older than version 5, or no file at all, triggers
    // this once: the new version is written at once.
    if (StrToIntDef(ReadUserString("VERSION", u"0"), 0) < kUserSettingsVersion) {
        IniFile->WriteString(kSection, u"VERSION", DecimalWide(kUserSettingsVersion));
        // After the rename nothing exists under the current name, so the load below is skipped and
        // the default models are tried if no module is loaded.
        if (platform::FileExists(current))
            platform::RenameFile(current, FreeNameBeside(current, u".bak"));
    }

    // A model that exists but cannot be loaded is kept aside: the next save of
    // the current model would otherwise replace it. (A file that is no model
    // at all the load has kept aside already.)
    if (platform::FileExists(current) && !LoadModel(current, false) &&
        platform::FileExists(current))
        KeepModelAside(current);
    // Any module loaded ends the start; an empty list, from a failed load or no file, falls
    // through to the defaults.
    if (ModuleList.Count() > 0)
        return;
    const struct {
        const char16_t* file;
        const char16_t* model;
    } defaults[] = {{u"default_800_600.dis", u"DEFAULT_800_600"},
                    {u"default1_800_600.dis", u"DEFAULT1_800_600"}};
    // The first default file found wins, in this order, and the model takes its name from this
    // table; when neither exists the window starts with no module.
    for (const auto& fallback : defaults) {
        const WideString path = platform::FindPathIgnoringCase(startDirectory_ + fallback.file);
        if (!path.empty()) {
            LoadModel(path, false);
            ModelName = fallback.model;
            return;
        }
    }
}

// Written in one update: the file is saved once, whole.
void TMainForm::WriteUserSettings() {
    // Guards the destructor's call once the settings file is released or was never made.
    if (!IniFile.get())
        return;
    TDisplayMediator* mediator = GetDisplayMediator();
    int maxPage = 0, firstPage = 0, otherPages = 0;
    // The paging values are fetched before the update begins.
    mediator->GetPaging(maxPage, firstPage, otherPages);
    const auto write = [this](const char16_t* key, const WideString& value) {
        IniFile->WriteString(kSection, key, value);
    };
    IniFile->BeginUpdate();
    write(u"LANGUAGE", DecimalWide(Language));
    write(u"MODEL_NAME", ModelName);
    write(u"LEFT", DecimalWide(Left()));
    write(u"TOP", DecimalWide(Top()));
    write(u"USER_TEXT", UserText);
    write(u"USER_LOGO1", UserLogo[0]);
    write(u"USER_LOGO2", UserLogo[1]);
    write(u"USER_LOGO3", UserLogo[2]);
    write(u"USER_LOGO_DURATION", DecimalWide(UserLogoDuration));
    write(u"BORDER", BorderStyle() == platform::bsNone ? u"0" : u"1");
    // Marks the folder as already full, so the next read does not append "Events" again.
    write(u"ADJUST_ONLINE_DIRECTORY", u"1");
    write(u"ONLINE_DIRECTORY", mediator->GetEventDirectory());
    write(u"SERVER", mediator->GetServerHost());
    write(u"RANKING_MAX_PAGE", DecimalWide(maxPage));
    write(u"RANKING_PAGE1_DURATION", DecimalWide(firstPage));
    write(u"RANKING_PAGE_DURATION", DecimalWide(otherPages));
    write(u"MODE_SPEAKER", mediator->IsSpeakerMode() ? u"1" : u"0");
    IniFile->EndUpdate();
}

void TMainForm::SetLanguage(int language) {
    WideString suffix = u":";
    Language = language;
    // Language 0 goes back to the reference file and uses " :" as the label suffix; every other
    // language uses ":".
    if (language == 0) {
        LanguageFileName = kReferenceLanguageFile;
        suffix = u" :";
    } else if (const TLanguageInfo* info = FindLanguage(language)) {
        LanguageFileName = info->File;
    }
    TQXMessage* messages = TQXMessage::Instance();
    // Both files are searched for in the start folder or above it; the reference file is set again
    // on every change.
    messages->OpenLanguageFile(FindFileUpwards(LanguageFileName, 1), false, suffix);
    messages->SetReferenceFileName(FindFileUpwards(kReferenceLanguageFile, 1));
    // The action captions follow the new language at once.
    TranslateActionList("MainForm", QXActionList1);
}

void TMainForm::BuildLanguageList(std::map<int, WideString>& names) {
    const WideString suffix = GetLabelSuffix();
    TQXMessage* messages = TQXMessage::Instance();
    // The language names come from their own message file; the current language file and its
    // suffix are reopened after the loop.
    messages->OpenLanguageFile(FindFileUpwards(u"HardCodedMessages.qxlg", 2), false, u" :");
    for (const auto& language : kLanguages) {
        // Only the user translation lacks a name key; it is always listed, under the editing
        // action's caption.
        if (!language.NameKey) {
            names[language.Number] = EditLanguageCaption();
            continue;
        }
        // French (0) is listed even when its file is missing; any other language needs its file.
        if (language.Number != 0 && !platform::FileExists(FindFileUpwards(language.File, 1)))
            continue;
        names[language.Number] = GetMessageText("LanguageNames", language.NameKey, language.Name);
    }
    messages->OpenLanguageFile(FindFileUpwards(LanguageFileName, 1), false, suffix);
}

void TMainForm::SetParametersDialog(TDialogMainFormParameters* dialog) {
    if (dialog)
        ParametersDialog = dialog;
}

void TMainForm::ForgetParametersDialog(TDialogMainFormParameters* dialog) {
    if (ParametersDialog == dialog)
        ParametersDialog = nullptr;
}

WideString TMainForm::EditLanguageCaption() const { return ActionEditLanguage->Caption(); }

void TMainForm::FormCloseQuery(TObject* sender, bool& canClose) {
    (void)sender;
    // The window never refuses to close here.
    canClose = true;
}

void TMainForm::ActionQuitExecute(TObject* sender) {
    (void)sender;
    Close();
}

void TMainForm::ActionParametersExecute(TObject* sender) {
    (void)sender;
    GetDisplayMediator()->ShowParametersDialog();
}

void TMainForm::ActionPgnUpExecute(TObject* sender) {
    (void)sender;
    GetDisplayMediator()->HandleKey(platform::VK_PRIOR);
}

void TMainForm::ActionPgnDownExecute(TObject* sender) {
    (void)sender;
    GetDisplayMediator()->HandleKey(platform::VK_NEXT);
}

void TMainForm::ActionF3Execute(TObject* sender) {
    (void)sender;
    GetDisplayMediator()->HandleKey(platform::VK_F1 + 2);
}

void TMainForm::ActionF5Execute(TObject* sender) {
    (void)sender;
    GetDisplayMediator()->HandleKey(platform::VK_F1 + 4);
}

void TMainForm::ActionTabExecute(TObject* sender) {
    (void)sender;
    GetDisplayMediator()->HandleKey(platform::VK_TAB);
}

void TMainForm::ActionEditLanguageExecute(TObject* sender) { (void)sender; }

void TMainForm::TimerTimer(TObject* sender) {
    (void)sender;
    // A tick that pumps events can reach this handler again; the flag makes the nested call return
    // at once.
    if (TimerBusy)
        return;
    TimerBusy = true;
    try {
        GetDisplayMediator()->Tick();
        // The module list is indexed from 1 to Count here, and a null entry is skipped.
        for (int i = 1; i <= ModuleList.Count(); ++i)
            if (TDisplayModule* module = ModuleList.Get(i))
                module->RefreshContent();
    } catch (...) {
        // A failed pass shows nothing: the next tick tries again.
    }
    // Cleared outside the try, so an exception never leaves the loop locked.
    TimerBusy = false;
}
