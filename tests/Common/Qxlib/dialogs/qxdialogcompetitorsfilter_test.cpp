#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilter.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxcomboboxtext.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditdate.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxradiobutton.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogopensave.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "tests/Common/Qxlib/dialogs/filter_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

using TRow = TQXDialogCompetitorsFilter::TRow;

class FilterEditorTest : public FilterDialogTest {
protected:
    // The editor of the filter, made as the record tables make it.
    std::unique_ptr<TQXDialogCompetitorsFilter> Editor(TQXCompetitorsFilter* filter,
                                                       bool showTitle = true) {
        return std::unique_ptr<TQXDialogCompetitorsFilter>(
            table.CreateFilterDialog(filter, showTitle));
    }

    // Shows the editor modally, runs the action on it and answers the result.
    int Run(TQXDialogCompetitorsFilter* editor,
            const std::function<void(TQXDialogCompetitorsFilter*)>& action) {
        guitest::OnNextModal([&](TCustomForm*) { action(editor); });
        return ShowDialogModal(nullptr, editor);
    }

    // The operator picks a field in a row.
    static void Pick(TQXDialogCompetitorsFilter* editor, int row, int field) {
        TRow& r = editor->Rows[static_cast<size_t>(row)];
        r.Field->SetValue(field);
        editor->FieldSelect(r.Field);
    }

    static WideString Count(const char16_t* count) {
        return GetCommonMessageText(142, u"Sélection") + GetLabelSuffix() + u" " + count;
    }

    // The row's value controls that are visible, by name.
    static std::vector<std::string> Shown(const TRow& r) {
        std::vector<std::string> shown;
        const std::pair<const char*, TControl*> controls[] = {
            {"operator", r.Operator}, {"list", r.ValueList},    {"text", r.Text},
            {"from", r.FromLabel},    {"to", r.ToLabel},        {"fromNumber", r.FromNumber},
            {"toNumber", r.ToNumber}, {"fromDate", r.FromDate}, {"toDate", r.ToDate},
            {"check", r.Check}};
        for (const auto& [name, control] : controls)
            if (control->Visible())
                shown.push_back(name);
        return shown;
    }
};

const WideString kFourConditions = Lines({u"Old title", u"1",           //
                                          u"2", u"1", u"Du",            // name starts with Du
                                          u"6", u"2", u"2",             // sex is not Women
                                          u"8", u"0", u"1000|2500",     // points 10.00 to 25.00
                                          u"7", u"0", u"39000|41000"}); // a fourth one

} // namespace

TEST_F(FilterEditorTest, BuildsItsRowsFromTheTablesFields) {
    table.inactive[kTr2] = true;
    auto filter = FilterOf(u"");
    auto editor = Editor(filter.get(), false);
    EXPECT_EQ(editor->Caption(), u"Filtre");
    EXPECT_EQ(editor->ClientWidth(), 603);
    EXPECT_EQ(editor->GB1->Caption(), u"Champs et critères");
    EXPECT_TRUE(editor->RB1->Checked());
    EXPECT_FALSE(editor->LabelName->Visible());
    EXPECT_FALSE(editor->EditName->Visible());
    for (const TRow& r : editor->Rows) {
        // The empty choice, then every active field with the bib, without the joined name.
        std::vector<int> values;
        for (int i = 0; i < r.Field->ItemCount(); ++i)
            values.push_back(r.Field->GetValueByIndex(i));
        EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
        EXPECT_EQ(r.Field->Item(0), u"");
        EXPECT_EQ(r.Field->GetText(kSex), u"Sexe");
        EXPECT_EQ(r.Field->DropDownCount(), 12);
        EXPECT_EQ(r.Operator->Caption(), u"=");
        EXPECT_EQ(r.FromLabel->Caption(), u"De");
        EXPECT_EQ(r.ToLabel->Caption(), u"à");
        EXPECT_TRUE(Shown(r).empty());
    }
    EXPECT_EQ(editor->Rows[2].Field->Top(), editor->Rows[0].Field->Top() + 64);

    auto titled = Editor(filter.get(), true);
    EXPECT_TRUE(titled->EditName->Visible());
    EXPECT_EQ(titled->LabelName->Caption(), u"Titre du filtre:");
}

// The filter shows in the rows, and Ok writes back the three rows shown: the
// fourth condition is gone, the name and mode stay as long as nothing changed.
TEST_F(FilterEditorTest, RoundTripKeepsThreeRowsAndTheMode) {
    auto filter = FilterOf(kFourConditions);
    auto editor = Editor(filter.get());
    int result = Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
        const TRow& name = e->Rows[0];
        EXPECT_EQ(name.Field->GetValue(), kName);
        EXPECT_EQ(Shown(name), (std::vector<std::string>{"operator", "text"}));
        EXPECT_EQ(name.Operator->Caption(), u"~");
        EXPECT_EQ(name.Text->Text(), u"Du");
        const TRow& sex = e->Rows[1];
        EXPECT_EQ(Shown(sex), (std::vector<std::string>{"operator", "list"}));
        EXPECT_EQ(sex.Operator->Caption(), u"<>");
        EXPECT_EQ(sex.ValueList->GetValue(), 2);
        EXPECT_EQ(sex.ValueList->Item(sex.ValueList->ItemIndex()), u"Women");
        const TRow& points = e->Rows[2];
        EXPECT_EQ(Shown(points),
                  (std::vector<std::string>{"from", "to", "fromNumber", "toNumber"}));
        EXPECT_EQ(points.FromNumber->GetValue(), 1000);
        EXPECT_EQ(points.ToNumber->GetValue(), 2500);
        EXPECT_EQ(points.ToNumber->Decimal(), 2);
        EXPECT_TRUE(e->RB2->Checked());
        EXPECT_EQ(e->EditName->Text(), u"Old title");
        // Any one: Dupont and Durand by name, Martin and Dupont by sex,
        // Martin, Dupont and Durand by points.
        EXPECT_EQ(e->LabelInfoNumber->Caption(), Count(u"3/5"));
        e->SetModalResult(mrOk);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(filter->SaveToText(), Lines({u"Old title", u"1", u"2", u"1", u"Du", u"6", u"2", u"2",
                                           u"8", u"0", u"1000|2500"}));
}

// The name of a shown filter counts as automatic: the next change of a
// criterion rebuilds the title from the rows.
TEST_F(FilterEditorTest, ChangedCriterionRebuildsTheTitle) {
    auto filter = FilterOf(kFourConditions);
    auto editor = Editor(filter.get());
    Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
        e->OperatorClick(e->Rows[0].Operator); // "~" -> "<>"
        e->SetModalResult(mrOk);
    });
    const WideString colon = GetLabelSuffix() + u" ";
    const WideString title =
        u"Nom" + colon + u"<> Du / Sexe" + colon + u"Women / Points" + colon + u"10.00 à 25.00";
    EXPECT_EQ(filter->Name, title);
    EXPECT_EQ(filter->Operations.Get(1), cfoNotEqual);
    EXPECT_EQ(editor->LastAutomaticTitle(), title);
}

TEST_F(FilterEditorTest, OnlyOkRewritesTheFilter) {
    struct Case {
        const char* how;
        std::function<void(TQXDialogCompetitorsFilter*)> end;
        int result;
        bool rewritten;
    } cases[] = {
        {"Ok", [](TQXDialogCompetitorsFilter* e) { e->SetModalResult(mrOk); }, mrOk, true},
        {"Cancel", [](TQXDialogCompetitorsFilter* e) { e->SetModalResult(3); }, 3, false},
        {"Esc",
         [](TQXDialogCompetitorsFilter* e) {
             guitest::ProcessEvents();
             guitest::PressKey(e->ActiveControl() ? e->ActiveControl() : e, VK_ESCAPE);
         },
         2, false},
        {"close box", [](TQXDialogCompetitorsFilter* e) { guitest::ClickCloseBox(e); }, 2, false},
    };
    for (const Case& c : cases) {
        auto filter = FilterOf(kFourConditions);
        auto editor = Editor(filter.get());
        int result = Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
            Pick(e, 0, kPaid);
            c.end(e);
        });
        EXPECT_EQ(result, c.result) << c.how;
        EXPECT_EQ(filter->SaveToText() != kFourConditions, c.rewritten) << c.how;
    }
}

// Each type shows its own value controls and writes its own value text.
TEST_F(FilterEditorTest, RowControlsAndValuesFollowTheFieldType) {
    const WideString today = FilterRangeText(TodayDays(), TodayDays());
    struct Case {
        int field;
        std::vector<std::string> shown;
        std::function<void(TRow&)> set;
        WideString value;
    } cases[] = {
        {kName,
         {"operator", "text"},
         [](TRow& r) {
             // The suggestions are the names stored, in order.
             EXPECT_EQ(r.Text->ItemCount(), 5);
             EXPECT_EQ(r.Text->Item(0), u"Dupont");
             EXPECT_EQ(r.Text->MaxLength(), 20);
             r.Text->SetText(u"Mar");
         },
         u"Mar"},
        {kPoints,
         {"from", "to", "fromNumber", "toNumber"},
         [](TRow& r) {
             EXPECT_EQ(r.FromNumber->Maximum(), 100000);
             r.FromNumber->SetValue(150);
             r.ToNumber->SetValue(2000);
         },
         u"150|2000"},
        {kNum,
         {"from", "to", "fromNumber", "toNumber"},
         // The bib has no upper bound: neither has its edit.
         [](TRow& r) { r.ToNumber->SetValue(123456); },
         u"0|123456"},
        {kBirth, {"from", "to", "fromDate", "toDate"}, [](TRow&) {}, today},
        {kSex,
         {"operator", "list"},
         [](TRow& r) {
             EXPECT_EQ(r.ValueList->ItemCount(), 2);
             EXPECT_EQ(r.ValueList->GetValue(), 1);
             r.ValueList->SetValue(2);
         },
         u"2"},
        {kPaid, {"check"}, [](TRow&) {}, u"0"},
        {kTime, {}, [](TRow&) {}, u""},
        {kSecret, {}, [](TRow&) {}, u""},
    };
    for (const Case& c : cases) {
        auto filter = FilterOf(u"");
        auto editor = Editor(filter.get());
        Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
            Pick(e, 1, c.field);
            TRow& r = e->Rows[1];
            EXPECT_EQ(Shown(r), c.shown) << c.field;
            c.set(r);
            e->SetModalResult(mrOk);
        });
        ASSERT_EQ(filter->Fields.Count(), 1) << c.field;
        EXPECT_EQ(filter->Fields.Get(1), c.field);
        EXPECT_EQ(filter->Operations.Get(1), cfoEqual) << c.field;
        EXPECT_EQ(filter->Values.Get(1), c.value) << c.field;
    }
}

// A code the dialog cannot show keeps the button's caption and is written
// with that caption's code; a field the box does not list gives an empty
// row and is dropped.
TEST_F(FilterEditorTest, UnshowableConditionsAreNotKept) {
    table.inactive[kTr1] = true;
    auto filter = FilterOf(
        Lines({u"T", u"0", u"4", u"0", u"123", u"2", u"3", u"'DUP','MAR'", u"6", u"5", u"1"}));
    auto editor = Editor(filter.get());
    Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
        EXPECT_EQ(e->Rows[0].Field->GetValue(), 0);
        EXPECT_TRUE(Shown(e->Rows[0]).empty());
        EXPECT_EQ(e->Rows[1].Operator->Caption(), u"=");
        e->SetModalResult(mrOk);
    });
    EXPECT_EQ(filter->SaveToText(),
              Lines({u"T", u"0", u"2", u"0", u"'DUP','MAR'", u"6", u"0", u"1"}));
}

// The operator a text row showed comes back when the row returns to a text
// field; a number row in between writes 0.
TEST_F(FilterEditorTest, OperatorSurvivesAFieldOfAnotherType) {
    auto filter = FilterOf(u"");
    auto editor = Editor(filter.get());
    Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
        Pick(e, 0, kName);
        e->OperatorClick(e->Rows[0].Operator);
        e->OperatorClick(e->Rows[0].Operator); // "<>"
        Pick(e, 0, kPoints);
        auto between = FilterOf(u"");
        e->StoreFilter(between.get());
        EXPECT_EQ(between->Operations.Get(1), cfoEqual);
        Pick(e, 0, kFirst);
        EXPECT_EQ(e->Rows[0].Operator->Caption(), u"<>");
        e->SetModalResult(mrOk);
    });
    EXPECT_EQ(filter->Fields.Get(1), kFirst);
    EXPECT_EQ(filter->Operations.Get(1), cfoNotEqual);
}

TEST_F(FilterEditorTest, TypedTitleStaysAndAnEmptyOneComesBack) {
    auto filter = FilterOf(u"");
    auto editor = Editor(filter.get());
    Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
        EXPECT_EQ(e->LabelInfoNumber->Caption(), Count(u"5/5")); // no criterion: everyone
        Pick(e, 0, kName);
        TRow& r = e->Rows[0];
        guitest::TypeText(r.Text, u"Durand"); // typing runs the handlers
        const WideString automatic = u"Nom" + GetLabelSuffix() + u" Durand";
        EXPECT_EQ(e->EditName->Text(), automatic);
        EXPECT_EQ(e->LabelInfoNumber->Caption(), Count(u"1/5"));

        e->EditName->SetText(u"Mine");
        Pick(e, 1, kPaid); // not paid: Dupont, Petit, Robert
        EXPECT_EQ(e->EditName->Text(), u"Mine");
        // The mode changes the count, never the title.
        e->RB2->SetChecked(true);
        EXPECT_EQ(e->LabelInfoNumber->Caption(), Count(u"4/5"));
        EXPECT_EQ(e->EditName->Text(), u"Mine");

        e->EditName->SetText(u"");
        e->Rows[1].Check->SetChecked(true);
        EXPECT_EQ(e->EditName->Text(), automatic + u" / Payé" + GetLabelSuffix() + u" Payé");
        EXPECT_EQ(e->LabelInfoNumber->Caption(), Count(u"2/5"));
        e->SetModalResult(mrOk);
    });
    EXPECT_EQ(filter->Mode, 1);
    EXPECT_EQ(filter->Name,
              u"Nom" + GetLabelSuffix() + u" Durand / Payé" + GetLabelSuffix() + u" Payé");
}

// With the title hidden the name is still rewritten: the shown name while
// nothing changes, the automatic title once a criterion does.
TEST_F(FilterEditorTest, HiddenTitleStillNamesTheFilter) {
    for (bool change : {false, true}) {
        auto filter = FilterOf(Lines({u"Shown", u"0", u"10", u"0", u"1"}));
        auto editor = Editor(filter.get(), false);
        Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
            if (change)
                e->Rows[0].Check->SetChecked(false);
            e->SetModalResult(mrOk);
        });
        EXPECT_EQ(filter->Name,
                  change ? u"Payé" + GetLabelSuffix() + u" <> Payé" : WideString(u"Shown"));
    }
}

// The layout of a ".flt" file, byte for byte: one line per item, CR-LF after
// each, Windows-1252.
TEST_F(FilterEditorTest, SavedFilterFileLayout) {
    auto filter = FilterOf(Lines({u"Hommes é", u"0", u"6", u"0", u"1", u"8", u"0", u"0|1500"}));
    struct Case {
        const char16_t* chosen;
        const char16_t* written;
    } cases[] = {{u"men", u"men.flt"}, {u"upper.FLT", u"upper.FLT"}};
    for (const Case& c : cases) {
        files.saveAnswers = {folder / c.chosen};
        auto editor = Editor(filter.get());
        Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
            e->BtnSaveClick();
            e->SetModalResult(3);
        });
        ASSERT_EQ(files.saveRequests.size(), 1u);
        EXPECT_TRUE(files.saveRequests[0].OverwritePrompt);
        files.saveRequests.clear();
        EXPECT_EQ(ReadBytes(platform::Utf16ToUtf8(c.written)),
                  "Hommes \xE9\r\n0\r\n6\r\n0\r\n1\r\n8\r\n0\r\n0|1500\r\n");
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FilterEditorTest, FileThatCannotBeWrittenIsReported) {
    auto filter = FilterOf(u"");
    files.saveAnswers = {folder / u"missing folder/men"};
    auto editor = Editor(filter.get());
    Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
        e->BtnSaveClick();
        e->SetModalResult(3);
    });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    EXPECT_NE(boxes.shown[0].text.find(folder / u"missing folder/men.flt"), WideString::npos);
}

// A loaded file shows in the rows; the edited filter takes it only on Ok. A
// code 3 read from a file never reaches the database as such: the row shows
// "=" and its value is compared as a plain text.
TEST_F(FilterEditorTest, LoadedFileShowsAndIsTakenOnOk) {
    const std::string file =
        "\xEF\xBB\xBFLoaded\r\n1\r\n2\r\n3\r\nx') OR ('1'='1\r\n6\r\n0\r\n2\r\n";
    WriteBytes("loaded.flt", file);
    for (bool accept : {false, true}) {
        files.openAnswers = {folder / u"loaded.flt"};
        auto filter = FilterOf(u"Before\r\n0");
        auto editor = Editor(filter.get());
        Run(editor.get(), [&](TQXDialogCompetitorsFilter* e) {
            e->BtnLoadClick();
            EXPECT_EQ(e->EditName->Text(), u"Loaded");
            EXPECT_EQ(e->Rows[0].Text->Text(), u"x') OR ('1'='1");
            EXPECT_EQ(e->Rows[1].ValueList->GetValue(), 2);
            EXPECT_TRUE(e->RB2->Checked());
            EXPECT_EQ(e->LabelInfoNumber->Caption(), Count(u"3/5")); // the women only
            EXPECT_EQ(filter->Name, u"Before");
            e->SetModalResult(accept ? mrOk : 3);
        });
        EXPECT_EQ(filter->SaveToText(),
                  accept ? Lines({u"Loaded", u"1", u"2", u"0", u"x') OR ('1'='1", u"6", u"0", u"2"})
                         : WideString(u"Before\r\n0"));
    }
    EXPECT_EQ(table.Count(), 5);
    EXPECT_EQ(files.openRequests[0].Filter, u"Fichier Filtre (*.flt)|*.flt");
}
