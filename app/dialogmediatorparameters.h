#pragma once
// The setup dialog as start-up and F1 open it: the dialog of the display
// model with a group for the nation-flag pictures that the grids show, its
// folder and the download of a flag package (mediator/flagspackage.h does
// the download; this dialog is its view).
//
// While a package downloads only the display loop runs: the dialog is
// disabled, and neither a key nor the close box ends it or the program.

#include "app/dialogmainformparameters.h"
#include "mediator/flagspackage.h"

namespace platform {
class TMenuItem;
}
class TQXPopupMenu;

class TDialogMediatorParameters : public TDialogMainFormParameters, private TFlagsDownloadView {
public:
    explicit TDialogMediatorParameters(platform::TComponent* owner);

    void TranslateExtraCaptions() override;
    // No result while a download runs.
    void SetModalResult(int result) override;
    bool CloseQuery() override;

    void BtnFlagsDirectoryClick(platform::TObject* sender);
    void BtnDownloadFlagsClick(platform::TObject* sender);
    void FlagsCIOzip1Click(platform::TObject* sender);
    void FlagsCIOTextzip1Click(platform::TObject* sender);
    TFlagsDownloadOutcome DownloadFlagsPackage(const TFlagsPackage& package);
    bool Downloading() const { return busy_; }

    TQXGroupBox* GB3 = nullptr;
    TQXEditAlpha* EditFlagsDirectory = nullptr;
    TQXButton* BtnFlagsDirectory = nullptr;
    TQXSpeedButton* BtnDownloadFlags = nullptr;
    TQXLabelInfo* LabelDownload = nullptr;
    TQXPopupMenu* QXPopupMenu1 = nullptr;
    platform::TMenuItem* FlagsCIOzip1 = nullptr;
    platform::TMenuItem* FlagsCIOTextzip1 = nullptr;

private:
    void SetFolderText(const WideString& folder) override;
    void SetBusy(bool busy) override;
    void ShowProgress(const WideString& caption) override;
    void ShowFinalSize(const WideString& caption, bool lime) override;
    void HideProgress() override;
    void ProcessEvents() override;

    bool busy_ = false;
    bool escEnabledBefore_ = false;
};

// Runs the setup dialog modally with the title and the flags folder, which
// the operator may change; answers the dialog's result (1 for Ok and Esc).
// What the display window does for the mediator's F1.
int RunMediatorParametersDialog(const WideString& title, WideString& flagsDirectory);
