/*
 * Keeps one process-wide open/save helper that remembers the folder of the last chosen file and
 * starts every dialog there. Open and both save entry points each build a fresh platform dialog
 * and clear FileName first, so a cancelled dialog leaves GetFileName empty. On success they pass
 * the path to Chosen, which records it and its folder. Save and SaveFile share AskSaveName, which
 * can add an extension and then asks its own overwrite question. GetOpenSaveDialog creates the
 * instance on first use and registers FreeOpenSaveDialog with the library singletons.
 */
#include "Common/Qxlib/dialogs/qxdialogopensave.h"

#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "Common/Qxlib/utils/qxlibsingletons.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "platform/gui/dialogs.h"

using namespace platform;

namespace {

// Null until GetOpenSaveDialog first runs, and null again after FreeOpenSaveDialog.
TQXDialogOpenSave* g_dialog = nullptr;

} // namespace

TQXDialogOpenSave::TQXDialogOpenSave() : LastFolder(CurrentDirectory()) {}

TQXDialogOpenSave::~TQXDialogOpenSave() = default;

void TQXDialogOpenSave::Chosen(const WideString& path) {
    FileName = path;
    // A path without a folder part leaves LastFolder as it was, so the next dialog still starts in
    // a known folder.
    const WideString folder = FilePathOf(path);
    if (!folder.empty())
        LastFolder = folder;
}

bool TQXDialogOpenSave::Open(const WideString& filter) {
    SmartPtr<TOpenDialog> dialog(new TOpenDialog(nullptr));
    dialog->Filter = filter;
    dialog->InitialDir = LastFolder;
    // Cleared before Execute, so a cancel, or a chosen name that does not exist, leaves no stale
    // path behind.
    FileName.clear();
    if (!dialog->Execute() || !FileExistsWide(dialog->FileName))
        return false;
    Chosen(dialog->FileName);
    return true;
}

bool TQXDialogOpenSave::Save(const WideString& filter, bool overwritePrompt) {
    return AskSaveName(filter, overwritePrompt, WideString());
}

// The overwritePrompt argument is not read: the save always prompts before overwriting.
bool TQXDialogOpenSave::SaveFile(const WideString& filter, bool, const WideString& extension) {
    return AskSaveName(filter, true, extension);
}

bool TQXDialogOpenSave::AskSaveName(const WideString& filter, bool overwritePrompt,
                                    const WideString& extension) {
    SmartPtr<TSaveDialog> dialog(new TSaveDialog(nullptr));
    dialog->Filter = filter;
    dialog->InitialDir = LastFolder;
    dialog->DefaultExt = extension;
    if (overwritePrompt)
        dialog->Options |= ofOverwritePrompt;
    FileName.clear();
    if (!dialog->Execute())
        return false;
    // A name that WithFileExtension changes is not the one the dialog checked, so the
    // existing-file question below is asked here about the completed path. A name the dialog
    // already completed equals dialog->FileName and is not asked about twice.
    const WideString path =
        extension.empty() ? dialog->FileName : WithFileExtension(dialog->FileName, extension);
    // The dialog asked about the name it was given, not the completed one.
    if (path != dialog->FileName && overwritePrompt && FileExistsWide(path) &&
        !MsgQuestion(GetMessageText("Common", "FileExistsReplace",
                                    u"Le fichier existe déjà. Voulez-vous le remplacer ?") +
                     u"\n" + path))
        return false;
    Chosen(path);
    return true;
}

TQXDialogOpenSave* GetOpenSaveDialog() {
    // The singleton is registered only when the instance is made, so a dialog made again after
    // FreeOpenSaveDialog is registered again.
    if (!g_dialog) {
        g_dialog = new TQXDialogOpenSave();
        RegisterLibrarySingleton(TQXLibrarySingleton::OpenSaveDialog, &FreeOpenSaveDialog);
    }
    return g_dialog;
}

void FreeOpenSaveDialog() {
    delete g_dialog;
    g_dialog = nullptr;
}
