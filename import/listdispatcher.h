#pragma once
// The import dispatcher: imports a federation list by its number, through the
// importer that the catalogue (listcatalogue.h) gives the number. The event
// model calls it through its list-importer seam (TDbCompetitorsImport::
// ImportList, and the race calendar's import when list 55 is opened); the
// program registers it at start-up with RegisterListImporter.

#include "platform/core/text.h"

#include <functional>

class TDbCompetitorsImport;

// The importer's answer: 1 imported, 0 not (a list outside the catalogue or
// without its importer yet, a table of another list, a file missing or
// refused). Errors of the database layer pass through after the importer's
// transaction was rolled back.
int ImportListByNumber(TDbCompetitorsImport& table, int listNumber, int edition,
                       const WideString& folder);

// Makes ImportListByNumber the event model's list importer.
void RegisterListImporter();

// Runs the import of a Swiss-Ski handicap list: while it runs, field 26
// (the handicap) of the list defaults to 100 and the open event's decimals
// key of field 26 is 0; both are put back afterwards, also when the import
// raises. With no event open the event's key is not written.
int ImportWithHandicapDefault(TDbCompetitorsImport& table, const std::function<int()>& import);
