/*
 * Holds the constant list table and answers two questions from it: which row a list number has,
 * and what title that list shows for a product edition and a federation. FindListDescriptor is the
 * only lookup, and the title code and the importer pointers both go through it. ImportListTitle
 * finds the row, builds the title either from the course list's country or from the edition word
 * and federation filter, then appends the edition. One form reads the edition word and REGULATION
 * from the process's parameters on each call; the other takes them given. Importers that take a
 * variant are wrapped as plain functions, so every row's importer fits one function-pointer type.
 */
#include "import/listcatalogue.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/parameters.h"
#include "event/regulations.h"
#include "import/importframe.h"
#include "import/listimporters.h"

#include <string>

namespace {

using F = TFisPointsVariant;

// The variant of an importer shared by several lists is fixed per row.
template <auto Importer, auto Variant>
int WithVariant(TDbCompetitorsImport& table, int list, int edition, const WideString& folder) {
    // Variant is a template argument, so each instantiation is a plain function with
    // TListImporterFn's signature and can sit in the constant table without a capture; for
    // example, FisPoints<F::Masters> calls ImportFisPointsList(..., TFisPointsVariant::Masters).
    return Importer(table, list, edition, folder, Variant);
}
template <TFisPointsVariant V>
constexpr TListImporterFn FisPoints = &WithVariant<&ImportFisPointsList, V>;
template <TFfsVariant V>
constexpr TListImporterFn FfsNational = &WithVariant<&ImportFfsNationalList, V>;
template <TUssaVariant V> constexpr TListImporterFn Ussa = &WithVariant<&ImportUssaList, V>;
// The bool goes in as ImportFaeList's nordic argument: list 31 uses Fae<false> and list 32 uses
// Fae<true>.
template <bool Nordic> constexpr TListImporterFn Fae = &WithVariant<&ImportFaeList, Nordic>;

// Values of the federation column, compared with the event's REGULATION in Offered; a kAll row
// matches any regulation.
constexpr int kFfs = 0, kSwissSki = 11, kOesv = 21, kFae = 31, kUssa = 41, kNskiv = 51, kAca = 81,
              kRfedi = 91, kAll = kEveryFederation;
// One-letter aliases keep the table's edition column short; P | T puts a list in two editions.
constexpr unsigned N = leNivora, P = lePendra, T = leTundrel, E = leEvery;

// clang-format off
const TListDescriptor kLists[] = {
//   list key             French title                                 editions fed.   numbered hidden handicap importer
    {1,  "ImportList01", u"Liste FIS Alpin",                          P,      kAll,      true,  true,  false, FisPoints<F::Alpine>},
    {2,  "ImportList02", u"Liste FIS T\u00E9l\u00E9mark",             P,      kAll,      true,  false, false, &ImportFisTelemarkLists},
    {3,  "ImportList03", u"Liste FIS Alpin (pour FFS)",               P,      kFfs,      true,  false, false, &ImportFisAlpineListForFfs},
    {5,  "ImportList05", u"Liste FIS Alpin (pour USSA)",              P,      kUssa,     true,  false, false, &ImportFisAlpineListForUssa},
    {6,  "ImportList06", u"Liste FIS Ski de Vitesse",                 P,      kAll,      true,  false, false, FisPoints<F::SpeedSkiing>},
    {7,  "ImportList07", u"Liste FIS Nordique",                       T,      kAll,      true,  false, false, FisPoints<F::CrossCountry>},
    {8,  "ImportList08", u"Liste FIS Masters",                        P,      kAll,      true,  false, false, FisPoints<F::Masters>},
    {9,  "ImportList09", u"Liste FIS Freestyle",                      N,      kAll,      true,  false, false, FisPoints<F::Freestyle>},
    {10, "ImportList10", u"Liste FIS Snowboard",                      N,      kAll,      true,  false, false, FisPoints<F::Snowboard>},
    {11, "ImportList11", u"Liste FFS Alpin",                          P,      kFfs,      true,  false, false, FfsNational<TFfsVariant::Alpine>},
    {12, "ImportList12", u"Liste FFS Nordique",                       T,      kFfs,      true,  false, false, FfsNational<TFfsVariant::Nordic>},
    {14, nullptr,        u"Liste FFS Freestyle",                      N,      kFfs,      true,  false, false, FfsNational<TFfsVariant::Freestyle>},
    {15, "ImportList15", u"Liste FFS Snowboard",                      N,      kFfs,      true,  false, false, FfsNational<TFfsVariant::Snowboard>},
    {16, "ImportList16", u"Liste FFS T\u00E9l\u00E9mark",             P,      kFfs,      true,  false, false, FfsNational<TFfsVariant::Telemark>},
    {21, "ImportList21", u"Liste Swiss-Ski Alpin",                    P,      kSwissSki, false, false, true,  &ImportSwissSkiDbfList},
    {22, "ImportList22", u"Liste Swiss-Ski Nordique",                 T,      kSwissSki, false, false, true,  &ImportSwissSkiDbfList},
    {23, "ImportList23", u"Liste Swiss-Ski Snowboard",                N,      kSwissSki, false, false, false, &ImportSwissSkiDbfList},
    {27, "ImportList27", u"Liste OESV Alpin",                         P,      kOesv,     true,  false, false, &ImportOesvDbfList},
    {28, "ImportList28", u"Liste OESV Snowboard",                     N,      kOesv,     true,  false, false, &ImportOesvDbfList},
    {29, "ImportList29", u"Liste OESV sans points",                   P | T,  kOesv,     true,  false, false, &ImportOesvDbfList},
    {31, "ImportList31", u"Liste FAE Alpin",                          P,      kFae,      true,  false, false, Fae<false>},
    {32, "ImportList32", u"Liste FAE Nordique",                       T,      kFae,      true,  false, false, Fae<true>},
    {34, "ImportList34", u"Liste USSA Snowboard",                     N,      kUssa,     true,  false, false, &ImportUssaSnowboardList},
    {35, "ImportList35", u"Liste FIS Nordique (pour USSA)",           T,      kUssa,     true,  false, false, &ImportFisCrossCountryListForUssa},
    {36, "ImportList36", u"Liste USSA Alpin",                         P,      kUssa,     true,  false, false, Ussa<TUssaVariant::Alpine>},
    {37, "ImportList37", u"Liste USSA Nordique",                      T,      kUssa,     true,  false, false, Ussa<TUssaVariant::Nordic>},
    {38, "ImportList38", u"Liste USSA Alpin Masters",                 P,      kUssa,     true,  false, false, Ussa<TUssaVariant::Masters>},
    {39, "ImportList39", u"Liste des adh\u00E9rents Ski Open",        E,      kFfs,      false, false, false, &ImportSkiOpenMembers},
    {40, "ImportList40", u"Liste NSKIV Alpin",                        P,      kNskiv,    true,  false, false, &ImportNskivList},
    {42, nullptr,        u"Liste des moniteurs ESF",                  E,      kFfs,      false, false, false, &ImportEsfInstructors},
    {43, "ImportList43", u"Liste ACA Alpin",                          P,      kAca,      true,  false, false, &ImportAcaList},
    {44, "ImportList44", u"Liste RFEDI Alpin",                        P,      kRfedi,    true,  false, false, &ImportRfediLists},
    {46, "ImportList46", u"Liste FIS Nordique (pour FFS)",            T,      kFfs,      true,  false, false, &ImportFisNordicListForFfs},
    {51, "ImportList51", u"Liste des pistes FFS Alpin",               P,      kFfs,      true,  false, false, &ImportFfsSlopeList},
    {52, "ImportList52", u"Liste des pistes FFS Nordique",            T,      kFfs,      true,  false, false, &ImportFfsSlopeList},
    {54, "ImportList54", u"Liste USSA Officiels",                     P | T,  kUssa,     true,  false, false, Ussa<TUssaVariant::Officials>},
    {55, nullptr,        u"Calendrier FFS",                           E,      kFfs,      true,  false, false, &ImportFfsCalendar},
    // The FIS course lists, one per country; titled by the country.
    {56, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {57, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {58, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {59, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {60, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {62, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {63, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {64, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
    {65, "ImportList56", u"Liste des pistes FIS",                     E,      kAll,      true,  false, false, &ImportFisCourseList},
};
// clang-format on

// The three edition words, each with its flag.
struct EditionWord {
    // Passed to TParameters::IsEdition in TListTitleContext::Of, and kept as the context's
    // editionWord when it matches.
    const char* word;
    // Tested against a row's editions bits; a row has a non-course title only in the editions
    // whose flag it carries.
    unsigned flag;
};
// Of keeps the first word in this order whose edition the parameters report.
constexpr EditionWord kEditionWords[] = {
    {"TUNDREL PRO", leTundrel}, {"PENDRA PRO", lePendra}, {"NIVORA PRO", leNivora}};

// Only the first occurrence is replaced; text without the placeholder comes back unchanged.
WideString Replaced(WideString text, std::u16string_view placeholder, const WideString& value) {
    const size_t at = text.find(placeholder);
    if (at != WideString::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

// "Liste des pistes FIS (Suisse, SUI)".
WideString CourseListTitle(const TListDescriptor& row) {
    // The course rows share one key and one French title, so the regulation found from the row
    // number is what tells them apart.
    const int regulation = GetCourseListRegulation(row.number);
    // Appending the tail after the text lookup gives every language the same " (name, code)" form,
    // which the two replacements below fill.
    WideString title = GetMessageText("CommonSki", row.titleKey, row.title) + u" (%s1, %s2)";
    title = Replaced(title, u"%s1", RegulationCountryName(regulation));
    return Replaced(title, u"%s2", RegulationCountryCode(regulation));
}

// A null key never reaches GetMessageText; the row's French text is returned directly.
WideString PlainTitle(const TListDescriptor& row) {
    return row.titleKey ? GetMessageText("CommonSki", row.titleKey, row.title)
                        : WideString(row.title);
}

// Example with the filter on: list 1 (every federation, hidden) is refused for regulation 0 or 41
// and offered for 11; list 3 (federation 0) is offered only for regulation 0. With the filter off,
// every row passes.
bool Offered(const TListDescriptor& row, bool federationFilter, int regulation) {
    if (!federationFilter)
        return true;
    if (row.hiddenForFfsAndUssa && (regulation == 0 || regulation == 41))
        return false;
    return row.federation == kEveryFederation || row.federation == regulation;
}

} // namespace

// This is a linear search, and the first row with the number wins. The returned pointer stays
// valid for the whole program because the table has static storage.
const TListDescriptor* FindListDescriptor(int listNumber) {
    for (const TListDescriptor& row : kLists)
        if (row.number == listNumber)
            return &row;
    return nullptr;
}

// When no edition word matches, editionWord stays empty, and no list outside the course lists gets
// a title.
TListTitleContext TListTitleContext::Of(TParameters& context) {
    TListTitleContext answer;
    for (const EditionWord& word : kEditionWords)
        if (context.IsEdition(word.word)) {
            answer.editionWord = word.word;
            break;
        }
    answer.regulation = context.GetRegulation();
    return answer;
}

// Builds a fresh context from the process parameters on each call, then defers to the form below.
WideString ImportListTitle(int listNumber, int edition, bool& numbered, bool federationFilter) {
    return ImportListTitle(listNumber, edition, numbered, federationFilter,
                           TListTitleContext::Of(*GetParameters()));
}

WideString ImportListTitle(int listNumber, int edition, bool& numbered, bool federationFilter,
                           const TListTitleContext& context) {
    // This is set before the lookup, so an unknown number comes back with numbered true and an
    // empty title.
    numbered = true;
    const TListDescriptor* row = FindListDescriptor(listNumber);
    if (!row)
        return WideString();
    numbered = row->numbered;
    WideString title;
    // Course lists ignore the edition word and the federation filter; their title depends only on
    // the row's country.
    if (IsCourseListNumber(listNumber)) {
        title = CourseListTitle(*row);
    } else {
        // The edition words differ, so at most one iteration matches and assigns. The title stays
        // empty when the row lacks the current edition's flag or Offered refuses it.
        for (const EditionWord& word : kEditionWords)
            if (context.editionWord == word.word && (row->editions & word.flag) &&
                Offered(*row, federationFilter, context.regulation))
                title = PlainTitle(*row);
    }
    // Example: list 11 with edition 5 gives "Liste FFS Alpin n°5" in French. List 21 is not
    // numbered, so edition 5 adds nothing. List 29 with edition 201512 gives "Liste OESV sans
    // points n°12_2014".
    if (!title.empty() && edition != 0 && numbered)
        title += u" n\u00B0" + (listNumber == 29 ? platform::AnsiToWide(FormatOesvEdition(edition))
                                                 : DecimalWide(edition));
    return title;
}

AnsiString FormatOesvEdition(int edition) {
    // Example: 201512 gives issue 12 and a year part of 2015 - 1 = 2014, so the text is "12_2014";
    // 199903 gives "03_1998".
    const int issue = edition % 100;
    AnsiString text = std::to_string(issue);
    // Only issues 0 to 9 get a leading zero; a negative remainder is left as it is.
    if (issue >= 0 && issue < 10)
        text.insert(0, 1, '0');
    return text + "_" + std::to_string(edition / 100 - 1);
}
