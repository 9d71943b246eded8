#include "import/ffscalendar.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "Common/Qxlib/utils/qxlibutils_text.h"
#include "event/dbcompetitorsimport.h"
#include "event/parameters.h"
#include "import/importframe.h"
#include "import/importprogress.h"
#include "import/listimporters.h"
#include "platform/core/files.h"
#include "platform/net/http.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TFfsCalendarSettings& Settings() {
    static TFfsCalendarSettings settings;
    return settings;
}

TCalendarPause& Pause() {
    static TCalendarPause pause;
    return pause;
}

void PauseFor(int milliseconds) {
    if (Pause())
        Pause()(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

constexpr const char16_t* kEventsFile = u"Evenements.txt";
constexpr const char16_t* kRacesFile = u"Epreuves.txt";

// The sport codes each product edition imports.
struct EditionSports {
    const char* word;
    std::vector<std::string_view> sports;
};
const EditionSports kEditionSports[] = {
    {"NIVORA PRO", {"SB", "FS"}},
    {"PENDRA PRO", {"ALP", "TM", "SS"}},
    {"TUNDREL PRO", {"BIATH", "CN", "FOND", "SAUT"}},
};

std::vector<std::string_view> SportsOf(TParameters& context) {
    std::vector<std::string_view> sports;
    for (const EditionSports& edition : kEditionSports)
        if (context.IsEdition(edition.word))
            sports.insert(sports.end(), edition.sports.begin(), edition.sports.end());
    return sports;
}

// The end of the exchange with the server: the update test and the download
// share it. Network waits are real time, so it runs on the steady clock, as
// the HTTP client's own time-outs do.
class ExchangeDeadline {
public:
    explicit ExchangeDeadline(int milliseconds)
        : end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)) {}
    // Whole milliseconds left, 0 once it has passed.
    int RemainingMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end_ - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

private:
    std::chrono::steady_clock::time_point end_;
};

// A request bounded by the settings and by what is left of the exchange;
// while it waits, the box is set again to its position, which lets the
// screen repaint. None is made once the exchange's time is over.
platform::HttpResult Get(const std::string& url, int64_t maxBytes, std::string& body,
                         TImportProgress& box, int position, const ExchangeDeadline& deadline) {
    const TFfsCalendarSettings& settings = Settings();
    const int remaining = deadline.RemainingMs();
    body.clear();
    if (remaining <= 0) {
        platform::HttpResult late;
        late.error = platform::HttpError::Timeout;
        late.message = "no time left for the request";
        return late;
    }
    platform::HttpOptions options;
    options.connectTimeoutMs = std::min(settings.ConnectTimeoutMs, remaining);
    options.idleTimeoutMs = std::min(settings.ReadTimeoutMs, remaining);
    options.totalTimeoutMs = remaining;
    options.maxBodyBytes = maxBytes;
    options.maxRedirects = 3;
    options.progress = [&box, position](const platform::HttpProgress&) {
        box.SetPosition(position);
        return true;
    };
    return platform::HttpGet(url, body, options);
}

// ---- The update test ----

// The server's stamp, empty when its reply held none; false, after the
// connection message, when the server gave no 2xx reply (no connection, a
// time-out, an error reply). The server is set.
bool ReadServerStamp(const std::string& server, const WideString& caption, WideString& stamp,
                     const ExchangeDeadline& deadline) {
    stamp.clear();
    std::unique_ptr<TImportProgress> box = MakeImportProgress();
    box->SetCaption(caption);
    box->SetMax(1);
    box->Show();
    std::string body;
    const bool read = Get(CalendarUrl(server, kFfsCalendarStampPath), Settings().MaxStampBytes,
                          body, *box, 0, deadline)
                          .Ok();
    if (read) {
        stamp = CalendarStampText(body);
        box->SetPosition(1);
        PauseFor(150);
    }
    box->Close();
    if (!read)
        MsgError(GetCommonMessageText(225, u"Probl\u00E8me lors de la connexion. V\u00E9rifier "
                                           u"que vous \u00EAtes bien connect\u00E9 \u00E0 "
                                           u"Internet.") +
                 u"\r\nImpossible de v\u00E9rifier si le calendrier doit \u00EAtre mis \u00E0 "
                 u"jour.");
    return read;
}

// ---- The download ----

struct CalendarFile {
    const char16_t* name;
    const char* serverPath;
    int fields;
    int position; // of the box once it is in
    std::string body;
};

// Writes each body to a temporary file of the folder, then renames them all
// over the old files; on a failure before the renames nothing has changed.
bool ReplaceCalendarFiles(const WideString& folder, const std::vector<CalendarFile>& files) {
    const WideString suffix = u"." + DecimalWide(::getpid()) + u".download";
    std::vector<WideString> staged;
    bool written = true;
    for (const CalendarFile& file : files) {
        const WideString stage = folder + u"." + file.name + suffix;
        if (!(written = platform::WriteFileReplacing(stage, file.body)))
            break;
        staged.push_back(stage);
    }
    for (size_t i = 0; written && i < files.size(); ++i)
        written = platform::ReplaceFile(staged[i], folder + files[i].name);
    for (const WideString& stage : staged)
        if (platform::FileExists(stage))
            platform::DeleteFile(stage);
    return written;
}

// Downloads both files and puts them in place; false, the old files kept,
// when either is not a complete calendar file.
bool DownloadCalendar(const std::string& server, const WideString& folder,
                      const WideString& caption, const ExchangeDeadline& deadline) {
    std::vector<CalendarFile> files = {
        {kEventsFile, kFfsCalendarEventsPath, kFfsCalendarEventFields, 50, {}},
        {kRacesFile, kFfsCalendarRacesPath, kFfsCalendarRaceFields, 100, {}},
    };
    std::unique_ptr<TImportProgress> box = MakeImportProgress();
    box->SetCaption(caption);
    box->SetPosition(0);
    box->SetMax(100);
    box->Show();
    PauseFor(50);
    bool complete = true;
    int position = 0;
    for (CalendarFile& file : files) {
        complete = Get(CalendarUrl(server, file.serverPath), Settings().MaxFileBytes, file.body,
                       *box, position, deadline)
                       .Ok() &&
                   IsCalendarFileBody(file.body, file.fields);
        if (!complete)
            break;
        position = file.position;
        box->SetPosition(position);
        if (position < 100)
            PauseFor(50);
    }
    complete = complete && ReplaceCalendarFiles(folder, files);
    box->Close();
    PauseFor(100);
    return complete;
}

// ---- The import ----

struct EventInfo {
    WideString title;
    WideString resort;
    WideString delegateCode;
    WideString delegateName;
    WideString organiser;
};

std::map<int, EventInfo> ReadEvents(const std::vector<AnsiString>& lines) {
    std::map<int, EventInfo> events;
    for (const AnsiString& line : lines) {
        auto field = [&](int n) { return ListFieldAnsi(line, n, ";"); };
        const int id = StrToIntDef(field(1), 0);
        if (id == 0)
            continue;
        EventInfo& event = events[id];
        event.title = platform::AnsiToWide(field(6));
        event.resort = platform::AnsiToWide(field(13).empty() ? field(14) : field(13));
        const AnsiString delegate = field(16);
        event.delegateCode = !delegate.empty() && StrToIntDef(delegate, 0) != 0
                                 ? u"FFS" + platform::AnsiToWide(delegate)
                                 : WideString();
        event.delegateName = platform::AnsiToWide(field(17));
        event.organiser = platform::AnsiToWide(field(19));
    }
    return events;
}

// The record being built: one race line, or the lines of one FFS race for
// both sexes merged.
struct PendingRace {
    bool open = false;
    TQXFieldTextMap record;
    int event = 0;
    int date = 0;
    AnsiString discipline;
    AnsiString field22;
};

int ImportCalendarFiles(TListImportFrame& frame, const WideString& eventsPath,
                        const WideString& racesPath) {
    frame.OpenProgress();
    std::vector<AnsiString> eventLines, races;
    if (!frame.ReadAnsiLines(eventsPath, eventLines))
        return 0;
    const std::map<int, EventInfo> events = ReadEvents(eventLines);
    if (!frame.ReadAnsiLines(racesPath, races))
        return 0;
    frame.Progress().SetPosition(0);
    frame.SetMax(static_cast<int>(races.size()));
    frame.BeginRefill();

    const std::vector<std::string_view> sports = SportsOf(frame.Context());
    PendingRace pending;
    for (size_t j = 1; j <= races.size(); ++j) {
        const AnsiString& line = races[j - 1];
        auto field = [&](int n) { return ListFieldAnsi(line, n, ";"); };
        auto text = [&](int n) { return platform::AnsiToWide(field(n)); };
        if (std::find(sports.begin(), sports.end(), field(4)) == sports.end())
            continue;
        const int event = StrToIntDef(field(2), 0);
        if (event == 0)
            continue;
        const int date = DateDaysAt(text(16), 1, 6, 9);
        const AnsiString sexText = field(13);
        const WideString sex = sexText == "M" ? u"1" : sexText == "F" ? u"2" : u"0";

        if (pending.open && field(5) == "FFS" && event == pending.event && date == pending.date &&
            field(9) == pending.discipline && field(22) == pending.field22) {
            // The other sex of the same FFS race.
            TQXFieldTextMap& record = pending.record;
            if (record[8] != sex)
                record[8] = u"0";
            record[35] += u"|" + text(12);
            record[37] += u"|" + sex;
            record[6] += u"|" + text(19);
            continue;
        }
        if (pending.open)
            frame.Add(pending.record);
        const auto found = events.find(event);
        const EventInfo info = found != events.end() ? found->second : EventInfo();
        pending = {true,
                   {
                       {4, info.resort},
                       {5, text(5)},
                       {6, text(19)},
                       {8, sex},
                       {10, text(4)},
                       {11, text(9)},
                       {12, text(7)},
                       {14, info.organiser},
                       {16, info.delegateCode},
                       {17, info.delegateName},
                       {19, DecimalWide(date)},
                       {32, info.title},
                       {33, text(22)},
                       {34, text(11)},
                       {35, text(12)},
                       {36, text(10)},
                       {37, sex},
                   },
                   event,
                   date,
                   field(9),
                   field(22)};
        frame.Step(static_cast<int>(j));
    }
    if (pending.open)
        frame.Add(pending.record);
    return frame.Finish();
}

bool ShowIfMissing(const WideString& path) {
    if (FileExistsWide(path))
        return false;
    MsgError(u"Le fichier " + path + u" n'existe pas.");
    return true;
}

} // namespace

void SetFfsCalendarSettings(const TFfsCalendarSettings& settings) { Settings() = settings; }

const TFfsCalendarSettings& GetFfsCalendarSettings() { return Settings(); }

TCalendarPause SetCalendarPause(TCalendarPause pause) {
    return std::exchange(Pause(), std::move(pause));
}

WideString CalendarStampText(std::string_view body) {
    WideString stamp = platform::AnsiToWide(body);
    for (char16_t& c : stamp)
        if (c < u' ' || c == u'\x7F')
            c = u' ';
    const size_t first = stamp.find_first_not_of(u' ');
    if (first == WideString::npos)
        return WideString();
    stamp = stamp.substr(first, stamp.find_last_not_of(u' ') - first + 1);
    if (stamp.size() > kFfsCalendarStampMax) {
        stamp.resize(kFfsCalendarStampMax);
        stamp.erase(stamp.find_last_not_of(u' ') + 1);
    }
    return stamp;
}

bool IsCalendarFileBody(std::string_view body, int fieldCount) {
    if (body.empty() || body.find('\0') != std::string_view::npos)
        return false;
    auto fields = [](std::string_view line) {
        return 1 + static_cast<int>(std::count(line.begin(), line.end(), ';'));
    };
    bool full = false;
    std::string_view last;
    for (size_t from = 0; from < body.size();) {
        size_t end = body.find('\n', from);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view line = body.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        full = full || fields(line) >= fieldCount;
        last = line;
        from = end + 1;
    }
    const bool endsWithLineEnd = body.back() == '\n';
    return full && (endsWithLineEnd || fields(last) >= fieldCount);
}

std::string CalendarUrl(std::string_view server, std::string_view path) {
    while (!server.empty() && server.back() == '/')
        server.remove_suffix(1);
    if (server.empty())
        return std::string();
    return std::string(server) + "/" + std::string(path);
}

int ImportFfsCalendar(TDbCompetitorsImport& table, int listNumber, int edition,
                      const WideString& folder) {
    TListImportFrame frame(table, listNumber, edition, folder);
    TQXDbParameters* settings = frame.Context().GetSettings();
    const WideString eventsPath = frame.ListFile(kEventsFile);
    const WideString racesPath = frame.ListFile(kRacesFile);
    bool download = !FileExistsWide(eventsPath) || !FileExistsWide(racesPath);

    // The update test, then the download, within one bound on the network
    // waits. With no server set there is nothing to ask.
    const std::string server = platform::Utf16ToUtf8(
        TrimRightBlanksWide(TrimLeftBlanksWide(settings->ReadWideString(kFfsCalendarServerKey))));
    const ExchangeDeadline deadline(Settings().ExchangeTimeoutMs);
    const WideString storedStamp = settings->ReadWideString("FFS_CALENDAR_DATE");
    WideString stamp;
    const bool stampRead =
        !server.empty() &&
        ReadServerStamp(server, u"Test mise \u00E0 jour - " + frame.ListTitle(), stamp, deadline);
    // Any stamp other than the stored one is a new calendar, the empty one
    // too; an empty stamp answered again, after an import that stored it,
    // is the same calendar.
    if (stampRead && stamp != storedStamp)
        download = true;
    const bool downloaded = download && !server.empty() && deadline.RemainingMs() > 0 &&
                            DownloadCalendar(server, folder, frame.ImportCaption(), deadline);

    // The files as they now are (the downloaded ones under their own names).
    const WideString events = downloaded ? folder + kEventsFile : frame.ListFile(kEventsFile);
    const WideString races = downloaded ? folder + kRacesFile : frame.ListFile(kRacesFile);
    if (ShowIfMissing(events) || ShowIfMissing(races))
        return 0;

    const int64_t size = platform::FileSize(races);
    if (!downloaded && table.Count() > 0 &&
        size == settings->ReadInteger("FFS_CALENDAR_FILE_SIZE", 0))
        return 1;
    if (ImportCalendarFiles(frame, events, races) == 0)
        return 0;

    // The stamp says which calendar the table holds: only when the files
    // are that calendar's.
    if (stampRead && (!download || downloaded))
        settings->WriteWideString("FFS_CALENDAR_DATE", stamp);
    settings->WriteInteger("FFS_CALENDAR_FILE_SIZE",
                           static_cast<int>(std::min<int64_t>(size, INT32_MAX)));
    return 1;
}
