#pragma once
// The display window's part that the modules and the model file need: the
// ordered module list (also the stacking order), the operator's user text and
// logos, the two picture lists, and the model operations (load, save, clear).
// The program's main window derives from it and adds start-up, settings,
// languages, keys and the loop.
//
// Display models are INI text stored through the keyed file scrambler with
// the model key (a setting, three characters that are neither letters nor
// digits). The plain text exists only under a private name in the process's
// private temporary folder while a model is read or written, and is deleted
// on every path. A save goes to a temporary file beside the model that is
// renamed over it, so a failed save keeps the last good model.

#include "Common/Qxlib/containers/qxobjectlists.h"
#include "Common/Qxlib/controls/qximagelist.h"
#include "display/displaymodule.h"
#include "platform/gui/forms.h"

class TDisplayForm : public platform::TForm {
public:
    explicit TDisplayForm(platform::TComponent* owner);
    ~TDisplayForm() override;

    TQXList2<TDisplayModule*>* GetModuleList() { return &ModuleList; }

    // The largest client size the window takes, an 8K signal's: it holds
    // the walls that real setups drive (three or four full-HD screens in a
    // row, 2 x 2 4K screens, an LED wall), while one mistyped digit still
    // cannot ask for a window larger than the machine can draw. The setup
    // dialog's size edits stay within it, and so does a model read from a
    // file; a model is never cut below it.
    static constexpr int MaxClientWidth = 7680;
    static constexpr int MaxClientHeight = 4320;

    // Replaces the model by the file's. Tolerant: modules of an unknown kind
    // are skipped and "Bad model" is shown once; otherwise such a module
    // leaves the window without modules and the answer is false. A file that
    // cannot be read, or reads but holds no model (no "Parameters" section
    // with a module count: a damaged or foreign file), answers false and
    // leaves the modules as they were; the latter is kept aside
    // (KeepModelAside) before anything can save a model over it.
    bool LoadModel(const WideString& fileName, bool tolerant);
    // Writes the model into the file; false (and the message box says so)
    // when it could not be written, the old file then stays as it was.
    bool SaveModel(const WideString& fileName);
    // Deletes every module and empties the list.
    void ClearModules();
    // Rescales the whole model from one window size to another: every
    // module by its own Rescale. The window's size is the caller's to set.
    void RescaleModules(int oldWidth, int newWidth, int oldHeight, int newHeight);

    // The operator's data, read by the modules.
    WideString UserText;
    WideString UserLogo[3];
    int UserLogoDuration = 0;

    TQXImageList* ImageListLogo() const { return imageListLogo_; }
    TQXImageList* ImageListLogo2() const { return imageListLogo2_; }

protected:
    TQXList2<TDisplayModule*> ModuleList;

private:
    TQXImageList* imageListLogo_;
    TQXImageList* imageListLogo2_;
};

// Keeps a model file that cannot serve aside under the first free name of
// its own followed by ".bad" (FreeNameBeside), so that no later save of a
// model replaces it, and tells the operator once, with the name it now has.
// False when it could not be renamed (the box then says only that the file
// cannot be read).
bool KeepModelAside(const WideString& fileName);

// The display window that exists now (the last one made), or null.
TDisplayForm* CurrentDisplayForm();

// The model key: a setting with a built-in default. A key is three printable
// ASCII characters that are neither letters nor digits; any other text
// restores the default (false).
const WideString& ModelKeyText();
bool SetModelKeyText(const WideString& key);
bool IsValidModelKey(const WideString& key);
