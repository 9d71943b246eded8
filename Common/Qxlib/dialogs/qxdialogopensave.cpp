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

TQXDialogOpenSave* g_dialog = nullptr;

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

WideString CaseInsensitivePatterns(const WideString& patterns) {
    WideString out;
    bool inSet = false;
    for (char16_t c : patterns) {
        if (c == u'[')
            inSet = true;
        else if (c == u']')
            inSet = false;
        if (inSet || !IsAsciiLetter(c)) {
            out += c;
            continue;
        }
        const char16_t lower = c >= u'a' ? c : static_cast<char16_t>(c + 32);
        out += {u'[', lower, static_cast<char16_t>(lower - 32), u']'};
    }
    return out;
}

} // namespace

WideString CaseInsensitiveFilter(const WideString& filter) {
    WideString out;
    size_t from = 0;
    for (int part = 0;; ++part) {
        const size_t bar = filter.find(u'|', from);
        const WideString text =
            filter.substr(from, bar == WideString::npos ? WideString::npos : bar - from);
        out += part % 2 == 1 ? CaseInsensitivePatterns(text) : text;
        if (bar == WideString::npos)
            return out;
        out += u'|';
        from = bar + 1;
    }
}

TQXDialogOpenSave::TQXDialogOpenSave() : LastFolder(CurrentDirectory()) {}

TQXDialogOpenSave::~TQXDialogOpenSave() = default;

void TQXDialogOpenSave::Chosen(const WideString& path) {
    FileName = path;
    const WideString folder = FilePathOf(path);
    if (!folder.empty())
        LastFolder = folder;
}

bool TQXDialogOpenSave::Open(const WideString& filter) {
    SmartPtr<TOpenDialog> dialog(new TOpenDialog(nullptr));
    dialog->Filter = CaseInsensitiveFilter(filter);
    dialog->InitialDir = LastFolder;
    FileName.clear();
    if (!dialog->Execute() || !FileExistsWide(dialog->FileName))
        return false;
    Chosen(dialog->FileName);
    return true;
}

bool TQXDialogOpenSave::Save(const WideString& filter, bool overwritePrompt) {
    return AskSaveName(filter, overwritePrompt, WideString());
}

bool TQXDialogOpenSave::SaveFile(const WideString& filter, bool, const WideString& extension) {
    return AskSaveName(filter, true, extension);
}

bool TQXDialogOpenSave::AskSaveName(const WideString& filter, bool overwritePrompt,
                                    const WideString& extension) {
    SmartPtr<TSaveDialog> dialog(new TSaveDialog(nullptr));
    dialog->Filter = CaseInsensitiveFilter(filter);
    dialog->InitialDir = LastFolder;
    dialog->DefaultExt = extension;
    if (overwritePrompt)
        dialog->Options |= ofOverwritePrompt;
    FileName.clear();
    if (!dialog->Execute())
        return false;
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
