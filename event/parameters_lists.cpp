// The imported federation lists of the lists database ("lists.qxdb"): each
// list n is the record table "TLIST" + n with its parameters table
// "TLIST_PARAM" + n; the database's own TPARAMETERS keeps, per list, the
// edition last imported under "LIST_NUMBER_TYPE%02d".

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/dbcompetitorsimport.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

AnsiString EditionKey(int listNumber) {
    char key[40];
    std::snprintf(key, sizeof key, "LIST_NUMBER_TYPE%02d", listNumber);
    return key;
}

} // namespace

TDbCompetitorsImport* TParameters::OpenImportList(int listNumber, bool load) {
    const AnsiString number = std::to_string(listNumber);
    auto parameters =
        std::make_unique<TQXDbParameters>(false, "TLIST_PARAM" + number, "Parameters");
    parameters->SetDb(&listsDb_);
    if (load)
        parameters->CreateTable();
    auto list =
        std::make_unique<TDbCompetitorsImport>(listNumber, false, "TLIST" + number, this, nullptr);
    list->AttachParametersTable(parameters.release(), true);
    list->SetDb(&listsDb_);
    if (load)
        list->CreateTable();
    // The calendar comes from the federation's server: downloaded at most
    // once in a run, so that a server out of reach does not hold up every
    // look-up. Whatever the import gives, the table is answered.
    if (load && listNumber == TDbCompetitorsImport::CalendarList && GetListImporter() &&
        ClaimCalendarImport()) {
        try {
            list->ImportList(listNumber, 0, settings_->ReadWideStringRetry("LIST_DIRECTORY"));
        } catch (...) {
        }
    }
    return list.release();
}

int TParameters::GetImportedListNumber(int listNumber) {
    if (!listsDb_.IsOpen())
        return 0;
    TQXDbParameters lists(false, "TPARAMETERS", "Parameters");
    lists.SetDb(&listsDb_);
    try {
        lists.CreateTable();
    } catch (const TQXDbException&) {
        return 0;
    }
    return lists.ReadIntegerRetry(EditionKey(listNumber), 0);
}

void TParameters::FindImportListRecord(int listNumber, const WideString& code,
                                       std::map<int, WideString>& fields) {
    if (!listsDb_.IsOpen())
        return;
    if (GetImportedListNumber(listNumber) == 0 && listNumber != TDbCompetitorsImport::CalendarList)
        return;
    try {
        std::unique_ptr<TDbCompetitorsImport> list(OpenImportList(listNumber, true));
        list->SetCacheMode(true, false);
        const int record = list->FindByField(list->CodeField(), code);
        if (record == 0)
            return;
        for (int field = 1; field <= list->FieldCount(); ++field)
            fields[field] = list->FieldText(record, field);
    } catch (const TQXDbException&) {
        // A list the database cannot open or upgrade has no record to give.
    }
}
