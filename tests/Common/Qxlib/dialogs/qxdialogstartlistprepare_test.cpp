// The start-list preparation dialog on a sample race: the Bibo order, the
// tie warning, the selection by one filter or by a list of filters, and the
// filters it owns.

#include "Common/Qxlib/dialogs/qxdialogstartlistprepare.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxcomboboxtext.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/dialogs/qxdialogcompetitorsfilterslist.h"
#include "Common/Qxlib/dialogs/qxfilterrules.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "event/parameters.h"
#include "tests/Common/Qxlib/dialogs/filter_fixture.h"
#include "tests/Common/Qxlib/dialogs/startlist_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// Fixture on the small race: each test gets a start-list editor over the race's competitors,
// emptied first, and builds preparation dialogs against it through Prepare.
class PrepareTest : public StartListTest {
protected:
    // The race is opened before the editor is made, and the editor's numbers are cleared, so each
    // test sees only the numbers that the dialog adds.
    void SetUp() override {
        StartListTest::SetUp();
        OpenSmallRace();
        editor = Editor();
        SetNumbers(editor.get(), {});
    }
    // The editor is freed before the base fixture's teardown runs.
    void TearDown() override {
        editor.reset();
        StartListTest::TearDown();
    }

    // Copies the candidates into a TQXList2 in the order given, and the dialog keeps that order:
    // {3, 1, 2} stays {3, 1, 2} in Selection.
    std::unique_ptr<TQXDialogStartListPrepare> Prepare(std::initializer_list<int> candidates) {
        TQXList2<int> list;
        for (int n : candidates)
            list.Add(n);
        return std::make_unique<TQXDialogStartListPrepare>(nullptr, editor.get(), competitors,
                                                           list);
    }

    // The nation of a competitor: the condition of the tests' filters.
    WideString NationOf(int bib) { return race.Competitor(bib)->nation; }
    // Gives an independent answer to which bibs a condition 12 equal to the nation accepts. It
    // queries the table directly with an empty second list, and the filter is freed on return.
    std::vector<int> BibsOfNation(const WideString& nation) {
        std::unique_ptr<TQXCompetitorsFilter> filter(competitors->NewFilter());
        filter->AddCondition(12, cfoEqual, nation);
        TQXList2<int> bibs;
        competitors->QuerySelectNumbers(bibs, TQXList2<int>(), filter.get());
        return Items(bibs);
    }

    std::unique_ptr<TQXDialogStartList> editor;
};

} // namespace

// With no filter, the selection, both counts and the number to add all equal the three candidates.
// The cancel button is labelled "Fermer" but closes with mrOk.
TEST_F(PrepareTest, StartsOnTheCandidates) {
    auto prepare = Prepare({3, 1, 2});
    EXPECT_EQ(Items(prepare->Selection()), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(prepare->LabelInfoRanked->Caption(), u"3");
    EXPECT_EQ(prepare->LabelInfoSelected->Caption(), u"3");
    EXPECT_EQ(prepare->EditQualified->GetValue(), 3);
    EXPECT_EQ(prepare->EditBibo->GetValue(), 0); // the event context's default
    EXPECT_TRUE(prepare->CheckBoxAddAfter->Checked());
    EXPECT_EQ(prepare->LabelBibo->Caption(), u"Bibo" + GetLabelSuffix());
    EXPECT_EQ(prepare->LabelQualified->Caption(), u"Sélectionnés" + GetLabelSuffix());
    EXPECT_EQ(prepare->BtnCancel->Caption(), u"Fermer");
    EXPECT_EQ(prepare->BtnCancel->ModalResult(), mrOk);
    EXPECT_NE(prepare->SelectionFilter(), nullptr);
}

// "Ajouter" adds the first N selected, the Bibo first of them reversed; the
// dialog stays, so a second press adds them again (duplicates the editor
// marks).
TEST_F(PrepareTest, AddingWithBibo) {
    // With qualified Q, bibo B and after A, the first Q of the selection are taken and the first B
    // of those reversed. The result is appended to the before numbers if A, and replaces them
    // otherwise. Example: Q 5 and B 3 give {13, 12, 11, 14, 15}, placed after 7.
    struct Case {
        int qualified, bibo;
        bool after;
        std::vector<int> before, added;
    } cases[] = {
        {5, 3, true, {7}, {7, 13, 12, 11, 14, 15}},
        {3, 5, true, {}, {13, 12, 11}},
        {4, 0, false, {7, 8}, {11, 12, 13, 14}},
        {0, 2, false, {7, 8}, {}},
        {0, 2, true, {7, 8}, {7, 8}},
    };
    // Each case empties the editor, puts back its before numbers, and builds a fresh dialog on six
    // candidates.
    for (const Case& c : cases) {
        SetNumbers(editor.get(), {});
        TQXList2<int> before;
        for (int n : c.before)
            before.Add(n);
        editor->AppendNumbers(before);
        auto prepare = Prepare({11, 12, 13, 14, 15, 16});
        prepare->EditQualified->SetValue(c.qualified);
        prepare->EditBibo->SetValue(c.bibo);
        prepare->CheckBoxAddAfter->SetChecked(c.after);
        prepare->BtnSaveClick();
        EXPECT_EQ(Items(editor->Numbers()), c.added) << c.qualified << " " << c.bibo;
        // Adding leaves the dialog's own selection untouched.
        EXPECT_EQ(prepare->Selection().Count(), 6);
    }
    // Two presses on a dialog over {11, 12} append the pair twice. The editor then reports 11 and
    // 12 as duplicated, yet no message box is shown.
    SetNumbers(editor.get(), {});
    auto prepare = Prepare({11, 12});
    prepare->BtnSaveClick();
    prepare->BtnSaveClick();
    EXPECT_EQ(Items(editor->Numbers()), (std::vector<int>{11, 12, 11, 12}));
    EXPECT_EQ(NumbersText(DuplicatedNumbers(editor->Numbers())), u"11, 12");
    EXPECT_TRUE(boxes.shown.empty());
}

// Ranks 13 and 14 tie at 3, and 15 has none. A bibo of 3 ends on 13 while 14 shares its place, so
// it warns; a bibo of 2 ends on rank 2 and is silent.
TEST_F(PrepareTest, TieAcrossTheEdgeOfTheBibo) {
    for (auto [bibo, warns] : {std::pair{3, true}, std::pair{2, false}}) {
        boxes.shown.clear();
        auto prepare = Prepare({11, 12, 13, 14, 15});
        prepare->SetRanks({{11, 1}, {12, 2}, {13, 3}, {14, 3}});
        prepare->EditBibo->SetValue(bibo);
        prepare->BtnSaveClick();
        if (warns) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].kind, "warning");
            EXPECT_EQ(boxes.shown[0].text, u"Attention aux égalités à la place 3 pour le bibo");
        } else {
            EXPECT_TRUE(boxes.shown.empty()) << bibo;
        }
    }
}

// One filter narrows the candidates to those it accepts, in candidate
// order; a cancelled filter still resets the number to add.
TEST_F(PrepareTest, SelectionByOneFilter) {
    // The candidates run from place 8 down to 1, so the expected order is the reverse of places,
    // not the bib order.
    const WideString nation = NationOf(BuiltBib(1));
    std::vector<int> candidates;
    for (int place = 8; place >= 1; --place)
        candidates.push_back(BuiltBib(place));
    TQXList2<int> list;
    for (int n : candidates)
        list.Add(n);
    auto prepare =
        std::make_unique<TQXDialogStartListPrepare>(nullptr, editor.get(), competitors, list);

    prepare->EditQualified->SetValue(2);
    // The filter editor closes with result 3 rather than mrOk: the selection stays at all 8
    // candidates, and the number to add goes from 2 back to 8.
    guitest::OnNextModal([](TCustomForm* form) { form->SetModalResult(3); });
    prepare->BtnFilterClick();
    EXPECT_EQ(prepare->EditQualified->GetValue(), 8);
    EXPECT_EQ(prepare->Selection().Count(), 8);

    // Row 0 is set to field 12, FieldSelect is called for that row, then the nation text is
    // entered and the editor is accepted.
    guitest::OnNextModal([&](TCustomForm* form) {
        auto* filterEditor = dynamic_cast<TQXDialogCompetitorsFilter*>(form);
        ASSERT_NE(filterEditor, nullptr);
        filterEditor->Rows[0].Field->SetValue(12);
        filterEditor->FieldSelect(filterEditor->Rows[0].Field);
        filterEditor->Rows[0].Text->SetText(nation);
        filterEditor->SetModalResult(mrOk);
    });
    prepare->BtnFilterClick();
    // The expected list keeps the candidate order and drops those the reference query does not
    // return.
    const std::vector<int> ofNation = BibsOfNation(nation);
    std::vector<int> expected;
    for (int bib : candidates)
        if (std::find(ofNation.begin(), ofNation.end(), bib) != ofNation.end())
            expected.push_back(bib);
    EXPECT_EQ(Items(prepare->Selection()), expected);
    EXPECT_EQ(prepare->LabelInfoSelected->Caption(), AsciiToWide(std::to_string(expected.size())));
    // The ranked count still shows all 8 candidates, whatever the filter keeps.
    EXPECT_EQ(prepare->LabelInfoRanked->Caption(), u"8");
    // The same filter is edited again by the next press.
    EXPECT_EQ(prepare->SelectionFilter()->Values.Get(1), nation);
}

// A list of filters selects the first filter's candidates, then the new
// ones of the next filter, and so on; the filters left in the list are the
// dialog's and go with it.
TEST_F(PrepareTest, SelectionByAListOfFilters) {
    // Finds a nation different from that of place 1 among places 2 to 8. The test cannot run
    // without one.
    const WideString first = NationOf(BuiltBib(1));
    WideString second;
    for (int place = 2; place <= 8 && second.empty(); ++place)
        if (NationOf(BuiltBib(place)) != first)
            second = NationOf(BuiltBib(place));
    ASSERT_FALSE(second.empty());
    // The event's newest filter-list backup: the second nation, then both.
    TQXList2<WideString> texts;
    // These texts become the newest filter-list backup in the event's parameters, which the list
    // editor loads: one filter named "Second" and one named "Both".
    texts.Add(u"Second\r\n0\r\n12\r\n0\r\n" + second);
    texts.Add(u"Both\r\n1\r\n12\r\n0\r\n" + first + u"\r\n12\r\n0\r\n" + second);
    RotateFilterBackups(*Context().GetDbParameters(), texts, u"stamp");

    TQXList2<int> candidates;
    for (int place = 1; place <= 8; ++place)
        candidates.Add(BuiltBib(place));
    auto prepare =
        std::make_unique<TQXDialogStartListPrepare>(nullptr, editor.get(), competitors, candidates);
    // The list editor is accepted unchanged after checking that it shows the two stored filters.
    guitest::OnNextModal([](TCustomForm* form) {
        auto* listEditor = dynamic_cast<TQXDialogCompetitorsFiltersList*>(form);
        ASSERT_NE(listEditor, nullptr);
        EXPECT_EQ(listEditor->Counts().Count(), 2);
        form->SetModalResult(mrOk);
    });
    prepare->BtnFiltersClick();
    ASSERT_EQ(prepare->FilterList().Count(), 2);
    std::vector<int> expected;
    // "Second" selects its nation by place first. "Both" then adds only the bibs not yet selected,
    // which are the first nation's.
    for (const WideString& nation : {second, first})
        for (int place = 1; place <= 8; ++place)
            if (NationOf(BuiltBib(place)) == nation)
                expected.push_back(BuiltBib(place));
    EXPECT_EQ(Items(prepare->Selection()), expected);
    // The number to add follows the size of the new selection.
    EXPECT_EQ(prepare->EditQualified->GetValue(), int(expected.size()));
    EXPECT_EQ(prepare->LabelInfoRanked->Caption(), u"8");
}

namespace {

// A filter that counts the live filters of its kind.
int g_liveFilters = 0;
// The constructor and destructor keep g_liveFilters equal to the number of CountedFilter objects
// alive.
class CountedFilter : public TQXCompetitorsFilter {
public:
    CountedFilter() { ++g_liveFilters; }
    ~CountedFilter() override { --g_liveFilters; }
};

// Every filter the table hands out, to the dialog or to the list editor, is counted.
class CountingTable : public FilterTable {
public:
    TQXCompetitorsFilter* NewFilter() const override { return new CountedFilter(); }
};

// The test record table with a start list beside it.
class PrepareOwnershipTest : public TwoConnectionsTest {
protected:
    // Parameters are attached to the table so the filter backups written by the test can be found.
    // Bib 2 gets the value 2 under kSex, and bibs 1 and 3 get 1.
    void SetUp() override {
        TwoConnectionsTest::SetUp();
        table.SetDb(&db);
        ASSERT_TRUE(table.CreateTable());
        parameters.SetDb(&db);
        parameters.CreateTable();
        table.parameters = &parameters;
        startList.SetDb(&db);
        startList.CreateTable();
        for (int bib = 1; bib <= 3; ++bib)
            table.AddRecord(Person(bib, u"Name", u"First", {{kSex, bib == 2 ? u"2" : u"1"}}), 0);
    }

    CountingTable table;
    TQXDbParameters parameters{false, "TPARAMETERS", ""};
    TQXDbStartList startList{false, "TSTARTLIST_HEAT1"};
    ScriptedMessageBoxes boxes;
};

} // namespace

// The filters the filter-list editor leaves in the dialog's list are freed
// with the dialog, as is its selection filter.
TEST_F(PrepareOwnershipTest, OwnsTheFiltersOfItsList) {
    // Three filters are stored as the newest backup; "Men again" repeats the condition of "Men".
    TQXList2<WideString> texts;
    texts.Add(u"Men\r\n0\r\n6\r\n0\r\n1");
    texts.Add(u"Women\r\n0\r\n6\r\n0\r\n2");
    texts.Add(u"Men again\r\n0\r\n6\r\n0\r\n1");
    RotateFilterBackups(parameters, texts, u"stamp");
    // Nothing is counted before the dialog exists, so later counts are the dialog's alone.
    ASSERT_EQ(g_liveFilters, 0);
    {
        TQXDialogStartList editor(nullptr, &startList, &table, nullptr, nullptr);
        auto prepare = std::make_unique<TQXDialogStartListPrepare>(nullptr, &editor, &table,
                                                                   IntList({3, 2, 1}));
        // Construction makes exactly one filter.
        EXPECT_EQ(g_liveFilters, 1); // the selection filter
        guitest::OnNextModal([](TCustomForm* form) {
            auto* listEditor = dynamic_cast<TQXDialogCompetitorsFiltersList*>(form);
            ASSERT_NE(listEditor, nullptr);
            // Four filters are alive here: the selection filter plus the three loaded into the
            // list.
            EXPECT_EQ(g_liveFilters, 4);
            listEditor->Grid->SetRow(2);
            // Deleting a row frees its filter at once, bringing the count to 3.
            listEditor->ActionDeleteExecute();
            EXPECT_EQ(g_liveFilters, 3);
            form->SetModalResult(mrOk);
        });
        prepare->BtnFiltersClick();
        EXPECT_EQ(prepare->FilterList().Count(), 2);
        // The two filters left, applied over candidates 3, 2, 1, select 3 and 1, then add 2.
        EXPECT_EQ(Items(prepare->Selection()), (std::vector<int>{3, 1, 2}));
        // After the list editor closes, the dialog holds the two remaining list filters and its
        // selection filter.
        EXPECT_EQ(g_liveFilters, 3);
        prepare.reset();
        // Destroying the dialog frees all three.
        EXPECT_EQ(g_liveFilters, 0);
    }
}

// Without an event context the Bibo starts at 0; with one, at its default.
TEST_F(PrepareOwnershipTest, BiboDefaultOfTheEventContext) {
    // A context without settings whose default bibo count is 4.
    struct Context : TQXParameters {
        TQXDbParameters* GetSettings() override { return nullptr; }
        int GetDefaultBiboCount() override { return 4; }
    } context;
    // The global parameters are saved and put back at the end, because EXPECT failures do not
    // leave the test early and later tests see the global.
    TQXParameters* previous = GetQXParameters();
    // With no context set, the dialog falls back to a bibo of 0.
    SetQXParameters(nullptr);
    TQXDialogStartList editor(nullptr, &startList, &table, nullptr, nullptr);
    EXPECT_EQ(
        TQXDialogStartListPrepare(nullptr, &editor, &table, IntList({1})).EditBibo->GetValue(), 0);
    SetQXParameters(&context);
    EXPECT_EQ(
        TQXDialogStartListPrepare(nullptr, &editor, &table, IntList({1})).EditBibo->GetValue(), 4);
    SetQXParameters(previous);
}
