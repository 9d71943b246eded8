/*
 * Tests the field picker dialog, its plain PickCompetitorField wrapper and the sort order dialog,
 * all over a five-field test table in which Prénom is marked inactive. The picker's constructor
 * options decide which fields it lists and which one it selects first. The wrapper returns the
 * field chosen and reports through a flag whether the question was accepted. GetOrders turns the
 * order dialog's rows into signed field numbers.
 */
#include "Common/Qxlib/dialogs/qxdialogcompetitorsselectfield.h"

#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsorders.h"
#include "tests/Common/Qxlib/db/test_records.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// The items of a field box as (value, text).
std::vector<std::pair<int, WideString>> ItemsOf(const TQXComboBox* box) {
    // Pairs are taken in display order, so a test also checks the order in which the fields are
    // offered.
    std::vector<std::pair<int, WideString>> items;
    for (int i = 0; i < box->ItemCount(); ++i)
        items.emplace_back(box->GetValueByIndex(i), box->Item(i));
    return items;
}

// A table of five fields; the number field is declared identifying too.
std::vector<TestField> FiveFields() {
    // Fields are numbered from 1 in this order in the picker's box, with 0 for "Aucun".
    return {
        {"C_NUM", qftDecimal, 0, 0, 0, 0, u"Dossard", true},
        {"C_NAME", qftText, 20, 0, 0, 0, u"Nom"},
        {"C_FIRST", qftText, 20, 0, 0, 0, u"Prénom"},
        {"C_SEX", qftListCode, 0, 0, 0, 0, u"Sexe"},
        {"C_CODE", qftText, 8, 0, 0, 0, u"Code", true},
    };
}

class FieldPickerTest : public ::testing::Test {
protected:
    FieldPickerTest() {
        table.tr1 = table.tr2 = 0;
        // Field 3, Prénom, is inactive, so no case below lists it on its own.
        table.inactive[3] = true;
    }
    TestRecords table{FiveFields()};
};

} // namespace

TEST_F(FieldPickerTest, ListsTheFieldsAsEachCallerAsks) {
    const WideString recommended = u" (Recommandé)";
    struct Case {
        const char* caller;
        int initial;
        // The flags are passed to the picker in this order: number offers the bib, joined adds the
        // combined "Nom Prénom" entry as 6, and mark adds the recommended suffix to the
        // identifying code field.
        bool number, joined, mark;
        std::vector<std::pair<int, WideString>> items;
        int selected;
    } cases[] = {
        {"filter list",
         0,
         true,
         false,
         false,
         {{0, u"Aucun"}, {1, u"Dossard"}, {2, u"Nom"}, {4, u"Sexe"}, {5, u"Code"}},
         0},
        {"start list",
         4,
         false,
         false,
         false,
         {{0, u"Aucun"}, {2, u"Nom"}, {4, u"Sexe"}, {5, u"Code"}},
         4},
        // Never the bib, even though the table calls it identifying.
        {"qualifying event",
         5,
         true,
         true,
         true,
         {{0, u"Aucun"},
          {1, u"Dossard"},
          {2, u"Nom"},
          {4, u"Sexe"},
          {5, u"Code" + recommended},
          {6, u"Nom Prénom"}},
         5},
        {"a field not listed",
         3,
         true,
         false,
         false,
         {{0, u"Aucun"}, {1, u"Dossard"}, {2, u"Nom"}, {4, u"Sexe"}, {5, u"Code"}},
         0},
    };
    for (const Case& c : cases) {
        TQXDialogCompetitorsSelectField picker(nullptr, &table, c.initial, c.number, c.joined,
                                               c.mark, u"");
        EXPECT_EQ(ItemsOf(picker.ComboBox), c.items) << c.caller;
        EXPECT_EQ(picker.GetField(), c.selected) << c.caller;
        // The empty title passed in becomes the caption, and the group box keeps its default
        // title.
        EXPECT_EQ(picker.Caption(), u"") << c.caller;
        EXPECT_EQ(picker.GroupBox1->Caption(), u"Sélection du champ") << c.caller;
    }
}

// The question of a qualifying event's link field, through the plain
// function: the chosen field on Ok, "Aucun" told from a cancelled question.
TEST_F(FieldPickerTest, AnswersTheQualifyingEventQuestion) {
    const WideString question =
        GetCommonMessageText(356, u"Quel champ permet de reconnaitre les concurrents ?");
    struct Case {
        const char* how;
        int choose;
        int result;
        int field;
        bool accepted;
    } cases[] = {
        {"Ok on the preselected code", -1, mrOk, 5, true},
        {"Ok on the name", 2, mrOk, 2, true},
        {"Ok on Aucun", 0, mrOk, 0, true},
        {"Cancel", 2, 3, 0, false},
        {"Esc", 2, 2, 0, false},
    };
    for (const Case& c : cases) {
        guitest::OnNextModal([&](TCustomForm* form) {
            auto* picker = dynamic_cast<TQXDialogCompetitorsSelectField*>(form);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->GroupBox1->Caption(), question);
            EXPECT_EQ(picker->GetField(), 5);
            if (c.choose >= 0)
                picker->ComboBox->SetValue(c.choose);
            picker->SetModalResult(c.result);
        });
        // The flag starts at the opposite of what is expected, so each check proves that
        // PickCompetitorField wrote it.
        bool accepted = !c.accepted;
        EXPECT_EQ(PickCompetitorField(&table, 5, true, true, true, question, &accepted), c.field)
            << c.how;
        EXPECT_EQ(accepted, c.accepted) << c.how;
    }
}

TEST_F(FieldPickerTest, SortOrderDialogAnswersTheRowsInOrder) {
    struct Case {
        const char* what;
        // GetOrders gives one entry per row that has a field, in row order: the field number,
        // negated when the row is descending. Rows without a field are skipped even when their
        // descending box is checked, and a field used twice is kept twice.
        std::vector<std::pair<int, bool>> rows; // field and descending of each row
        std::vector<int> orders;
    } cases[] = {
        {"as built", {}, {1}},
        {"a field only in row 2", {{0, false}, {2, true}, {0, false}}, {-2}},
        {"every row empty", {{0, false}, {0, false}, {0, false}}, {}},
        {"one field twice", {{4, false}, {5, false}, {4, true}}, {4, 5, -4}},
        {"descending without a field", {{2, false}, {0, true}, {0, false}}, {2}},
    };
    for (const Case& c : cases) {
        TQXDialogCompetitorsOrders dialog(nullptr, &table);
        EXPECT_EQ(dialog.Caption(), u"Ordre de tri");
        EXPECT_EQ(dialog.CBs[2]->Caption(), u"Décroissant");
        EXPECT_EQ(ItemsOf(dialog.ComboBoxes[2]), ItemsOf(dialog.ComboBoxes[0]));
        EXPECT_EQ(dialog.ComboBoxes[0]->GetText(1), u"Dossard");
        for (size_t row = 0; row < c.rows.size(); ++row) {
            dialog.ComboBoxes[row]->SetValue(c.rows[row].first);
            dialog.CBs[row]->SetChecked(c.rows[row].second);
        }
        TQXList2<int> orders;
        // The 99 is not in any expected result, so GetOrders clears the list before it fills it.
        orders.Add(99); // replaced, not added to
        dialog.GetOrders(orders);
        EXPECT_EQ(Ints(orders), c.orders) << c.what;
    }
}
