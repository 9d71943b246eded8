/*
 * Starts the display program. It reads the operator's settings from the ini file in the current
 * directory and fills every library seam with its GUI implementation. It then builds the main
 * window, applies the spreadsheet converter setting and runs the application loop.
 * RunDisplayProgram drives this chain and routes stop signals through StopAsEscDoes. It shows any
 * escaping exception and deletes the window at the end.
 */
#include "app/startup.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"
#include "Common/Qxlib/dialogs/qxdialogmsg.h"
#include "Common/Qxlib/dialogs/qxdialogselect.h"
#include "Common/Qxlib/dialogs/qxdialogstartlist.h"
#include "Common/Qxlib/dialogs/qxdialogtimeinfosmodify.h"
#include "Common/Qxlib/dialogs/qximportprogressbox.h"
#include "Common/Qxlib/dialogs/qxversioncheck.h"
#include "Common/Qxlib/online/qxlibonlineresults.h"
#include "Common/Qxlib/utils/gui/qxlibfolderchooser.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "app/mainform.h"
#include "app/programmediator.h"
#include "display/dialogdisplaymodule.h"
#include "display/dialogrankingparameters.h"
#include "display/displayform.h"
#include "event/parameters.h"
#include "import/importprogress.h"
#include "import/listdispatcher.h"
#include "import/spreadsheetlists.h"
#include "mediator/flagspackage.h"
#include "mediator/onlineresults.h"
#include "platform/gui/forms.h"
#include "platform/gui/stopsignals.h"
#include "rules/competitorfieldpicker.h"
#include "rules/modefederation.h"
#include "rules/startlisteditor.h"

#include <exception>
#include <stdexcept>

TProgramSettings ReadProgramSettings(const WideString& userSettingsPath) {
    TQXIniFile ini(userSettingsPath);
    // Every key comes from section "Parameters" with an empty default, so a missing key yields an
    // empty string.
    const auto read = [&ini](const char16_t* key) {
        return ini.ReadString(u"Parameters", key, WideString());
    };
    TProgramSettings settings;
    settings.ModelKey = read(u"MODEL_KEY");
    // Only the model key stays wide; the server, password key and site values are converted to
    // Ansi for the libraries' settings.
    settings.FlagsServer = platform::WideToAnsi(read(u"FLAGS_SERVER"));
    settings.ResultsServer = platform::WideToAnsi(read(u"RESULTS_SERVER"));
    settings.ResultsPasswordKey = platform::WideToAnsi(read(u"RESULTS_PASSWORD_KEY"));
    settings.VersionServer = platform::WideToAnsi(read(u"VERSION_SERVER"));
    settings.WebSite = platform::WideToAnsi(read(u"WEB_SITE"));
    return settings;
}

void RegisterProgramServices(const TProgramSettings& settings) {
    RegisterMessageBoxes();
    RegisterGuiFolderChooser();
    RegisterListPicker();
    SetFilterDialogMaker(&MakeCompetitorsFilterDialog);
    RegisterTimeInfosEditor();
    RegisterListImporter();
    SetImportProgressMaker(&MakeImportProgressBox);
    RegisterCategoryGridFiller();
    RegisterDisplayModuleDialogs();
    SetHeatStartListEditor(&EditHeatStartList);
    // The main window asks for the mediator first thing, so this registration has to run before
    // the window is constructed in CreateMainForm.
    RegisterMediatorServices();
    SetCompetitorFieldPicker([](TQXDbCompetitors* table, int initialField, bool numberField,
                                bool joinedName, bool recommended, const WideString& caption) {
        return PickCompetitorField(table, initialField, numberField, joinedName, recommended,
                                   caption);
    });
    SetRankingChoiceDialogMaker(&MakeRankingChoiceDialog);
    SetResultsPublisherMaker(&MakeOnlineResults);

    // A key that is not three signs is refused: the default stays.
    SetModelKeyText(settings.ModelKey);

    TFlagsDownloadSettings flags;
    flags.Server = settings.FlagsServer;
    SetFlagsDownloadSettings(flags);

    TQXOnlineResultsSettings results;
    results.Server = settings.ResultsServer;
    results.PasswordKey = settings.ResultsPasswordKey;
    SetOnlineResultsSettings(results);

    TQXMakerSettings maker;
    maker.VersionServer = settings.VersionServer;
    maker.WebSite = settings.WebSite;
    SetMakerSettings(maker);
}

TMainForm* CreateMainForm() {
    RegisterProgramServices(ReadProgramSettings(
        CurrentDirectory() + platform::AsciiToWide(TMainForm::UserSettingsName)));
    auto* form = new TMainForm(nullptr);
    // The window has no owner; RunDisplayProgram deletes it after the loop.
    platform::Application()->SetMainForm(form);
    // The program settings are open once the window has made the context.
    ApplySpreadsheetConverterSetting(*GetParameters()->GetSettings());
    return form;
}

void StopAsEscDoes() {
    // Without a main window only Terminate runs.
    if (MainForm)
        MainForm->ActionQuitExecute(nullptr);
    // Until the start-up is over the window is not yet the application's
    // main form, and closing it alone would not end the loops.
    platform::Application()->Terminate();
}

int RunDisplayProgram(int argc, char** argv) {
    platform::TApplicationHost host(argc, argv);
    // The watcher lives for the whole function, so a signal during CreateMainForm or Run goes to
    // StopAsEscDoes; the signal number is ignored.
    platform::TStopSignalWatch stopSignals([](int) { StopAsEscDoes(); });
    TMainForm* form = nullptr;
    try {
        form = CreateMainForm();
        // A stop that arrived during start-up has already called Terminate, so the window is not
        // shown.
        if (!platform::Application()->Terminated())
            form->Show();
        platform::Application()->Run();
    } catch (const std::exception& e) {
        platform::Application()->ShowException(e);
    } catch (...) {
        // Exceptions not derived from std::exception are shown through an empty runtime_error.
        platform::Application()->ShowException(std::runtime_error(""));
    }
    // Deleting nullptr is a no-op when CreateMainForm threw before assigning form.
    delete form;
    // The exit code is 0 whether the loop ended normally or an exception was shown.
    return 0;
}
