#pragma once
// The importers of the federation lists. Each reads one list's files from a
// folder into the list's imported-list table (TDbCompetitorsImport), with the
// steps of the common frame (importframe.h): 1 when the list was imported,
// 0 when it was not (a required file missing, unreadable or refused; the
// user has then seen why, the table is as it was). A database error rolls
// the table back to its previous records and reaches the caller.
//
// The folder ends with its separator: file names are appended to it as they
// stand. The dispatcher (listdispatcher.h) picks the importer and its
// variant by the list number.

#include "platform/core/text.h"

class TDbCompetitorsImport;
class TImportProgress;

// ---- FIS lists ----

enum class TFisPointsVariant { Alpine, CrossCountry, Masters, Freestyle, Snowboard, SpeedSkiing };
// Lists 1, 6, 7, 8, 9, 10: the competitors file and the points file joined by
// the competitor key.
int ImportFisPointsList(TDbCompetitorsImport& table, int listNumber, int edition,
                        const WideString& folder, TFisPointsVariant variant);
// List 2: the four telemark files (classic and sprint, men and ladies) merged
// into one record per competitor; goes on with a warning while one of them is
// there.
int ImportFisTelemarkLists(TDbCompetitorsImport& table, int listNumber, int edition,
                           const WideString& folder);
// List 3: the FIS alpine list in the FFS's file set, with clubs and team
// members.
int ImportFisAlpineListForFfs(TDbCompetitorsImport& table, int listNumber, int edition,
                              const WideString& folder);
// List 46: the FIS nordic list in the FFS's file set.
int ImportFisNordicListForFfs(TDbCompetitorsImport& table, int listNumber, int edition,
                              const WideString& folder);

// ---- USSA lists ----

// List 5: the FIS alpine list as the USSA distributes it (fixed name column,
// then comma-separated values), followed by the USSA points update.
int ImportFisAlpineListForUssa(TDbCompetitorsImport& table, int listNumber, int edition,
                               const WideString& folder);

enum class TUssaVariant { Alpine, Nordic, Masters, Officials };
// Lists 36 (alpine), 37 (nordic), 38 (masters), 54 (officials). Only the
// alpine list carries the points that the FIS list for USSA takes.
int ImportUssaList(TDbCompetitorsImport& table, int listNumber, int edition,
                   const WideString& folder, TUssaVariant variant);
// List 34.
int ImportUssaSnowboardList(TDbCompetitorsImport& table, int listNumber, int edition,
                            const WideString& folder);
// List 35: the FIS cross-country workbook for USSA events ("...List15_4.xls",
// else ".xlsx"), converted to text (spreadsheetlists.h), then given the USSA
// points of the last USSA alpine list by the update below.
int ImportFisCrossCountryListForUssa(TDbCompetitorsImport& table, int listNumber, int edition,
                                     const WideString& folder);

// Copies the USSA alpine points (fields 21-25 of list 36) into fields 27-31
// of the FIS list for USSA (list 5), joining the USSA identifier (field 7 of
// list 5) to the USSA code (field 6 of list 36); field 16 of a joined record
// becomes "<FIS edition> (USSA:<USSA edition>)". A side not given (null) is
// opened from the lists database when it was imported before; nothing
// happens while either side is missing. The progress box is the caller's.
void UpdatePointsFromFederationLists(TImportProgress& progress, TDbCompetitorsImport* fisTable,
                                     int fisEdition, TDbCompetitorsImport* ussaTable,
                                     int ussaEdition);

// ---- FFS lists ----

enum class TFfsVariant { Alpine, Nordic, Snowboard, Telemark, Freestyle };
// Lists 11, 12, 15, 16, 14: the ranking file of the discipline joined with
// the shared competitor, club, team and ESF club files.
int ImportFfsNationalList(TDbCompetitorsImport& table, int listNumber, int edition,
                          const WideString& folder, TFfsVariant variant);
// Lists 51 (alpine slopes) and 52 (nordic courses).
int ImportFfsSlopeList(TDbCompetitorsImport& table, int listNumber, int edition,
                       const WideString& folder);
// List 39; a missing file answers 0 without a message.
int ImportSkiOpenMembers(TDbCompetitorsImport& table, int listNumber, int edition,
                         const WideString& folder);
// List 42; a missing file answers 0 without a message.
int ImportEsfInstructors(TDbCompetitorsImport& table, int listNumber, int edition,
                         const WideString& folder);

// List 55, the FFS race calendar, downloaded from the federation's server
// when it changed (ffscalendar.h): 1 when it is up to date or was imported,
// 0 when a calendar file is missing after a failed download, or refused.
int ImportFfsCalendar(TDbCompetitorsImport& table, int listNumber, int edition,
                      const WideString& folder);

// ---- dBase lists ----

// Lists 21 (alpine), 22 (nordic), 23 (snowboard) of Swiss-Ski.
int ImportSwissSkiDbfList(TDbCompetitorsImport& table, int listNumber, int edition,
                          const WideString& folder);
// Lists 27 (alpine), 28 (snowboard), 29 (without points) of the OESV, each
// competitor given the club whose number begins the code.
int ImportOesvDbfList(TDbCompetitorsImport& table, int listNumber, int edition,
                      const WideString& folder);

// ---- Course lists ----

// Lists 56 to 60 and 62 to 65: the FIS-homologated courses of one country.
int ImportFisCourseList(TDbCompetitorsImport& table, int listNumber, int edition,
                        const WideString& folder);

// ---- Other federations ----

// Lists 31 (alpine) and 32 (nordic).
int ImportFaeList(TDbCompetitorsImport& table, int listNumber, int edition,
                  const WideString& folder, bool nordic);
// List 43.
int ImportAcaList(TDbCompetitorsImport& table, int listNumber, int edition,
                  const WideString& folder);
// List 40: the NSKIV workbook, converted to text (spreadsheetlists.h).
int ImportNskivList(TDbCompetitorsImport& table, int listNumber, int edition,
                    const WideString& folder);
// List 44: the six RFEDI ranking workbooks of an edition (any of them may be
// missing), each converted to text; a competitor ranked in several gives one
// record, from the first ranking and line that names its code.
int ImportRfediLists(TDbCompetitorsImport& table, int listNumber, int edition,
                     const WideString& folder);
