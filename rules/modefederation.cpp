/*
 * Selects the federation mode for the regulation in force and lets it name the category grids,
 * fill the grid table and build the licence filters for competitors. A descriptor table maps
 * regulation codes to factories. GetModeFederation keeps one mode in a static and rebuilds it
 * whenever the regulation in the parameters changes; an unknown code falls back to the first
 * entry. FillGridTable runs the mode's FillOwnGrids hook first and then, at level 0, adds the FIS
 * freestyle grids and picks a default, which it stamps into a newly created event.
 * TFederationEventFilter is a filter list that records, per entry, whether it owns the filter and
 * must delete it.
 */
#include "rules/modefederation.h"

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "event/parameters.h"

#include <array>
#include <utility>

namespace {

// Licence types: 0 to 14 the federation's kinds, 15 every other licence.
constexpr int kLicenceTypeCount = 16;
// Index 15 doubles as the bound of the loops over the federation's own kinds, 0 to 14.
constexpr int kOtherLicences = 15;
constexpr int kTicketLicence = 2;

constexpr int kDisciplineTypeFreestyle = 11;
constexpr int kDisciplineTypeSnowboard = 41;

bool IsSkicrossDiscipline(int discipline) { return discipline == 41 || discipline == 42; }

WideString Categories() { return GetCommonMessageText(353, u"Catégories"); }
WideString SkiCross() { return GetMessageText("CommonSki", "FreestyleDis3", u"Ski Cross"); }
WideString FreestyleSki() {
    return GetMessageText("CommonSki", "FreestyleSkiing", u"Ski Freestyle");
}
WideString FreestyleSnowboard() {
    return GetMessageText("CommonSnowboard", "FreestyleSnowboard", u"Snowboard Freestyle");
}

// "FIS-XX (Catégories FIS <what>)".
WideString FisGrid(const char16_t* code, const WideString& what) {
    return WideString(code) + u" (" + Categories() + u" FIS " + what + u")";
}

// The regulation is dropped because these modes are built with their default constructor.
template <typename Mode> std::unique_ptr<TModeFederation> MakeMode(int /*regulation*/) {
    return std::make_unique<Mode>();
}

// The French federation's mode also serves the codes without a mode.
std::unique_ptr<TModeFederation> MakeFFS(int regulation) {
    return std::make_unique<TModeFFS>(regulation);
}

// The FFS entry must stay first, because FederationModeFor returns the front entry for every
// regulation it does not list.
constexpr std::array<TFederationModeDescriptor, 4> kModes{{
    {0, "FFS", &MakeFFS},
    {11, "Swiss-Ski", &MakeMode<TModeSwissSki>},
    {21, "OESV", &MakeMode<TModeOesv>},
    {41, "USSA", &MakeMode<TModeUSSA>},
}};

} // namespace

// ---- TFederationEventFilter ----

TFederationEventFilter::~TFederationEventFilter() { Clear(); }

void TFederationEventFilter::Add(TQXCompetitorsFilter* filter, bool owned) {
    // owned_ runs parallel to the list, so the flag at an index tells whether that filter is
    // deleted. Every change below keeps the two lists in step.
    TQXList2::Add(filter);
    owned_.Add(owned);
}

void TFederationEventFilter::DeleteOwned(int32_t index) {
    if (owned_.Get(index))
        delete Get(index);
}

void TFederationEventFilter::Clear() {
    // Owned filters are deleted while the pointers can still be reached, and only then are both
    // lists emptied; indices are 1-based.
    for (int32_t i = 1; i <= Count(); ++i)
        DeleteOwned(i);
    TQXList2::Clear();
    owned_.Clear();
}

void TFederationEventFilter::Insert(int32_t index, TQXCompetitorsFilter* const& filter) {
    // Index Count() + 1 appends; other out-of-range indices are ignored. Inserted filters are
    // never owned, since only Add can pass ownership.
    if (index < 1 || index > Count() + 1)
        return;
    TQXList2::Insert(index, filter);
    owned_.Insert(index, false);
}

void TFederationEventFilter::Set(int32_t index, TQXCompetitorsFilter* const& filter) {
    // Storing the same pointer again is skipped; otherwise an owned filter would be deleted and
    // then kept in the list.
    if (index < 1 || index > Count() || Get(index) == filter)
        return;
    DeleteOwned(index);
    TQXList2::Set(index, filter);
    owned_.Set(index, false);
}

void TFederationEventFilter::Delete(int32_t index) {
    if (index < 1 || index > Count())
        return;
    DeleteOwned(index);
    TQXList2::Delete(index);
    owned_.Delete(index);
}

void TFederationEventFilter::Exchange(int32_t first, int32_t second) {
    if (first < 1 || second < 1 || first > Count() || second > Count())
        return;
    TQXList2::Exchange(first, second);
    // The flags are exchanged as well, so ownership follows the filter.
    owned_.Exchange(first, second);
}

TQXList2<TQXCompetitorsFilter*>&
TFederationEventFilter::Assign(const TQXList2<TQXCompetitorsFilter*>& other) {
    if (&other == this)
        return *this;
    // The other list's filters are taken unowned, so this list never deletes them.
    Clear();
    for (int32_t i = 1; i <= other.Count(); ++i)
        Add(other.Get(i), false);
    return *this;
}

// ---- TModeFederation ----

TModeFederation::TModeFederation(int regulation) : regulation_(regulation) {}

TModeFederation::~TModeFederation() = default;

AnsiString TModeFederation::GetGridName(int grid) {
    // The map creates an empty entry on the first lookup. A grid whose composed name is empty is
    // composed again on every call.
    WideString& name = gridNames_[grid];
    if (name.empty())
        name = ComposeGridName(grid);
    return platform::WideToAnsi(name);
}

WideString TModeFederation::ComposeGridName(int grid) {
    switch (grid) {
    case 0:
        return u"- (" + GetCommonMessageText(336, u"Catégories Manuelles") + u")";
    case 100:
        return FisGrid(u"FIS-TM", GetMessageText("CommonSki", "AlpinDis9", u"Telemark"));
    case 410:
        return FisGrid(u"FIS-ALP", GetMessageText("CommonSki", "Alpin", u"Alpin"));
    case 420:
        return FisGrid(u"FIS-MAST", u"Masters");
    case 430:
        return FisGrid(u"FIS-SV", GetCommonMessageText(644, u"Vitesse"));
    case 610:
        return FisGrid(u"FIS-FSP", u"Fond Special");
    case 620:
        return FisGrid(u"FIS-FP", u"Fond Populaire");
    case 630:
        return FisGrid(u"FIS-ROL", u"Rollerski");
    case 800:
        return FisGrid(u"FIS-SX", SkiCross());
    case 810:
        return FisGrid(u"FIS-FS", FreestyleSki());
    case 1010:
        return FisGrid(u"FIS-SB", FreestyleSnowboard());
    default:
        return WideString();
    }
}

// The base hook adds no grids and leaves the default at 0.
void TModeFederation::FillOwnGrids(int, int, int, std::map<int, AnsiString>&, int&) {}

void TModeFederation::FillGridTable(int level, int disciplineType, int discipline,
                                    std::map<int, AnsiString>& table) {
    int defaultGrid = 0;
    // The hook may set the default; at level 0 the snowboard and freestyle types override it. For
    // example, type 11 with discipline 42 gives 800, and other types keep the hook's default.
    FillOwnGrids(level, disciplineType, discipline, table, defaultGrid);
    if (level == 0) {
        for (int grid : {1010, 800, 810})
            AddGrid(table, grid);
        if (disciplineType == kDisciplineTypeSnowboard)
            defaultGrid = 1010;
        else if (disciplineType == kDisciplineTypeFreestyle)
            defaultGrid = IsSkicrossDiscipline(discipline) ? 800 : 810;
    }
    defaultGrid_ = defaultGrid;
    TParameters& context = *GetParameters();
    // Only a newly created, open event gets the default written; an existing event keeps the grid
    // already stored.
    if (context.IsEventOpen() && context.IsNewEvent()) {
        try {
            context.GetDbParameters()->WriteInteger("GRID_CATEGORIES", defaultGrid);
        } catch (const TQXDbException&) {
            // The new event keeps the grid it was stamped with.
        }
    }
}

// The base mode has no licence types, so it adds no licence filters.
std::map<int, int> TModeFederation::GetActiveLicenceTypes() { return {}; }

void TModeFederation::AddLicenceFilters(TQXDbCompetitors*, TEventFilter&) {}

void TModeFederation::ApplyCalendarRace(std::map<int, WideString>&) {}

// ---- TModeFFS ----

WideString TModeFFS::ComposeGridName(int grid) {
    switch (grid) {
    case 900:
        return u"FFS-SX (" + Categories() + u" " + SkiCross() + u")";
    case 910:
        return u"FFS-FS (" + Categories() + u" " + FreestyleSki() + u")";
    case 1110:
        return u"FFS-SB (" + Categories() + u" " + FreestyleSnowboard() + u")";
    default:
        return TModeFederation::ComposeGridName(grid);
    }
}

void TModeFFS::FillOwnGrids(int level, int disciplineType, int discipline,
                            std::map<int, AnsiString>& table, int& defaultGrid) {
    // The manual grid 0 is always offered. The federation's grids and their default are added only
    // at level 1, while level 0 gets the FIS grids from FillGridTable.
    AddGrid(table, 0);
    defaultGrid = 0;
    if (level != 1)
        return;
    for (int grid : {1110, 900, 910})
        AddGrid(table, grid);
    if (disciplineType == kDisciplineTypeFreestyle)
        defaultGrid = IsSkicrossDiscipline(discipline) ? 900 : 910;
    else if (disciplineType == kDisciplineTypeSnowboard)
        defaultGrid = 1110;
}

std::map<int, int> TModeFFS::GetActiveLicenceTypes() {
    std::map<int, int> types;
    TParameters& context = *GetParameters();
    // Outside an open event with regulation 0 at level 1 the map stays empty, and
    // AddLicenceFilters then reads every flag as 0.
    if (!context.IsEventOpen() || context.GetRegulation() != 0 || context.GetLevel() != 1)
        return types;
    for (int type = 0; type < kLicenceTypeCount; ++type)
        types[type] = context.IsLicenceTypeActive(type) ? 1 : 0;
    return types;
}

void TModeFFS::AddLicenceFilters(TQXDbCompetitors* competitors, TEventFilter& filters) {
    if (!competitors)
        return;
    const std::map<int, int> types = GetActiveLicenceTypes();
    auto flag = [&types](int type) {
        const auto found = types.find(type);
        return found != types.end() ? found->second : 0;
    };
    const int codeField = competitors->CodeField();
    const int ticketField = competitors->RoleField3();
    std::unique_ptr<TQXCompetitorsFilter> filter(competitors->NewFilter());
    int counted = 0;
    // With other licences allowed, the filter excludes instead. Each inactive kind from 0 to 14
    // joins a quoted, comma-separated list of codes that the licence code's first three letters
    // must not match, and an inactive ticket kind also bars a ticket field starting with 1.
    if (flag(kOtherLicences) == 1) {
        // Every licence may race but the listed kinds.
        WideString excluded;
        for (int type = 0; type < kOtherLicences; ++type) {
            if (flag(type) == 1)
                continue;
            if (type == kTicketLicence)
                filter->AddCondition(ticketField, cfoFirstLetterNotEqual, u"1");
            if (!excluded.empty())
                excluded += u",";
            excluded += u"'" + GetParameters()->GetLicenceTypeCode(type) + u"'";
            ++counted;
        }
        // The exclusion is added only when at least one kind is inactive.
        if (counted > 0)
            filter->AddCondition(codeField, cfoFirstThreeNotIn, excluded);
    } else {
        // Only the listed kinds may race: one of the conditions holds.
        filter->SetMode(1);
        for (int type = 0; type < kOtherLicences; ++type) {
            // The ticket kind is skipped here because it is matched on the ticket field, not on
            // the licence code.
            if (type == kTicketLicence || flag(type) == 0)
                continue;
            filter->AddCondition(codeField, cfoStartsWith,
                                 GetParameters()->GetLicenceTypeCode(type));
            ++counted;
        }
        // An active ticket kind becomes one more alternative. Otherwise a separate owned filter
        // bars ticket holders, and it is added even when no other condition is counted.
        if (flag(kTicketLicence) == 1) {
            filter->AddCondition(ticketField, cfoStartsWith, u"1");
            ++counted;
        } else {
            std::unique_ptr<TQXCompetitorsFilter> noTicket(competitors->NewFilter());
            noTicket->AddCondition(ticketField, cfoFirstLetterNotEqual, u"1");
            filters.Add(noTicket.release(), true);
        }
    }
    // Without any condition the filter is not added, and the unique_ptr deletes it.
    if (counted > 0)
        filters.Add(filter.release(), true);
}

// ---- National modes ----

TModeNational::TModeNational(int regulation, int nationalGrid, const char* prefix)
    : TModeFederation(regulation), nationalGrid_(nationalGrid), prefix_(prefix) {}

WideString TModeNational::ComposeGridName(int grid) {
    // A national mode names only its own grid and leaves all other grids to the base names.
    if (grid != nationalGrid_)
        return TModeFederation::ComposeGridName(grid);
    return platform::AsciiToWide(prefix_) + u" (" + Categories() + u" " +
           GetParameters()->GetRegulationName(GetRegulation()) + u" " + FreestyleSnowboard() + u")";
}

void TModeNational::FillOwnGrids(int level, int, int, std::map<int, AnsiString>& table,
                                 int& defaultGrid) {
    // As in the French mode, grid 0 is always offered, and at level 1 the national grid is added
    // and becomes the default.
    AddGrid(table, 0);
    defaultGrid = 0;
    if (level != 1)
        return;
    AddGrid(table, nationalGrid_);
    defaultGrid = nationalGrid_;
}

// ---- The federation in force ----

std::span<const TFederationModeDescriptor> FederationModes() { return kModes; }

const TFederationModeDescriptor& FederationModeFor(int regulation) {
    // A regulation with no entry gets the FFS descriptor.
    for (const TFederationModeDescriptor& mode : kModes)
        if (mode.regulation == regulation)
            return mode;
    return kModes.front();
}

TModeFederation* GetModeFederation() {
    // Rebuilding deletes the previous mode, so a pointer returned before a regulation change must
    // not be kept. The new mode also starts with an empty grid-name cache.
    static std::unique_ptr<TModeFederation> mode;
    const int regulation = GetParameters()->GetRegulation();
    if (!mode || mode->GetRegulation() != regulation)
        mode = FederationModeFor(regulation).make(regulation);
    return mode.get();
}

void RegisterCategoryGridFiller() {
    // The mode is looked up on each call, so grid filling follows the regulation in force at that
    // moment.
    SetCategoryGridFiller(
        [](int level, int disciplineType, int discipline, std::map<int, AnsiString>& grids) {
            GetModeFederation()->FillGridTable(level, disciplineType, discipline, grids);
        });
}
