#pragma once
// TModeFederation: the rules of the national ski federation under which the
// event runs (REGULATION): the category grids an event may use, their names
// and the grid a new event gets; the athletes' licence types that may race
// and the competitor filters that keep only those athletes.
//
// One mode per federation, described by one table of federations (number,
// name, maker): the French federation's mode (TModeFFS) serves REGULATION 0
// and every code without a mode of its own; the Swiss, Austrian and American
// ones (national modes) offer their national snowboard grid. GetModeFederation
// gives the mode of the displayed event's regulation, made again when the
// regulation changes, so that an event under another federation never gets
// the rules of the one opened before.
//
// The event model loads a new event's categories through the grid filler
// that RegisterCategoryGridFiller registers, which asks this mode.
//
// Grid names are language texts composed once per code and mode and then
// cached. Qt-free.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxobjectlists.h"
#include "platform/core/text.h"

#include <map>
#include <memory>
#include <span>

class TQXCompetitorsFilter;
class TQXDbCompetitors;

// A list of competitor filters that must all hold (mode 0), some of them
// owned by the list: position i of the filter list and of the ownership flags
// belong to the same filter. Clearing or destroying the list deletes the
// owned filters, never the borrowed ones. The list operations keep the flags
// in step; a filter added without a flag is borrowed.
class TFederationEventFilter : public TQXList2<TQXCompetitorsFilter*> {
public:
    TFederationEventFilter() = default;
    ~TFederationEventFilter();
    TFederationEventFilter(const TFederationEventFilter&) = delete;
    TFederationEventFilter& operator=(const TFederationEventFilter&) = delete;

    void Add(TQXCompetitorsFilter* filter, bool owned);
    // Deletes the owned filters, then empties both lists.
    void Clear() override;
    // Always 0: a competitor must satisfy every filter.
    int GetMode() const { return 0; }
    bool IsOwned(int position) const { return owned_.Get(position); }

    // Borrowed.
    void Add(TQXCompetitorsFilter* const& filter) override { Add(filter, false); }
    void Insert(int32_t index, TQXCompetitorsFilter* const& filter) override;
    // Deletes the replaced or removed filter when it was owned.
    void Set(int32_t index, TQXCompetitorsFilter* const& filter) override;
    void Delete(int32_t index) override;
    void Exchange(int32_t first, int32_t second) override;
    // Borrows the other list's filters.
    TQXList2& Assign(const TQXList2& other) override;

private:
    void DeleteOwned(int32_t index);

    TQXList2<bool> owned_;
};

class TModeFederation {
public:
    using TEventFilter = TFederationEventFilter;

    // The mode of the federation `regulation`; it answers from the event that
    // the program's context holds open.
    explicit TModeFederation(int regulation);
    virtual ~TModeFederation();
    TModeFederation(const TModeFederation&) = delete;
    TModeFederation& operator=(const TModeFederation&) = delete;

    // The display name of a grid; empty for a code this mode does not name.
    virtual AnsiString GetGridName(int grid);
    // Sets in `table` the grids offered for an event of the level, discipline
    // type and discipline (code to name; nothing removed), chooses the
    // default grid and, for an event that the last opening created, writes
    // it to GRID_CATEGORIES.
    virtual void FillGridTable(int level, int disciplineType, int discipline,
                               std::map<int, AnsiString>& table);
    // Licence type (0 to 15) to 1 active or 0; empty here.
    virtual std::map<int, int> GetActiveLicenceTypes();
    // Appends the owned filters that keep only the competitors whose licence
    // may race; nothing here.
    virtual void AddLicenceFilters(TQXDbCompetitors* competitors, TEventFilter& filters);
    // Sets the open event up from a race of the federation's calendar
    // (field number to text); nothing here.
    virtual void ApplyCalendarRace(std::map<int, WideString>& race);

    int GetRegulation() const { return regulation_; }
    // The default grid chosen by the last FillGridTable; 0 before.
    int GetDefaultGrid() const { return defaultGrid_; }
    // The cached names, an empty text for a code asked without a name.
    const std::map<int, WideString>& GridNameCache() const { return gridNames_; }

protected:
    // The name of a grid this mode names itself; the base names the grids
    // every mode shares. Empty for any other code.
    virtual WideString ComposeGridName(int grid);
    // The mode's own grids, added before the shared ones, and its default.
    virtual void FillOwnGrids(int level, int disciplineType, int discipline,
                              std::map<int, AnsiString>& table, int& defaultGrid);
    void AddGrid(std::map<int, AnsiString>& table, int grid) { table[grid] = GetGridName(grid); }

private:
    int regulation_;
    int defaultGrid_ = 0;
    std::map<int, WideString> gridNames_;
};

// The French federation: its national ski-cross, freestyle and snowboard
// grids, the licence types of its national races and their filters.
class TModeFFS : public TModeFederation {
public:
    using TModeFederation::TModeFederation;

    // Under REGULATION 0 at national level (LEVEL 1) with an event open: the
    // 16 licence types with FFSLICENCE_ISACTIVE<n>; otherwise empty.
    std::map<int, int> GetActiveLicenceTypes() override;
    void AddLicenceFilters(TQXDbCompetitors* competitors, TEventFilter& filters) override;
    // Sets the open event up from the race (calendarrace.h).
    void ApplyCalendarRace(std::map<int, WideString>& race) override;

protected:
    WideString ComposeGridName(int grid) override;
    void FillOwnGrids(int level, int disciplineType, int discipline,
                      std::map<int, AnsiString>& table, int& defaultGrid) override;
};

// A federation whose national level offers one snowboard grid of its own,
// named by a prefix and the federation's short name.
class TModeNational : public TModeFederation {
public:
    TModeNational(int regulation, int nationalGrid, const char* prefix);

    int GetNationalGrid() const { return nationalGrid_; }

protected:
    WideString ComposeGridName(int grid) override;
    void FillOwnGrids(int level, int disciplineType, int discipline,
                      std::map<int, AnsiString>& table, int& defaultGrid) override;

private:
    int nationalGrid_;
    const char* prefix_;
};

class TModeSwissSki : public TModeNational {
public:
    TModeSwissSki() : TModeNational(11, 1112, "Swiss-Ski-SB") {}
};

class TModeOesv : public TModeNational {
public:
    TModeOesv() : TModeNational(21, 1113, "Oesv-SB") {}
};

class TModeUSSA : public TModeNational {
public:
    TModeUSSA() : TModeNational(41, 1111, "USSA-SB") {}
};

// One federation that has a mode of its own.
struct TFederationModeDescriptor {
    int regulation;
    const char* name;
    std::unique_ptr<TModeFederation> (*make)(int regulation);
};

// The federations with a mode of their own; the first (REGULATION 0) also
// serves every code that is not listed.
std::span<const TFederationModeDescriptor> FederationModes();
// The descriptor that serves the regulation.
const TFederationModeDescriptor& FederationModeFor(int regulation);

// The mode of the displayed event's REGULATION (the singleton context's). The
// mode is made again when the regulation changes: do not keep the pointer
// across the opening of another event.
TModeFederation* GetModeFederation();
// Registers with the event model the grid filler that asks GetModeFederation;
// the program calls it at start-up.
void RegisterCategoryGridFiller();
