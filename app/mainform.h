#pragma once
// The program's one top-level window: the display surface filled by the
// modules of the current model. It reads the operator's settings from
// "user.ini" of the start folder, chooses the language, binds the operator's
// keys, and runs the 100 ms loop that lets the mediator read the database and
// the live feed and then asks every module to refresh itself.
//
// The loop is guarded against re-entry (a box shown during a tick pumps
// events); an exception ends that pass quietly and the next tick starts
// again with the first module. At shutdown the settings are written back in
// one save of "user.ini", the modules and the mediator are deleted and the
// library's singletons released.

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/controls/qxactionlist.h"
#include "display/displayform.h"
#include "platform/gui/actnlist.h"
#include "platform/gui/extctrls.h"

#include <map>

class TQXIniFile;
class TDialogMainFormParameters;

class TMainForm : public TDisplayForm {
public:
    explicit TMainForm(platform::TComponent* owner);
    ~TMainForm() override;

    int GetLanguage() const { return Language; }
    void SetLanguage(int language);
    // Number to name of every language the operator can choose: French always,
    // the others when their file is in the start folder or its parent, and
    // the user translation (999) under the caption of the language-editing
    // action, since choosing it opens the translation editor.
    void BuildLanguageList(std::map<int, WideString>& names);
    // The caption of the language-editing action, in the current language.
    WideString EditLanguageCaption() const;

    const WideString& GetModelName() const { return ModelName; }
    void SetModelName(const WideString& name) { ModelName = name; }
    // A null dialog is ignored; the remembered one stays.
    void SetParametersDialog(TDialogMainFormParameters* dialog);
    TDialogMainFormParameters* GetParametersDialog() const { return ParametersDialog; }
    // A dialog that goes away forgets itself here, so that the window never
    // holds a dangling one.
    void ForgetParametersDialog(TDialogMainFormParameters* dialog);

    // The handlers of the actions and of the timer.
    void FormCloseQuery(platform::TObject* sender, bool& canClose);
    void ActionQuitExecute(platform::TObject* sender);
    void ActionParametersExecute(platform::TObject* sender);
    void ActionPgnUpExecute(platform::TObject* sender);
    void ActionPgnDownExecute(platform::TObject* sender);
    void ActionF3Execute(platform::TObject* sender);
    void ActionF5Execute(platform::TObject* sender);
    void ActionTabExecute(platform::TObject* sender);
    void ActionEditLanguageExecute(platform::TObject* sender);
    void TimerTimer(platform::TObject* sender);

    TQXActionList* ActionList() const { return QXActionList1; }
    platform::TTimer* Timer() const { return TimerControl; }
    const WideString& GetLanguageFileName() const { return LanguageFileName; }
    // The folder that was current when the program started, with "/".
    const WideString& StartDirectory() const { return startDirectory_; }

    static constexpr const char* UserSettingsName = "user.ini";
    static constexpr const char* CurrentModelName = "panovis.ini";

private:
    platform::TAction* MakeAction(const char* name, void (TMainForm::*handler)(platform::TObject*),
                                  platform::TShortCut shortCut);
    void ReadUserSettings();
    void WriteUserSettings();
    void LoadStartModel();
    WideString ReadUserString(const char* key, const WideString& defaultValue = WideString());

    WideString startDirectory_;
    TQXActionList* QXActionList1;
    platform::TAction* ActionQuit;
    platform::TAction* ActionParameters;
    platform::TAction* ActionPgnUp;
    platform::TAction* ActionPgnDown;
    platform::TAction* ActionF3;
    platform::TAction* ActionF5;
    platform::TAction* ActionTab;
    platform::TAction* ActionEditLanguage;
    platform::TTimer* TimerControl;

    bool TimerBusy = false;
    SmartPtr<TQXIniFile> IniFile;
    WideString ModelName;
    int Language = 0;
    WideString LanguageFileName;
    TDialogMainFormParameters* ParametersDialog = nullptr;
};

// The one main window, from the start of its construction to its end.
extern TMainForm* MainForm;

// One language of the program.
struct TLanguageInfo {
    int Number;
    const char16_t* File;
    const char* NameKey; // section "LanguageNames"; null for the user translation
    const char16_t* Name;
};
// The languages in number order; the last one is the user translation (999).
extern const TLanguageInfo kLanguages[];
extern const int kLanguageCount;
const TLanguageInfo* FindLanguage(int number);
