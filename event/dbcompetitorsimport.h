#pragma once
// TDbCompetitorsImport: one imported federation list (points, member or
// course list, the race calendar) in the lists database, table "TLIST" and
// the list number, with the layout of the competitor table so that a list
// record can be copied field by field onto a competitor. Its own parameters
// table "TLIST_PARAM" and the number, handed over with the table, keeps the
// settings the competitor-table code keeps per table (the format version,
// the default of field 26).
//
// Everything of the competitor table that serves entering an event's
// competitors is off: captions and fields in use follow the list number
// alone, there is no bib field and no index, no uniqueness check or repeated
// name warning, no derived category, every text may hold 256 characters.
// Every field of the layout can be written whatever event is open: which
// fields the event's competitors use (series, the USSA points of a USSA
// event, the ticket of an FFS event) says nothing about a list.
// Deleting a list record leaves the event's licence codes alone: they belong
// to the event's competitors, not to a list.
//
// The importers of the federation lists live above the event model and
// register the dispatcher at start-up (SetListImporter); ImportList calls it.

#include "event/dbcompetitors.h"

#include <functional>

class TDbCompetitorsImport;

// Imports the federation's file or files of a list from the folder into the
// table; the number of the list's importer, 0 for a list without one. May
// raise on a file or download error.
using TListImporter = std::function<int(TDbCompetitorsImport& table, int listNumber, int edition,
                                        const WideString& folder)>;
// Registers the dispatcher (an empty one unregisters) and forgets that the
// race calendar was imported in this run. Returns the previous one.
TListImporter SetListImporter(TListImporter importer);
const TListImporter& GetListImporter();
// True the first time it is asked after the importer was registered, false
// afterwards: the race calendar is downloaded at most once per run, whatever
// that download gave.
bool ClaimCalendarImport();

class TDbCompetitorsImport : public TDbCompetitors {
public:
    // The race calendar, downloaded and imported whenever it is opened for
    // loading (once per run).
    static constexpr int CalendarList = 55;

    TDbCompetitorsImport(int listNumber, bool readOnly, const AnsiString& tableName,
                         TParameters* context, TQXDbParameters* parameters);
    ~TDbCompetitorsImport() override;

    int GetListNumber() const { return listNumber_; }

    // The registered importer's answer; 0 while none is registered.
    virtual int ImportList(int listNumber, int edition, const WideString& folder);

    void AfterCreateTable() override {}
    int NumberField() const override { return 0; }
    // Every stored field and the joined name.
    bool IsFieldAvailable(int field) const override;
    WideString DefaultCaption(int field) const override;
    WideString Caption(int field) const override;
    bool IsFieldActive(int field) const override;
    WideString DefaultValue(int field) const override;
    int MaxLength(int) const override { return 256; }
    int MaxValue(int field) const override;
    bool CheckUniqueOnWrite() const override { return false; }
    bool IsUniqueField(int) const override { return false; }
    void BeforeAdd(TQXFieldTextMap&) override {}
    void BeforeDelete(int) override {}

private:
    int listNumber_;
};
