// The start-time dialog: its types (with those of the event context), the
// gap asked for an interval start only, and the values it answers.

#include "Common/Qxlib/dialogs/qxdialogpreparestarttime.h"

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxstartlistrules.h"
#include "Common/Qxlib/utils/qxlibparameters.h"

#include <gtest/gtest.h>

namespace {

// An event context that offers its start types 2 and 5.
class StartTypesContext : public TQXParameters {
public:
    // No settings object is needed; the dialog only asks this context about start types.
    TQXDbParameters* GetSettings() override { return nullptr; }
    // Types 2 and 5 are offered; the combo lists them as values 3 and 6, each type plus one, with
    // "Poursuite" under 3.
    bool HasStartTimeType(int n) override { return n == 2 || n == 5; }
    WideString GetStartTimeTypeCaption(int n) override {
        return n == 2 ? u"Poursuite" : u"Handicap";
    }
};

// The destructor puts back the previous context however the scope ends, so the global never keeps
// a pointer to the test's local context.
class ContextGuard {
public:
    explicit ContextGuard(TQXParameters* context) : previous_(GetQXParameters()) {
        SetQXParameters(context);
    }
    ~ContextGuard() { SetQXParameters(previous_); }

private:
    TQXParameters* previous_;
};

} // namespace

TEST(PrepareStartTimeDialog, TypesAndTheGap) {
    for (bool withContext : {false, true}) {
        StartTypesContext context;
        // The first pass has no context, so only mass and interval starts are listed.
        ContextGuard guard(withContext ? &context : nullptr);
        TQXDialogPrepareStartTime dialog(nullptr);
        EXPECT_EQ(dialog.Caption(), u"Préparer les heures de départ");
        EXPECT_EQ(dialog.LabelGapTime->Caption(), u"Écart entre les départs" + GetLabelSuffix());
        EXPECT_EQ(dialog.ComboBoxType->Values(),
                  (withContext ? TQXItemValues{0, 1, 3, 6} : TQXItemValues{0, 1}));
        EXPECT_EQ(dialog.ComboBoxType->GetText(0), u"Départ en masse");
        EXPECT_EQ(dialog.ComboBoxType->GetText(1), u"Départ échelonné");
        if (withContext) {
            EXPECT_EQ(dialog.ComboBoxType->GetText(3), u"Poursuite");
        }
        EXPECT_EQ(dialog.ComboBoxType->GetValue(), kMassStart);
        EXPECT_EQ(dialog.EditFirstTime->TimeFormat(), "HHMMSS");

        // Only an interval start asks for the gap.
        const std::pair<int, bool> types[] = {{0, false}, {1, true}, {3, false}, {1, true}};
        EXPECT_FALSE(dialog.EditGapTime->Enabled());
        for (auto [type, gap] : types) {
            if (!withContext && type == 3)
                continue;
            dialog.ComboBoxType->SetValue(type);
            // Setting the value does not fire the select handler, so the test calls it as the
            // combo would on a choice.
            dialog.ComboBoxTypeSelect(dialog.ComboBoxType);
            EXPECT_EQ(dialog.EditGapTime->Enabled(), gap) << type;
        }

        dialog.EditFirstTime->SetValue(36000000);
        dialog.EditGapTime->SetValue(30000);
        int type = -1, first = 0, gap = 0;
        // The first time and the gap come back exactly as set in the edits.
        dialog.GetValues(type, first, gap);
        EXPECT_EQ(type, kIntervalStart);
        EXPECT_EQ(first, 36000000);
        EXPECT_EQ(gap, 30000);
    }
}
