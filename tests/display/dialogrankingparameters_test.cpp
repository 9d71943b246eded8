// The ranking choice of F5 on the offscreen screen: the dialog alone (the
// choices it keeps, the filters button, the light), then through the
// mediator on a sample race: the choice taken however the dialog is closed,
// the filter-list editor opened from it, the filters the mediator ranks with
// outliving the editor's own, and the events in which F5 opens nothing.

#include "display/dialogrankingparameters.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilterslist.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "tests/mediator/mediator_fixture.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

const std::map<int, WideString> kChoices = {
    {0, u"= Nivora Pro"}, {1, u"Manche"}, {2, u"Epreuve"}, {3, u"Inter 1"}, {4, u"Inter 2"}};

std::vector<WideString> ItemTexts(TQXComboBox* box) {
    std::vector<WideString> texts;
    for (int i = 0; i < box->ItemCount(); ++i)
        texts.push_back(box->Item(i));
    return texts;
}

// The operator picks a choice in the box.
void Choose(TDialogRankingParameters* dialog, int value) {
    dialog->CBClassification->SetValue(value);
    dialog->CBClassification->OnSelect(dialog->CBClassification);
}

TEST(RankingDialog, StartsWithoutAChoiceAndWithAnEmptyRedList) {
    TDialogRankingParameters dialog(nullptr);
    EXPECT_EQ(dialog.ClientWidth(), 330);
    EXPECT_EQ(dialog.ClientHeight(), 163);
    EXPECT_EQ(dialog.CBClassification->ItemCount(), 0);
    EXPECT_EQ(dialog.GetClassification(), 0);
    EXPECT_FALSE(dialog.BtnModifyFiltersList->Enabled());
    EXPECT_EQ(dialog.LabelInfoNumberOfFilter->Caption(), u"  0");
    EXPECT_TRUE(dialog.LabelInfoNumberOfFilter->Light());
    dialog.SetCompetitors(nullptr);
    EXPECT_EQ(dialog.LabelInfoNumberOfFilter->LightColor(), clRed);
    EXPECT_EQ(dialog.GetFiltersList().Count(), 0);
    // Without a table the editor has nothing to count: the click does nothing.
    dialog.BtnModifyFiltersListClick();
    EXPECT_EQ(dialog.GetFiltersList().Count(), 0);
}

// A choice stays while the next F5 still offers it; one the event lost falls
// back to the timing program's. The filters button follows the choice.
TEST(RankingDialog, ChoiceSurvivesWhileItIsOffered) {
    struct Case {
        const char* name;
        int chosen; // -1: the operator picks nothing
        int intermediates;
        int expected;
    };
    const Case cases[] = {
        {"nothing chosen", -1, 2, 0},
        {"the event ranking", 2, 2, 2},
        {"an intermediate still there", 4, 2, 4},
        {"an intermediate the event lost", 4, 1, 0},
        {"the timing program's", 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialogRankingParameters dialog(nullptr);
        dialog.SetClassifications(kChoices);
        EXPECT_EQ(dialog.GetClassification(), 0);
        if (c.chosen >= 0)
            Choose(&dialog, c.chosen);
        std::map<int, WideString> next = kChoices;
        for (int n = c.intermediates + 1; n <= 2; ++n)
            next.erase(2 + n);
        dialog.SetClassifications(next);
        EXPECT_EQ(static_cast<size_t>(dialog.CBClassification->ItemCount()), next.size());
        EXPECT_EQ(dialog.GetClassification(), c.expected);
        EXPECT_EQ(dialog.BtnModifyFiltersList->Enabled(), c.expected != 0);
    }
}

TEST(RankingDialog, ShowingNamesTheFiltersButtonInTheLanguage) {
    TDialogRankingParameters dialog(nullptr);
    dialog.TntFormShow();
    EXPECT_EQ(dialog.BtnModifyFiltersList->Caption(), u"Liste des filtres (>>TAB>>)");
}

// ------------------------------------------------------------ through F5

const WideString kMen = u"Men\r\n0\r\n8\r\n0\r\n1";
const WideString kWomen = u"Women\r\n0\r\n8\r\n0\r\n2";

class RankingChoiceTest : public MediatorTest {
protected:
    void SetUp() override {
        MediatorTest::SetUp();
        // The real dialog in place of the fixture's scripted one (which the
        // fixture's tear-down registers back).
        SetRankingChoiceDialogMaker(&MakeRankingChoiceDialog);
    }

    // Runs open, which must bring up a modal form of the kind, and acts on
    // the form while it is shown.
    template <class Form>
    static void OnModal(const std::function<void()>& open,
                        const std::function<void(Form*)>& action) {
        bool shown = false;
        guitest::OnNextModal([&](TCustomForm* form) {
            shown = true;
            auto* typed = dynamic_cast<Form*>(form);
            ASSERT_NE(typed, nullptr);
            action(typed);
        });
        open();
        EXPECT_TRUE(shown);
    }

    // Presses F5 and acts on the dialog while it is shown.
    void F5(const std::function<void(TDialogRankingParameters*)>& action) {
        OnModal<TDialogRankingParameters>([this] { M().HandleKey(TMediator::KeyF5); }, action);
    }

    // From the dialog: opens the filter-list editor and acts on it.
    static void EditFilters(TDialogRankingParameters* dialog,
                            const std::function<void(TQXDialogCompetitorsFiltersList*)>& action) {
        OnModal<TQXDialogCompetitorsFiltersList>(
            [dialog] { dialog->BtnModifyFiltersList->Click(); }, action);
    }

    // The newest filter-list backup in the event, as an earlier editing left
    // it.
    void StoreFilterBackup(std::initializer_list<WideString> texts) {
        TQXList2<WideString> list;
        for (const WideString& text : texts)
            list.Add(text);
        RotateFilterBackups(*M().GetCompetitorTable()->ParametersTable(), list, u"15/01 09h30");
    }

    int CountOfSex(int sex) const {
        int count = 0;
        for (const TSampleCompetitor& c : race.competitors)
            count += c.sex == sex ? 1 : 0;
        return count;
    }

    ScriptedMessageBoxes boxes;
};

// However the dialog is closed, the mediator takes its choice and starts
// again at the first page and the first filter.
TEST_F(RankingChoiceTest, F5OffersTheEventsChoicesAndAppliesTheOneTaken) {
    struct Case {
        const char* name;
        std::function<void(TDialogRankingParameters*)> close;
    };
    const Case cases[] = {
        {"Ok", [](TDialogRankingParameters* d) { d->SetModalResult(mrOk); }},
        {"Esc",
         [](TDialogRankingParameters* d) {
             guitest::PressKey(d->CBClassification, VK_ESCAPE);
             // Esc ends the dialog as Ok does.
             if (d->ModalResult() != mrOk) {
                 ADD_FAILURE() << "Esc left the dialog open";
                 d->SetModalResult(mrCancel);
             }
         }},
        {"the close box", [](TDialogRankingParameters* d) { guitest::ClickCloseBox(d); }},
    };
    ShowRace(); // two intermediates
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M().SetGridRowsPerPage(TMediator::GridRanking, 5);
        M().SetPaging(0, 60000, 60000);
        RankOnly(30);
        M().HandleKey(TMediator::KeyPageDown);
        ASSERT_EQ(M().GetCurrentPage(), 2);

        F5([&](TDialogRankingParameters* dialog) {
            EXPECT_EQ(dialog->Caption(), u"Classement (F5)");
            EXPECT_EQ(ItemTexts(dialog->CBClassification),
                      (std::vector<WideString>{u"= Nivora Pro", u"Manche", u"Epreuve", u"Inter 1",
                                               u"Inter 2"}));
            EXPECT_EQ(dialog->BtnModifyFiltersList->Caption(), u"Liste des filtres (>>TAB>>)");
            Choose(dialog, 0);
            EXPECT_FALSE(dialog->BtnModifyFiltersList->Enabled());
            Choose(dialog, 2);
            EXPECT_TRUE(dialog->BtnModifyFiltersList->Enabled());
            c.close(dialog);
        });
        EXPECT_EQ(M().GetCurrentClassification(), 2);
        EXPECT_EQ(M().GetCurrentPage(), 1);
        EXPECT_EQ(M().GetFilterIndex(), 1);

        // Back to the timing program's choice for the next case.
        F5([](TDialogRankingParameters* dialog) {
            EXPECT_EQ(dialog->GetClassification(), 2); // kept from the last F5
            Choose(dialog, 0);
            dialog->SetModalResult(mrOk);
        });
    }
}

// The filter-list editor opens on the dialog's list, counting over every
// competitor; the filters it leaves there are the ones Tab cycles through.
TEST_F(RankingChoiceTest, FiltersEditedFromTheDialogAreTheOnesTabCycles) {
    ShowRace();
    StoreFilterBackup({kMen, kWomen});
    const WideString all = AsciiToWide(std::to_string(race.competitors.size()));

    F5([&](TDialogRankingParameters* dialog) {
        Choose(dialog, 2);
        EditFilters(dialog, [&](TQXDialogCompetitorsFiltersList* editor) {
            // Placed at its designed point; the window system may shift the
            // frame by its border.
            EXPECT_EQ(editor->Position(), poDesigned);
            EXPECT_NEAR(editor->Left(), TDialogRankingParameters::FiltersEditorLeft, 4);
            EXPECT_NEAR(editor->Top(), TDialogRankingParameters::FiltersEditorTop, 4);
            // An empty list starts from the newest backup.
            WideString text;
            TQXGridColType type = gctLeft;
            editor->GridGetCell(3, 1, text, type);
            EXPECT_EQ(text, AsciiToWide(std::to_string(CountOfSex(1))) + u"/" + all);
            editor->GridGetCell(3, 2, text, type);
            EXPECT_EQ(text, AsciiToWide(std::to_string(CountOfSex(2))) + u"/" + all);
            editor->SetModalResult(mrOk);
        });
        EXPECT_EQ(dialog->GetFiltersList().Count(), 2);
        EXPECT_EQ(dialog->LabelInfoNumberOfFilter->Caption(), u"  2");
        EXPECT_EQ(dialog->LabelInfoNumberOfFilter->LightColor(), clLime);
        dialog->SetModalResult(mrOk);
    });
    ASSERT_EQ(M().GetFilters().Count(), 2);
    EXPECT_EQ(M().GetFilterTitle(), u"Men");
    M().HandleKey(TMediator::KeyTab);
    EXPECT_EQ(M().GetFilterTitle(), u"Women");
    M().HandleKey(TMediator::KeyTab);
    EXPECT_EQ(M().GetFilterTitle(), u"Men");
}

// The display keeps ranking while the editor runs; the filters it ranks
// with are its own copies, which the editor's deletions leave alone.
TEST_F(RankingChoiceTest, MediatorsFiltersOutliveTheEditorDeletingItsOwn) {
    ShowRace();
    RankOnly(30);
    StoreFilterBackup({kMen, kWomen});
    F5([&](TDialogRankingParameters* dialog) {
        Choose(dialog, 1);
        EditFilters(dialog,
                    [](TQXDialogCompetitorsFiltersList* editor) { editor->SetModalResult(mrOk); });
        dialog->SetModalResult(mrOk);
    });
    ASSERT_EQ(M().GetFilters().Count(), 2);
    const int rows = M().GetClassificationRowCount();
    const WideString title = M().GetFilterTitle();

    boxes.answers = {true}; // yes, empty the list
    F5([&](TDialogRankingParameters* dialog) {
        EditFilters(dialog, [&](TQXDialogCompetitorsFiltersList* editor) {
            editor->ActionDeleteListExecute();
            ASSERT_EQ(dialog->GetFiltersList().Count(), 0);
            // The 100 ms loop goes on under the editor.
            M().Tick();
            EXPECT_EQ(M().GetFilters().Count(), 2);
            EXPECT_EQ(M().GetClassificationRowCount(), rows);
            EXPECT_EQ(M().GetFilterTitle(), title);
            editor->SetModalResult(mrOk);
        });
        EXPECT_EQ(dialog->LabelInfoNumberOfFilter->Caption(), u"  0");
        EXPECT_EQ(dialog->LabelInfoNumberOfFilter->LightColor(), clRed);
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(M().GetFilters().Count(), 0);
    EXPECT_EQ(M().GetFilterTitle(), u"");
}

// F5 opens nothing in a parallel event (its rounds are no ranking to
// choose); a ski-cross event has its ranking choice.
TEST_F(RankingChoiceTest, F5OpensNothingInAParallelEvent) {
    struct Case {
        int discipline;
        bool opens;
    };
    for (const Case c : {Case{15, false}, Case{142, true}}) {
        SCOPED_TRACE(c.discipline);
        TSampleEventOptions options;
        options.discipline = c.discipline;
        options.competitors = 16;
        ShowRace(options);
        bool opened = false;
        guitest::Later([&] {
            if (TCustomForm* form = Application()->ActiveModalForm()) {
                opened = true;
                form->SetModalResult(mrOk);
            }
        });
        M().HandleKey(TMediator::KeyF5);
        guitest::ProcessEvents();
        EXPECT_EQ(opened, c.opens);
        DeleteMediator();
    }
}

} // namespace
