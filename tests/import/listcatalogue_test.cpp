// The catalogue of federation lists: titles by edition word and federation,
// the OESV edition text, and the rows the dispatcher reads.

#include "import/listcatalogue.h"

#include "tests/event/event_context_test.h"

#include <gtest/gtest.h>

// Each case gives the list, the edition, the event's edition word and regulation, whether titles
// are filtered, the expected title, and the expected numbered flag. The flag is set even when the
// title is empty. A " n°" suffix appears only when numbered is true and the edition is not zero.
// List 29 shows its edition through FormatOesvEdition.
TEST(ListCatalogue, TitlesFollowTheEditionWordAndTheFederation) {
    const AnsiString nivora = "NIVORA PRO", pendra = "PENDRA PRO", tundrel = "TUNDREL PRO";
    struct Case {
        int list;
        int edition;
        AnsiString word;
        int regulation;
        bool filter;
        const char16_t* title;
        bool numbered;
    } cases[] = {
        {9, 0, nivora, 0, false, u"Liste FIS Freestyle", true},
        {9, 5, nivora, 0, false, u"Liste FIS Freestyle n\u00B05", true},
        {23, 12, nivora, 0, false, u"Liste Swiss-Ski Snowboard", false},
        {39, 3, nivora, 0, false, u"Liste des adh\u00E9rents Ski Open", false},
        {55, 4, nivora, 0, false, u"Calendrier FFS n\u00B04", true},
        // List 1 belongs to the alpine edition, hidden there from the FFS
        // and the USSA when the titles are filtered.
        {1, 3, nivora, 0, false, u"", true},
        {1, 3, pendra, 0, false, u"Liste FIS Alpin n\u00B03", true},
        {1, 3, pendra, 0, true, u"", true},
        {1, 3, pendra, 41, true, u"", true},
        {1, 3, pendra, 11, true, u"Liste FIS Alpin n\u00B03", true},
        // Course lists, whatever the edition word.
        {57, 3, nivora, 0, false, u"Liste des pistes FIS (Suisse, SUI) n\u00B03", true},
        {60, 0, "", 11, true, u"Liste des pistes FIS (USA, USA)", true},
        {29, 201502, pendra, 0, false, u"Liste OESV sans points n\u00B002_2014", true},
        {29, 201502, tundrel, 21, true, u"Liste OESV sans points n\u00B002_2014", true},
        {29, 201502, nivora, 21, true, u"", true},
        {15, 0, nivora, 11, true, u"", true},
        {23, 0, nivora, 11, true, u"Liste Swiss-Ski Snowboard", false},
        {15, 0, nivora, 0, true, u"Liste FFS Snowboard", true},
        {0, 1, nivora, 0, false, u"", true},
        {61, 1, nivora, 0, false, u"", true},
        {4, 1, nivora, 0, false, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "list " << c.list << " " << c.word);
        // Starting numbered at the opposite of the expected value proves ImportListTitle writes
        // the flag on every call.
        bool numbered = !c.numbered;
        EXPECT_EQ(ImportListTitle(c.list, c.edition, numbered, c.filter, {c.word, c.regulation}),
                  WideString(c.title));
        EXPECT_EQ(numbered, c.numbered);
    }
}

// The last two digits are the issue and the rest minus one is the season: 201502 gives "02_2014".
// For 7 the season part is 0, so it becomes -1.
TEST(ListCatalogue, TheOesvEditionTextIsTheIssueThenTheSeason) {
    EXPECT_EQ(FormatOesvEdition(201502), "02_2014");
    EXPECT_EQ(FormatOesvEdition(201512), "12_2014");
    EXPECT_EQ(FormatOesvEdition(7), "07_-1");
}

// Scans list numbers 0 to 70 and requires each found descriptor to carry its own number, with 46
// found in all.
TEST(ListCatalogue, EveryListOfTheCatalogueHasOneRow) {
    int rows = 0;
    for (int list = 0; list <= 70; ++list)
        if (const TListDescriptor* row = FindListDescriptor(list)) {
            EXPECT_EQ(row->number, list);
            ++rows;
        }
    EXPECT_EQ(rows, 46);
    // Only the Swiss-Ski alpine and nordic lists change field 26's default.
    for (int list = 0; list <= 70; ++list) {
        if (const TListDescriptor* row = FindListDescriptor(list)) {
            EXPECT_EQ(row->handicapDefault, list == 21 || list == 22) << list;
        }
    }
}

using ListCatalogueContextTest = EventContextTest;

// TListTitleContext::Of reads the edition word and the regulation from the open event. The calls
// without a context argument use that event: with regulation 11 and filtering on, lists 15 and 28
// are hidden but 23 is not. For list 56, the " (France, FRA)" suffix is added after the translated
// title.
TEST_F(ListCatalogueContextTest, TitlesAskTheEventAndTheLanguage) {
    OpenEvent({{"REGULATION", "11"}});
    const TListTitleContext context = TListTitleContext::Of(Context());
    EXPECT_EQ(context.editionWord, "NIVORA PRO");
    EXPECT_EQ(context.regulation, 11);
    bool numbered = false;
    EXPECT_EQ(ImportListTitle(15, 0, numbered, true), u"");
    EXPECT_EQ(ImportListTitle(28, 0, numbered, true), u"");
    EXPECT_EQ(ImportListTitle(23, 0, numbered, true), u"Liste Swiss-Ski Snowboard");

    // Lists 14 and 55 keep their French title in every language.
    Translate({{"CommonSki", "ImportList09", u"FIS freestyle list"},
               {"CommonSki", "ImportList14", u"FFS freestyle list"},
               {"CommonSki", "ImportList56", u"FIS courses"}});
    EXPECT_EQ(ImportListTitle(9, 0, numbered, false), u"FIS freestyle list");
    EXPECT_EQ(ImportListTitle(14, 0, numbered, false), u"Liste FFS Freestyle");
    EXPECT_EQ(ImportListTitle(55, 0, numbered, false), u"Calendrier FFS");
    EXPECT_EQ(ImportListTitle(56, 0, numbered, false), u"FIS courses (France, FRA)");
}
