#pragma once
// The FFS race calendar (list 55): the federation's download server keeps
// two calendar files ("Evenements.txt", one line per event, and
// "Epreuves.txt", one line per race and sex) and an update stamp
// ("DMAJCALENDRIERS.txt"). The importer is ImportFfsCalendar
// (listimporters.h); this header holds its settings. Each time the calendar
// is opened, the stamp is compared with the one of the last import; a stamp
// that differs (the empty one as well, against a stored one that is not
// empty), or a calendar file missing from the lists folder, downloads both
// files; new files, an empty table or a races file of another size (edited
// by hand) rebuild the table.
//
// A download never costs the calendar the user has: both files are fetched
// into memory under a size cap and accepted only from a 2xx reply, without a
// zero byte, holding a line of the file's field count and not ending inside
// a line; then each is written to a temporary file in the folder and both
// are renamed over the old ones. Anything less keeps the old files and
// leaves the stamp of the last import in place, so that the next opening
// tries again; it is not reported by itself (a calendar file still missing
// afterwards is). The stamp is stored only after both downloads and the
// import succeeded.
//
// The user sees at most two messages: the update test's connection problem,
// and a calendar file that is missing after the download step.
//
// The server is a program setting (FFS_CALENDAR_SERVER, a base URL such as
// "http://ffs.example.org"); with none set nothing is asked of any server and
// nothing is said about a connection: the calendar files in the folder are
// imported as they are. The update test and the download together wait at
// most ExchangeTimeoutMs (5 s) on the network, with a progress box that
// repaints while it waits; the short pauses between the steps, which let the
// boxes repaint, go through a seam that tests replace.

#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The program setting that names the download server.
inline constexpr const char* kFfsCalendarServerKey = "FFS_CALENDAR_SERVER";

// The paths of the calendar's texts on the server.
inline constexpr const char* kFfsCalendarStampPath =
    "course/telecharge/fichiers/DMAJCALENDRIERS.txt";
inline constexpr const char* kFfsCalendarEventsPath = "course/telecharge/fichiers/Evenements.txt";
inline constexpr const char* kFfsCalendarRacesPath = "course/telecharge/fichiers/Epreuves.txt";

// The fields a line of each calendar file has (the last field read).
inline constexpr int kFfsCalendarEventFields = 19;
inline constexpr int kFfsCalendarRaceFields = 22;

// How long the requests may take and how large their replies may be.
struct TFfsCalendarSettings {
    int ConnectTimeoutMs = 5000;
    int ReadTimeoutMs = 5000; // no byte arriving for this long ends the request
    // The update test and the download together: a request that would end
    // later is stopped, and none is made once it has passed.
    int ExchangeTimeoutMs = 5000;
    int64_t MaxStampBytes = 4096;
    int64_t MaxFileBytes = int64_t{32} << 20;
};
void SetFfsCalendarSettings(const TFfsCalendarSettings& settings);
const TFfsCalendarSettings& GetFfsCalendarSettings();

// The pauses between the steps (milliseconds); the program sleeps. Registers
// a replacement (an empty one restores sleeping) and returns the previous one.
using TCalendarPause = std::function<void(int milliseconds)>;
TCalendarPause SetCalendarPause(TCalendarPause pause);

// The longest stamp compared and stored: the program settings keep no more.
inline constexpr size_t kFfsCalendarStampMax = 255;

// The stamp of the server's reply as it is compared and stored: its bytes
// as Windows-1252, every control character (line ends included) a space, the
// spaces at both ends trimmed, at most kFfsCalendarStampMax characters. The
// settings file keeps a value up to its first line end, so a stamp with a
// line end in it would never match the stored one.
WideString CalendarStampText(std::string_view body);

// Whether a downloaded calendar file can replace the old one: not empty, no
// zero byte, at least one line of fieldCount ";"-separated fields, and no
// last line cut short (a body that does not end with a line end must end
// with a line of fieldCount fields).
bool IsCalendarFileBody(std::string_view body, int fieldCount);

// The URL of a path on the server: the base without its trailing "/", "/"
// and the path; empty for an empty base.
std::string CalendarUrl(std::string_view server, std::string_view path);
