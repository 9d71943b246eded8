#pragma once
// TParameters: the event context, the one object through which the program
// reaches an event of the timing suite: the program settings ("Nivora.ini"),
// the event's two database files and the lists database ("lists.qxdb"), the
// event's parameters store and tables, and the answers to the sport rules and
// event settings that the display asks for on every refresh.
//
// One context is the process-wide singleton (GetParameters), the event that
// the display shows; it is also the library's TQXParameters, through which the
// record and time-info tables, the ranking base and the dialogs ask their
// questions. CreateParameters makes further, independent contexts for a
// second event open at the same time (the qualifying event of a knock-out
// race); they never touch the singleton or the library's pointer.
//
// Every store and table is made once by the constructor and lives as long as
// the context; opening another event rebinds them to the new files. While no
// event is open the event stores find their database closed and every read
// answers the reader's default.
//
// The event settings are cached: each cached getter reads its key once and
// answers from memory (-1 marks an entry not read) until ClearCache, which
// the opening of an event and the mediator's change test call. A value that
// the timing program changes is therefore seen after the next ClearCache.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxlistunique.h"
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/db/qxlibcategory.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/utils/qxlibparameters.h"
#include "platform/core/text.h"

#include <functional>
#include <map>
#include <memory>

class TQXDbParameters;
class TQXDbCompetitors;
class TQXDbScoreRecords;
class TQXDbStartList;
class TQXDbEditingFormat;
class TQXDbEditingParameters;
class TQXDbVideoEncoder;
class TQXDbVideoRecorder;
class TQXIniFile;
class TQXOnlineResults;
class TDbCompetitors;
class TDbCompetitorsImport;
class TDbLicenceCodes;
class TDbTimeInfos;
class TModeParallel;
class TDbTeams;
class TParameters;
class THeatClassification;
class THeatInterTimeClassification;
class TEventClassification;
class TExternQualifClassification;
class TQXManageParallel;
class TQXManageSkicross;

// The results publisher is the mediator's: the context only holds the one
// that the registered maker gives it at construction (none while no maker is
// registered). The maker's shared pointer carries its own deleter.
using TResultsPublisherMaker = std::function<std::shared_ptr<TQXOnlineResults>(TParameters&)>;
// Registers the maker (an empty one unregisters). Returns the previous one.
TResultsPublisherMaker SetResultsPublisherMaker(TResultsPublisherMaker maker);

// The category grids that the federation in force offers for an event of the
// level, discipline type and discipline: grid number to grid name, whose
// first word names the grid's ".cat" file. The federation modes live above
// the event model and register the filler at start-up; while none is
// registered no grid is offered.
using TCategoryGridFiller = std::function<void(int level, int disciplineType, int discipline,
                                               std::map<int, AnsiString>& grids)>;
// Registers the filler (an empty one unregisters). Returns the previous one.
TCategoryGridFiller SetCategoryGridFiller(TCategoryGridFiller filler);
// The category file of a grid: the first word of the grid's name and ".cat",
// in the program's folder, found ignoring case; empty when there is none.
WideString CategoryGridFile(const AnsiString& gridName);

class TParameters : public TQXParameters {
public:
    // The edition word that new events are stamped with.
    static constexpr const char* EditionWord = "NIVORA PRO";

    TParameters();
    ~TParameters() override;
    TParameters(const TParameters&) = delete;
    TParameters& operator=(const TParameters&) = delete;

    // ---- What the library asks (TQXParameters) ----
    TQXDbParameters* GetSettings() override;
    // UNIT_LENGTHS of the program settings: 2 gives 1 (feet), 3 gives 2
    // (yards), anything else 0 (metres).
    int GetLengthUnit() override;
    // True when UNIT_SPEEDS of the program settings is 2.
    bool IsSecondSpeedUnit() override;
    // "m", "ft" or "yd" after UNIT_LENGTHS 1, 2 or 3; "m" for anything else.
    WideString GetLengthUnitText() override;
    bool IsHandicapRace() override;
    int GetDisciplineType() override;
    // 41 and 141.
    bool IsCrossQualifDiscipline(int discipline) override;
    // 14.
    bool IsParallelQualifDiscipline(int discipline) override;
    // Notes the record of the bib that a time-info table is about to write.
    void NoteTimeInfoCompetitor(int bib) override;
    // Exact, case-sensitive equality with EditionWord.
    bool IsEdition(const AnsiString& edition) override;
    // SelectEvent with the default title.
    int ChooseEvent() override;

    // ---- Added to the library's questions ----
    virtual bool IsRecordNetTimes();
    // The event's block of ticket numbers; 0 while no event is open.
    virtual int GetTicketFirst();
    virtual int GetTicketCount();
    virtual int GetTicketReserved();
    virtual int GetTicketUsed();

    // ---- Stores and tables ----
    // Valid for the whole life of the context, with or without an event.
    TQXDbParameters* GetDbParameters() const { return eventParameters_.get(); }
    TQXDbCompetitors* GetDbCompetitors() const;
    TDbLicenceCodes* GetDbLicenceCodes() const { return licenceCodes_.get(); }
    TDbTeams* GetDbTeams() const { return teams_.get(); }
    // The results publisher made at construction; null without a maker.
    TQXOnlineResults* GetResultsPublisher() const { return resultsPublisher_.get(); }

    // Read from "Nivora.def" at construction.
    int GetScoreboardCount() const { return scoreboardCount_; }
    int GetChronoCount() const { return chronoCount_; }
    bool IsQxtvActive() const { return qxtvActive_; }

    // ---- The open event ----
    // EVENT_DIRECTORY of the program settings with a trailing separator,
    // made when missing; "" when it is not set or cannot be made.
    WideString GetEventDirectory();
    // Kind 1 the main file "Event%03d.qxdb", kind 2 the second file
    // "Event%03dEx.qxdb"; "" for a number below 1 or another kind.
    WideString GetEventFileName(int number, int kind);
    // Lets the operator pick one of the 200 event numbers of the events
    // folder (each row the event's titles, or "N.C." for a number without a
    // readable file); the number chosen, 0 on cancel or without a folder.
    // An empty title stands for the default one.
    int SelectEvent(const WideString& title);
    // Closes the open event and opens event `number` of the events folder (0:
    // the operator picks one first; a cancelled pick leaves the open event
    // open). A missing event is created only with `create`, after a question
    // unless `noQuestion`, and stamped as a new event. An event of an older
    // format is brought up to date. False, with no event open, when the
    // number is below 0, there is no events folder, a file cannot be opened
    // or a table cannot be made, or when a setting that decides the file
    // layout or the upgrade could not be read (the file stayed busy): then
    // nothing was written, and the files that this call created are deleted
    // again. The event already open, opened again (the timing program wrote
    // it), is served as it was, files, settings and records, until the new
    // opening has completed: its stores and tables are then loaded again in
    // the cache modes their holders gave them. An opening of it that gives
    // up under the timing program's lock, those loads included, leaves it
    // open as it was; any other failure closes it.
    bool OpenEvent(bool create, int number, bool noQuestion);
    bool IsEventOpen() const { return eventNumber_ != 0; }
    // The open event's main file or folder takes no writes: it was opened
    // without any (no format stamp, no upgrade, no table made) and its
    // missing heat tables answer empty.
    bool IsEventReadOnly() const { return readOnlyEvent_; }
    // Whether both event files can be read right now (neither held by the
    // timing program), tried without waiting; true while no event is open.
    bool CanReadEventFiles() { return mainDb_.CanReadNow() && secondDb_.CanReadNow(); }
    int GetEventNumber() const { return eventNumber_; }
    // The last open created the event's main file.
    bool IsNewEvent() const { return newEvent_; }
    // Closes both event files (the lists database stays open); the stores
    // keep their bindings to the closed connections. Nothing when no event
    // is open.
    void CloseEvent();

    // ---- Per-heat tables (owned by the caller, loaded) ----
    // The tables of a knock-out round are named by its level counted from
    // the final and by the codex; they live in the second file when the
    // event keeps separate files. A heat or knock-out level below 1, a
    // parallel round's run below 0, or no open event, gives an empty table
    // bound to no file; so does a table that the file refuses to make or to
    // read (damaged, or missing from an event the display may only read),
    // and one whose name rests on a setting that could not be read. A table
    // that gave up under a lock (busy past the bounds of the database layer)
    // is answered empty, still bound and not loaded (IsLoaded false): the
    // caller opens it again later.
    TQXDbStartList* OpenStartList(int heat);
    // Run 0 is the heat's own table; runs 1 to 9 the run tables of a
    // parallel round.
    TDbTimeInfos* OpenTimeInfos(int heat, int run);
    TQXDbScoreRecords* OpenScoreRecords(int heat);
    // The event's timing settings (one table per event, in the main file,
    // whatever the heat): a table made now gets the timing defaults and the
    // display's default zone layout in the same transaction; an existing one
    // is left as it is. Nothing is made in an event the display may only
    // read, nor from a setting that could not be read (the table is then
    // missing, and unbound when its name is in doubt).
    TQXDbParameters* OpenTimingParameters(int heat);
    // The codex settings of knock-out events, answered from this context's
    // event.
    TModeParallel& GetModeParallel() const { return *modeParallel_; }
    // A qualifying context holds the qualifying event of a knock-out event,
    // opened beside the displayed one; no qualifying ranking is built in it.
    void SetQualifyingContext(bool qualifying) { qualifyingContext_ = qualifying; }
    bool IsQualifyingContext() const { return qualifyingContext_; }

    // ---- Rankings (made by the race rules; owned by the caller) ----
    // The race rules define these, so that the rules link the event model
    // and never the reverse: a caller links the rules library.
    // The ranking of a heat: by the judges' score of the run with the heat's
    // number for the judged disciplines, by speed for a speed discipline,
    // else by time; bound to this context.
    THeatClassification* CreateHeatClassification(int heat);
    // The final ranking over heats 1 to heatCount, loaded from this event's
    // settings: the knock-out ranking of the rounds for the parallel and
    // cross disciplines, a ranking by the heats' times otherwise.
    TEventClassification* CreateEventClassification(int heatCount);
    // The ranking of the current heat at an intermediate.
    THeatInterTimeClassification* CreateInterClassification(int inter);
    // The ranking of the qualifying event of a parallel or cross event,
    // restricted to this event's codex competitors; null for another
    // discipline, inside a qualifying context, or when the operator, asked
    // for the qualifying event and the matching field because the event has
    // none set, cancels, picks this event or picks no field. The choice is
    // stored in the event's settings, so it is asked once per event.
    TExternQualifClassification* CreateExternQualifClassification();
    // The manager of knock-out heat `heat` (a round: its level counts from
    // the final) of a parallel event, on the given start list (not owned)
    // or, without one, on the heat's own (owned), with the tables of runs
    // 1 to 3.
    TQXManageParallel* CreateManageParallel(int heat, TQXDbStartList* startList);
    // The manager of knock-out heat `heat` of a cross event, on the given
    // start list and result table (not owned) or the heat's own (owned). The
    // seeds come from the qualifying ranking given; without one, one is made
    // for the occasion (which may ask for it) unless seekQualifying is
    // false, and then the round has no seeds.
    TQXManageSkicross* CreateManageSkicross(int heat, TQXDbStartList* startList,
                                            TDbTimeInfos* timeInfos,
                                            TExternQualifClassification* qualifying,
                                            bool seekQualifying = true);

    // ---- Imported federation lists (lists database) ----
    // Table "TLIST" + n with its parameters table, owned by the caller; with
    // `load` both tables are made when missing, and the race calendar (55)
    // is imported at once, the first time in the run.
    TDbCompetitorsImport* OpenImportList(int listNumber, bool load);
    // Puts every field of the list's record whose code is `code` into
    // `fields` (field number to text); nothing when the list was never
    // imported or the lists database is closed.
    void FindImportListRecord(int listNumber, const WideString& code,
                              std::map<int, WideString>& fields);
    // The edition of the list last imported; 0 for none.
    int GetImportedListNumber(int listNumber);

    // ---- Discipline and federation rules ----
    int GetRegulation();
    int GetLevel();
    int GetDiscipline();
    int GetInterNumber();
    // The season year: the calendar year, the next one from August on.
    int GetSeason();
    // The federation's short name ("FFS", "Swiss-Ski", ...); empty for an
    // unknown code.
    WideString GetRegulationName(int regulation);
    // The translated name of a discipline under its discipline type (the
    // level plays no part); 101 to 108 are the disciplines named in the
    // program settings; empty for any other combination.
    WideString GetDisciplineName(int level, int disciplineType, int discipline);
    bool IsParallelDiscipline(int discipline);
    bool IsCrossDiscipline(int discipline);
    bool IsJudgedDiscipline(int discipline);
    bool IsSpeedDiscipline(int discipline);
    bool IsTeamEvent(int disciplineType, int discipline);
    int GetTeamMemberCount();
    // The points value of a competitor without points.
    int GetMaxPoints();
    // The federation list of the event; 0 for none.
    int GetListNumber();
    // The competitor field holding the points of the event's discipline.
    int GetPointsFieldNumber();
    // GetPointsFieldNumber when the competitors table has it in use, else the
    // first points field (21 to 26) in use; 0 when none is.
    int GetActivePointsField();
    int GetPointsOfRecord(int recordIndex);
    int GetCompetitorPoints(int bib);
    // The code of an athlete's licence type 0 to 15; empty for any other.
    WideString GetLicenceTypeCode(int type);
    bool IsLicenceTypeActive(int type);
    // The configured name of intermediate (sector) n, or the numbered default.
    WideString GetInterName(int n);
    WideString GetSectorName(int n);
    AnsiString GetFisCategoryCode();
    // Whether the text occurs in the FIS category code (case-sensitive).
    bool HasFisCategory(const AnsiString& text);
    TQXList2<WideString> GetSkicrossTextColors();
    int GetEsfBaseTime(int n);
    // The records noted by NoteTimeInfoCompetitor, each once.
    const TQXList2<int>& GetNotedCompetitors() const { return notedCompetitors_; }

    // ---- Categories ----
    // Loads the event's category rows from the grid file that GRID_CATEGORIES
    // names (federations 0, 11, 21, 31 and 41), or clears them (any other
    // federation, or a grid without its file). A grid of 0, or one that the
    // federation does not offer, leaves the rows as they are. A database
    // error rolls the whole load back.
    void LoadGridCategories();
    // The category of a competitor of that sex and birth year; the current
    // one while no event is open or the event has no named category row.
    WideString GetCategoryName(int sex, int birthYear, const WideString& current);

    // ---- Cached event settings ----
    // Marks every cached setting not read, except the ticket counters.
    void ClearCache();
    // Marks the four ticket counters not read, then recounts the used and
    // reserved tickets.
    void ResetTicketCounters();
    // Counts the distinct ticket codes of the event's block present in the
    // licence codes (FFSTICUSED) and the reserved codes (FFSTICRESERVED),
    // storing both; a failing write leaves the count in memory all the same.
    // Nothing is counted or written when a read gives up (the counters stay
    // unread), nor written in an event the display may only read.
    void RecountTickets();
    // The precision type of race times; 5 while no event is open.
    int GetTimeAccuracy();
    // Decimals of speeds and average speeds; 3 while no event is open.
    int GetSpeedAccuracy();
    int GetAvgSpeedAccuracy();
    // Read on every call; 0 while no event is open.
    int GetHeatNumber();
    int GetRunNumber();
    // The display name of heat n, with " / count" or " (n / count)" when
    // withCount is set; a knock-out heat is named by its level.
    WideString GetHeatName(int heat, bool withCount);
    // 1 the final, 2 the semi-finals, ... 9; "?" for any other level.
    WideString GetKnockoutLevelName(int level);

private:
    // The settings of the open event that are read once and kept until
    // ClearCache; -1 (an empty text or list) marks an entry not read.
    struct SettingsCache {
        int regulation = -1;
        int lengthUnit = -1; // UNIT_LENGTHS as stored
        int speedUnit = -1;  // UNIT_SPEEDS as stored
        int level = -1;
        int handicapRace = -1;
        int disciplineType = -1;
        int discipline = -1;
        int teamMemberCount = -1;
        int interNumber = -1;
        int timeAccuracy = -1;
        int speedAccuracy = -1;
        int avgSpeedAccuracy = -1;
        int recordNetTimes = -1;
        AnsiString fisCategoryCode;
        TQXList2<int> licenceTypeFlags;
        TQXList2<WideString> skicrossTextColors;
    };
    struct TicketCounters {
        int first = -1;
        int count = -1;
        int reserved = -1;
        int used = -1;
    };

    enum class THeatTable { StartList, TimeInfos };

    // The open event taken aside while it is opened again: its connections,
    // what its stores and tables held, its settings cache and layout.
    struct ParkedEvent;
    // Takes the open event aside, leaving the context as CloseEvent does.
    void ParkEvent(ParkedEvent& parked);
    // Puts it back over whatever is open now.
    void UnparkEvent(ParkedEvent& parked);
    // Loads the stores and tables again in the cache modes they had when
    // taken aside; false when a load gave up.
    bool ReloadParkedCaches(const ParkedEvent& parked);

    void ReadProgramDefinitions();
    void WriteFirstRunSettings();
    // Binds the parameters, editing stores and categories to the main file,
    // making the stores' tables when missing. The parameters store starts
    // with nothing cached: what it held was the previous event's.
    void BindEventStores();
    // The stamp of a new event, then "DefaultEvent.ini" over it, then its
    // category grid. Throws TQXDbException when the file refuses it.
    void StampNewEvent();
    // An event last written by a version before 1.008.
    bool NeedsUpgrade();
    // Throws TQXDbException when the file refuses it.
    void UpgradeEvent();
    // Binds the competitor, licence-code and team tables to the main file,
    // making or upgrading each, with its cache on; then the ticket recount.
    void BindEventTables();

    // The name of a heat's start list or time infos (run 0 for the heat's
    // own); false for a heat or knock-out level below 1 and for a parallel
    // round's run below 0.
    bool HeatTableName(THeatTable table, int heat, int run, AnsiString& name);
    // The suffix of the knock-out tables: "_" category "_" sex.
    AnsiString CodexSuffix();
    // The file of the per-heat tables.
    TQXDb* HeatDb() { return separateFiles_ ? &secondDb_ : &mainDb_; }

    // An event setting read once, with default 0, into its cache entry.
    int CachedEventInteger(int& entry, const AnsiString& key);
    // A program setting read once, with default 0, into its cache entry.
    int CachedSettingInteger(int& entry, const AnsiString& key);
    int CachedTicketCounter(int& entry, const AnsiString& key);

    // 1. Read from "Nivora.def".
    bool qxtvActive_ = false;
    int scoreboardCount_ = 2;
    int chronoCount_ = 2;
    // 2-4. The open event: its number (0 for none), whether the last open
    // created it, whether its per-heat tables live in the second file.
    int eventNumber_ = 0;
    bool newEvent_ = false;
    bool separateFiles_ = false;
    bool readOnlyEvent_ = false;
    // 5. The cache of event settings.
    SettingsCache cache_;
    TicketCounters tickets_;
    // 6. Competitor records noted before time-info writes, each once.
    TQXListUnique<int> notedCompetitors_;
    // 7. The numbers of the block's tickets found among the licence codes,
    // refilled by the ticket recount.
    TQXList2<int> ticketCodes_;
    // 8-9. The program settings file and its store.
    std::unique_ptr<TQXIniFile> settingsFile_;
    std::unique_ptr<TQXDbParameters> settings_;
    // 10. The event's main and second files, and the lists database.
    TQXDb mainDb_{TQXDb::KindSqlite};
    TQXDb secondDb_{TQXDb::KindSqlite};
    TQXDb listsDb_{TQXDb::KindSqlite};
    // 11. The event parameters store, bound to the main file.
    std::unique_ptr<TQXDbParameters> eventParameters_;
    // 12. The event's record tables, bound to the main file.
    std::unique_ptr<TDbCompetitors> competitors_;
    std::unique_ptr<TDbLicenceCodes> licenceCodes_;
    std::unique_ptr<TDbTeams> teams_;
    // 13. The printed lists' settings, bound to the main file.
    std::unique_ptr<TQXDbEditingParameters> editingParameters_;
    std::unique_ptr<TQXDbEditingFormat> editingFormats_;
    // 14. The event's categories, read from the event parameters.
    TQXCategory categories_;
    // 15. Shared video tables; emptied when the event closes.
    std::map<int, SmartPtr<TQXDbVideoRecorder>> videoRecorders_;
    std::map<int, SmartPtr<TQXDbVideoEncoder>> videoEncoders_;
    // 16. The results publisher.
    std::shared_ptr<TQXOnlineResults> resultsPublisher_;
    // The codex settings of this context's event.
    std::unique_ptr<TModeParallel> modeParallel_;
    bool qualifyingContext_ = false;
};

// The singleton: made by the first call and registered as the library's
// parameters object; never null after the call.
TParameters* GetParameters();
// A new context owned by the caller; the singleton and the library's pointer
// stay as they are.
TParameters* CreateParameters();
// Deletes the singleton and clears both pointers; the next GetParameters
// builds a fresh context from the settings files.
void FreeParameters();
