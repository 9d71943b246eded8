#pragma once
// The platform's standard dialogs behind one replaceable service: the plain
// message box, open and save dialogs, the folder, colour and font dialogs.
// The program uses Qt's own dialogs (never the desktop's): they show each
// file type's description as written (without the patterns added after it)
// and match its patterns in any letter case, and the font dialog can offer or
// withhold its effects. Tests install a scripted service.

#include "platform/gui/controls.h"

namespace platform {

// "description|pattern|description|pattern", patterns joined by ";"; a
// pattern matches file names in any letter case ("*.dis" finds "MODEL.DIS").
struct TFileDialogRequest {
    WideString Filter;
    int FilterIndex = 1;
    WideString InitialDir;
    WideString FileName;
    WideString Title;
    WideString DefaultExt;
    bool OverwritePrompt = false;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;
    virtual void ShowMessage(const WideString& text, const WideString& caption) = 0;
    // Each answers true with the choice when the user confirmed.
    virtual bool OpenFile(const TFileDialogRequest& request, WideString& path) = 0;
    virtual bool SaveFile(const TFileDialogRequest& request, WideString& path) = 0;
    virtual bool SelectFolder(const WideString& caption, const WideString& start,
                              WideString& folder) = 0;
    virtual bool ChooseColor(TColor& color) = 0;
    // effects: colour, underline and strike-out are offered; without them
    // the dialog shows none of the three.
    virtual bool ChooseFont(TFont& font, bool effects) = 0;
};

// Installs a service (not owned; null restores Qt's). Returns the previous one.
TDialogService* SetDialogService(TDialogService* service);
TDialogService* GetDialogService();

// A plain message box with the application's title.
void ShowMessage(const WideString& text);

enum TOpenOption : uint32_t { ofOverwritePrompt = 1, ofFileMustExist = 2, ofPathMustExist = 4 };
using TOpenOptions = uint32_t;

// The file dialogs: the request's fields are the dialog's properties; a
// confirmed choice goes into FileName.
class TOpenDialog : public TComponent, public TFileDialogRequest {
public:
    explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
    TOpenOptions Options = 0;
    virtual bool Execute();

protected:
    TFileDialogRequest Request() const;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    bool Execute() override;
};

class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* owner) : TComponent(owner) {}
    TColor Color = clBlack;
    bool Execute();
};

enum TFontDialogOption : uint32_t { fdEffects = 1 };
using TFontDialogOptions = uint32_t;

// What a confirmed font dialog gives: the chosen font, except that without
// effects the colour, underline and strike-out, which the dialog did not
// offer, stay as the font had them.
TFont FontDialogChoice(const TFont& before, const TFont& chosen, bool effects);

// The font dialog, preset to Font(); with fdEffects in Options it offers
// colour, underline and strike-out.
class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* owner) : TComponent(owner) {}
    TFont* Font() { return &font_; }
    TFontDialogOptions Options = fdEffects;
    bool Execute();

private:
    TFont font_;
};

// The folder dialog; true with the chosen folder (ending with "/").
bool SelectDirectory(const WideString& caption, const WideString& start, WideString& folder);

} // namespace platform
