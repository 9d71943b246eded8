/*
 * Checks that the import progress object from MakeImportProgressBox drives a TQXDialogProgress
 * form. The form's caption, maximum, position and number label follow the object's calls, Close
 * hides the form, and destroying the object takes the form off the screen. FindProgressBox locates
 * the form by scanning the screen's forms.
 */
#include "Common/Qxlib/dialogs/qximportprogressbox.h"

#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/dialogs/qxdialogprogress.h"
#include "platform/gui/comctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The toolkit's progress box among the application's forms; null when none.
TQXDialogProgress* FindProgressBox() {
    for (int i = 0; i < Screen()->FormCount(); ++i)
        if (auto* box = dynamic_cast<TQXDialogProgress*>(Screen()->Forms(i)))
            return box;
    return nullptr;
}

} // namespace

TEST(QXImportProgressBox, TheImportersProgressDrivesTheToolkitsBox) {
    std::unique_ptr<TImportProgress> progress = MakeImportProgressBox();
    progress->SetCaption(u"Importation - Liste FIS Snowboard n\u00B07");
    progress->Show();
    TQXDialogProgress* box = FindProgressBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Visible());
    EXPECT_EQ(box->Caption(), u"Importation - Liste FIS Snowboard n\u00B07");
    progress->SetPosition(0);
    progress->SetMax(200);
    progress->SetPosition(51);
    EXPECT_EQ(box->ProgressBar->Max(), 200);
    EXPECT_EQ(box->ProgressBar->Position(), 51);
    // The label shows the position as text, here 51 of a maximum of 200.
    EXPECT_EQ(box->LabelNumber->Caption(), u"51");
    EXPECT_TRUE(box->LabelNumber->Visible());

    progress->Close();
    EXPECT_FALSE(box->Visible());
    // Closing only hid the form; releasing the object is what removes it from the screen's forms.
    progress.reset();
    EXPECT_EQ(FindProgressBox(), nullptr);
}
