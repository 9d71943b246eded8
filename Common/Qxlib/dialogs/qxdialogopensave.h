#pragma once
// The one open and save dialog of the program: every file the operator
// chooses (display models, logos, filter files, import files, language
// files) goes through it, and each dialog starts in the folder of the file
// chosen last, whatever feature chose it. Each run starts in the program's
// folder.
//
// A filter is "description|pattern|description|pattern", patterns of one
// entry joined by ";". The dialog shows each description as written, once
// (not followed by its patterns), and matches the patterns in any letter
// case, as the files the timing suite exchanges are named ("MODEL.DIS" for
// "*.dis").

#include "platform/core/text.h"

class TQXDialogOpenSave {
public:
    TQXDialogOpenSave();
    virtual ~TQXDialogOpenSave();
    TQXDialogOpenSave(const TQXDialogOpenSave&) = delete;
    TQXDialogOpenSave& operator=(const TQXDialogOpenSave&) = delete;

    // True when the operator chose a file that exists.
    bool Open(const WideString& filter);
    // True when the operator confirmed a name, taken as it was given (no
    // extension added). overwritePrompt: the dialog asks before an existing
    // file is chosen.
    bool Save(const WideString& filter, bool overwritePrompt);
    // The entry points of the filter dialogs: Open, and Save with the prompt.
    bool OpenFile(const WideString& filter) { return Open(filter); }
    // Save with the prompt, for files of one extension (without the dot): a
    // name given without it gets it, and the overwrite question is about
    // that final name (the dialog's own for a name it completes, ours for
    // one it left alone), so an existing file is never replaced unasked.
    // An empty extension takes the name as given.
    bool SaveFile(const WideString& filter, bool overwritePrompt,
                  const WideString& extension = WideString());

    // The path chosen by the last dialog; empty after one that was cancelled.
    const WideString& GetFileName() const { return FileName; }
    // The folder the next dialog starts in, with a trailing "/".
    const WideString& GetLastFolder() const { return LastFolder; }

private:
    bool AskSaveName(const WideString& filter, bool overwritePrompt, const WideString& extension);
    void Chosen(const WideString& path);

    WideString LastFolder;
    WideString FileName;
};

// The process-wide dialog, made on first use.
TQXDialogOpenSave* GetOpenSaveDialog();
// Deletes it (when made) and forgets it: a later GetOpenSaveDialog makes a
// new one. ReleaseLibrarySingletons calls it at program end.
void FreeOpenSaveDialog();
