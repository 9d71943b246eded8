/*
 * Adapts the toolkit's progress dialog to the importers' TImportProgress interface. Each box owns
 * one dialog, created with no parent, and passes caption, maximum, position, show and close
 * straight to it. MakeImportProgressBox returns a new box on each call.
 */
#include "Common/Qxlib/dialogs/qximportprogressbox.h"

#include "Common/Qxlib/dialogs/qxdialogprogress.h"

namespace {

class TQXImportProgressBox : public TImportProgress {
public:
    TQXImportProgressBox() : box_(std::make_unique<TQXDialogProgress>(nullptr, true, false)) {}

    void SetCaption(const WideString& caption) override { box_->SetCaption(caption); }
    void Show() override { box_->Show(); }
    void SetMax(int max) override { box_->SetMax(max); }
    void SetPosition(int position) override { box_->SetPosition(position); }
    void Close() override { box_->Close(); }

private:
    std::unique_ptr<TQXDialogProgress> box_;
};

} // namespace

std::unique_ptr<TImportProgress> MakeImportProgressBox() {
    return std::make_unique<TQXImportProgressBox>();
}
