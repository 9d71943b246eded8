#pragma once
// The logic of the filter dialogs, apart from any window so that tests can
// call it directly: the operator captions of a criterion, the range texts of
// number and date criteria, counting a filter over a set of numbers, the
// filters made from the values of one field, and the filter lists stored in
// a parameters table (a ".flts" file or the event's three backups).
//
// A stored list under the key prefix P is P_COUNT (the number of filters)
// and, for each filter i, the long value P_INDEXi holding its text form
// (TQXDbParameters::WriteLines). Backups add the long value P_DATETIME.
// Keys beyond the count are never removed and never read.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "platform/core/text.h"

class TQXDbParameters;

// The caption of a criterion's operator button for an operation: "=" equals,
// "~" starts with, "<>" not equal; any other code keeps the current caption.
WideString FilterOperatorCaption(int operation, const WideString& current);
// The caption after a click: "=" -> "~" -> "<>" -> "=" (anything else -> "=").
WideString NextFilterOperatorCaption(const WideString& caption);
// The operation a caption stands for: 1 for "~", 2 for "<>", else 0.
TQXCompetitorsFilterOperation FilterOperationOfCaption(const WideString& caption);

// "low|high": the value of a decimal or date criterion.
WideString FilterRangeText(int low, int high);
// Bound 1 or 2 of a range text as an integer; 0 when it is no number.
int FilterRangeBound(const WideString& value, int n);

// How many entries of the numbers are among the selected ones; an entry
// given twice counts twice.
int CountAmongSelected(const TQXList2<int>& numbers, const TQXList2<int>& selected);

// True when the filters' text forms differ from the texts, in number or at
// any position.
bool FilterListChanged(const TQXList2<WideString>& texts, const TQXFilterList& filters);

// Appends to the list one new filter of the table (NewFilter, owned by the
// list's holder) per value of the field: on the number field one per bib in
// bib order, named "bib  last name first name" with the condition bib|bib;
// on any other field one per distinct non-empty stored value in ascending
// order, named and conditioned by the field's type (texts by the value,
// decimals and dates by the shown value with the range value|value, list
// codes by the code's text; other types give a filter without name or
// condition). Answers the number of filters appended.
int AppendFiltersOfField(TQXDbCompetitors& table, int field, TQXFilterList& filters);

// The path with "." and the extension appended unless its extension is
// already that one, in any letter case.
WideString WithFileExtension(const WideString& path, const WideString& extension);
// The error box of a filter file that could not be written.
void ReportFileNotSaved(const WideString& path);

// Key prefixes of the stored lists: the one of a ".flts" file and backup n
// (1 newest .. 3) of the event's parameters.
inline constexpr const char* kFilterListFilePrefix = "FILTERS_LIST";
AnsiString FilterBackupPrefix(int n);
// The section of a ".flts" file that holds its list.
inline constexpr const char16_t* kFilterListFileSection = u"Parameters";

// Reads the texts of the list stored under the prefix. A database error ends
// the reading: the texts read so far stay and the answer is false.
bool ReadFilterListTexts(TQXDbParameters& parameters, const AnsiString& prefix,
                         TQXList2<WideString>& texts);
// Writes the count and the texts under the prefix, in the caller's
// transaction; a database error raises TQXDbException.
void WriteFilterListTexts(TQXDbParameters& parameters, const AnsiString& prefix,
                          const TQXList2<WideString>& texts);
// The date and time a backup is stamped with: today's short date, a blank
// and the time of day as hours "h" minutes, leading zero units blanked.
WideString FilterBackupStamp();
// Makes the texts the newest backup: backup 2 moves to 3, 1 to 2, and the
// texts with the stamp become backup 1. One transaction, repeated while
// another program holds the database for a moment: either every key moved
// or none did. The last database error raises TQXDbException.
void RotateFilterBackups(TQXDbParameters& parameters, const TQXList2<WideString>& texts,
                         const WideString& stamp);
