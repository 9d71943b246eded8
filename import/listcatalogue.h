#pragma once
// The catalogue of the federation lists that the program can import: one
// descriptor per list number with its title, the product editions and the
// federation that offer it, whether its title carries the edition number, and
// the importer that reads its files. The import dispatcher and the list
// titles both read this one table; a list whose importer is not part of the
// program yet has no importer in its row and imports nothing.
//
// Titles are language texts of section "CommonSki" with their French
// defaults; three lists (14, 42, 55) show their French title in every
// language. The course lists (56 to 60, 62 to 65) are titled by the country
// of their federation, whatever the edition.

#include "platform/core/text.h"

class TDbCompetitorsImport;
class TParameters;

// Reads the list's files of the edition from the folder into the table:
// 1 when imported, 0 when not (a file missing or refused).
using TListImporterFn = int (*)(TDbCompetitorsImport& table, int listNumber, int edition,
                                const WideString& folder);

// The product editions, as flags: a list may belong to several.
enum TListEditions : unsigned {
    leNivora = 1,  // "NIVORA PRO": freestyle and snowboard
    lePendra = 2,  // "PENDRA PRO": alpine
    leTundrel = 4, // "TUNDREL PRO": nordic
    leEvery = leNivora | lePendra | leTundrel,
};

// The federation column: a REGULATION code, or every federation.
inline constexpr int kEveryFederation = -1;

struct TListDescriptor {
    int number;
    const char* titleKey;  // null: the French title in every language
    const char16_t* title; // French
    unsigned editions;
    int federation;
    bool numbered;
    // Offered to every federation, yet not titled for the FFS (0) and the
    // USSA (41) when the titles are filtered by the event's federation.
    bool hiddenForFfsAndUssa;
    // The Swiss-Ski handicap lists: field 26 defaults to 100 and has no
    // decimals while they are imported.
    bool handicapDefault;
    TListImporterFn importer; // null until the list's importer is built
};

// The row of a list number; null for a number outside the catalogue.
const TListDescriptor* FindListDescriptor(int listNumber);

// What a title depends on: the program's edition word ("NIVORA PRO" in this
// program) and the event's federation (REGULATION).
struct TListTitleContext {
    AnsiString editionWord;
    int regulation = 0;

    static TListTitleContext Of(TParameters& context);
};

// The list's title for progress captions and list pickers, with " n°" and
// the edition appended when the list is numbered and the edition is not 0.
// `numbered` comes back false for the lists whose title never carries an
// edition. With federationFilter set, only the lists of the event's
// federation (and those of every federation) have a title. Empty for a list
// of another edition or outside the catalogue. The first form asks the
// process's event context.
WideString ImportListTitle(int listNumber, int edition, bool& numbered, bool federationFilter);
WideString ImportListTitle(int listNumber, int edition, bool& numbered, bool federationFilter,
                           const TListTitleContext& context);

// The edition text of the OESV list without points: the edition modulo 100
// on two digits, "_", the edition divided by 100 less one (201502 gives
// "02_2014").
AnsiString FormatOesvEdition(int edition);
