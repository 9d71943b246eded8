// The FFS race calendar: the update test against the federation's server (a
// loopback HTTP server of the test), the download that never costs the
// calendar the user has, the import of the two files, and the stamp.

#include "import/ffscalendar.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/utils/qxlibutils_dates.h"
#include "import/listimporters.h"
#include "platform/core/files.h"
#include "tests/support/list_import_fixture.h"
#include "tests/support/net/hung_name_lookup.h"
#include "tests/support/net/loopback_http_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using nettest::HttpTestReply;

// Paths() compares against request.path, which begins with a slash, so these paths carry one too.
const std::string kStampPath = std::string("/") + kFfsCalendarStampPath;
const std::string kEventsPath = std::string("/") + kFfsCalendarEventsPath;
const std::string kRacesPath = std::string("/") + kFfsCalendarRacesPath;

// The exact text of the error shown when the server was asked for its stamp and gave none; several
// tests compare whole message lists with it.
const std::string kConnectionError =
    "Probl\u00E8me lors de la connexion. V\u00E9rifier que vous \u00EAtes bien connect\u00E9 "
    "\u00E0 Internet.\r\nImpossible de v\u00E9rifier si le calendrier doit \u00EAtre mis \u00E0 "
    "jour.";

// Lines ended by CR-LF, as the server sends them.
std::string Body(std::initializer_list<std::string> lines) {
    std::string body;
    for (const std::string& line : lines)
        body += line + "\r\n";
    return body;
}

// An events line: identifier, title, resort (or, when empty, the second
// resort field), delegate's code and name, organiser.
std::string Event(const std::string& id, const std::string& title, const std::string& resort,
                  const std::string& resort2, const std::string& delegate,
                  const std::string& delegateName, const std::string& organiser) {
    // Places each value at its field number in a line of kFfsCalendarEventFields fields joined by
    // semicolons.
    return Columns(kFfsCalendarEventFields,
                   {{1, id},
                    {6, title},
                    {13, resort},
                    {14, resort2},
                    {16, delegate},
                    {17, delegateName},
                    {19, organiser}},
                   ";");
}

// The last four fields have defaults, so a line can give only eight values, up to field22; a ninth
// value, where given, is field12.
struct Race {
    std::string event, sport, entity, discipline, sex, date, code, field22;
    std::string field12 = "", field7 = "NAT", field10 = "U18", field11 = "Coupe";
};
std::string RaceLine(const Race& r) {
    return Columns(kFfsCalendarRaceFields,
                   {{2, r.event},
                    {4, r.sport},
                    {5, r.entity},
                    {7, r.field7},
                    {9, r.discipline},
                    {10, r.field10},
                    {11, r.field11},
                    {12, r.field12},
                    {13, r.sex},
                    {16, r.date},
                    {19, r.code},
                    {22, r.field22}},
                   ";");
}

// The heading line, whose identifier is Id, and event 0 make no event that a race can join; event
// 101 has a resort of its own, so its second resort field is not used.
const std::string kEvents =
    Body({Event("Id", "heading", "", "", "", "", ""),
          Event("101", "Coupe de France \xE9t\xE9", "Val Nivora", "ignored", "1234", "DUPONT Jean",
                "SC Nivora"),
          Event("102", "old title", "", "", "", "", ""),
          // A later line of an identifier replaces the earlier one.
          Event("102", "Grand Prix FS", "", "Les Cimes", "0", "MARTIN Paul", "CS Cimes"),
          Event("0", "no event", "x", "", "", "", "")});

// Seven lines give four rows: the two lines of race 101 SB as one, the two CLUB lines of 102 as
// two, and the line of 103; the ALP line and the line of event 0 give none.
const std::string kRaces = Body({
    // The men's and women's lines of one FFS race merge.
    RaceLine({"101", "SB", "FFS", "SBX", "M", "2027-01-16", "SB0001", "J1", "M1"}),
    RaceLine({"101", "SB", "FFS", "SBX", "F", "2027-01-16", "SB0002", "J1", "F1"}),
    // Not an FFS race: two records.
    RaceLine({"102", "FS", "CLUB", "MO", "M", "2027-02-01", "FS0001", "J2"}),
    RaceLine({"102", "FS", "CLUB", "MO", "F", "2027-02-01", "FS0002", "J2"}),
    // An event the events file does not hold, a sex that is neither, a
    // date that is none.
    RaceLine({"103", "FS", "FFS", "SX", "X", "2027-13-01", "FS0003", "J3"}),
    // Another edition's sport, and no event: not imported.
    RaceLine({"101", "ALP", "FFS", "GS", "M", "2027-01-16", "AL0001", "J1"}),
    RaceLine({"0", "SB", "FFS", "SBX", "M", "2027-01-16", "SB0009", "J1"}),
});

class FfsCalendarTest : public ListImportTest {
protected:
    // Each test starts with a loopback server named as the calendar server, its own timeouts, a
    // pause hook that records each wait instead of waiting, and the server serving stamp
    // 2026-12-01 10:00 with both files.
    void SetUp() override {
        ListImportTest::SetUp();
        server = std::make_unique<nettest::LoopbackHttpServer>(120000);
        Settings()->WriteWideString(kFfsCalendarServerKey, platform::Utf8ToUtf16(server->Url("/")));
        TFfsCalendarSettings limits;
        // Long enough for a loaded machine; short enough that the tests of a
        // silent server end soon.
        limits.ConnectTimeoutMs = 10000;
        limits.ReadTimeoutMs = 1500;
        limits.ExchangeTimeoutMs = 30000;
        // 64 KiB bounds a downloaded file; the oversize case sends more than 70 KiB.
        limits.MaxFileBytes = 64 << 10;
        SetFfsCalendarSettings(limits);
        previousPause_ = SetCalendarPause([this](int ms) { pauses.push_back(ms); });
        Serve("2026-12-01 10:00", kEvents, kRaces);
    }
    // Undoes SetUp in reverse: the pause hook and the default settings come back before the server
    // stops.
    void TearDown() override {
        SetCalendarPause(previousPause_);
        SetFfsCalendarSettings({});
        server.reset();
        ListImportTest::TearDown();
    }

    TQXDbParameters* Settings() { return Context().GetSettings(); }
    void Serve(const std::string& stamp, const std::string& events, const std::string& races) {
        server->Serve(kStampPath, HttpTestReply::Ok(stamp));
        server->Serve(kEventsPath, HttpTestReply::Ok(events));
        server->Serve(kRacesPath, HttpTestReply::Ok(races));
    }
    // Kind 55, the calendar, takes number 0.
    int ImportCalendar() { return Import(55, 0); }
    std::string StoredStamp() {
        return platform::Utf16ToUtf8(Settings()->ReadWideString("FFS_CALENDAR_DATE"));
    }
    // The stored size of the races file, or 0 when none was ever written.
    int StoredSize() { return Settings()->ReadInteger("FFS_CALENDAR_FILE_SIZE", 0); }
    std::string FileText(const std::string& name) {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(ListPath(name), bytes)) << name;
        return bytes;
    }
    // The requests' paths, in order.
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (const auto& request : server->Requests())
            paths.push_back(request.path);
        return paths;
    }
    // The files of the list folder.
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(platform::FsPath(listFolder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<nettest::LoopbackHttpServer> server;
    std::vector<int> pauses;

private:
    TCalendarPause previousPause_;
};

// The stamp matches the stored one, yet the missing files are fetched: stamp, events and races, in
// that order. Only the two files are left in the folder, and the races file's size is stored.
TEST_F(FfsCalendarTest, AFirstOpeningDownloadsBothFilesAndImportsThem) {
    // The stored stamp is the server's; the files are missing all the same.
    Settings()->WriteWideString("FFS_CALENDAR_DATE", u"2026-12-01 10:00");
    ASSERT_EQ(ImportCalendar(), 1);
    EXPECT_EQ(Paths(), (std::vector<std::string>{kStampPath, kEventsPath, kRacesPath}));
    EXPECT_EQ(FileText("Evenements.txt"), kEvents);
    EXPECT_EQ(FileText("Epreuves.txt"), kRaces);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Epreuves.txt", "Evenements.txt"}));
    EXPECT_EQ(StoredStamp(), "2026-12-01 10:00");
    EXPECT_EQ(StoredSize(), static_cast<int>(kRaces.size()));
    EXPECT_TRUE(boxes.shown.empty());

    const auto rows = Rows(55);
    ASSERT_EQ(rows.size(), 4u);
    const std::string day16 = std::to_string(EncodeDateDays(2027, 1, 16));
    // Row 0 is the merged race 101: both codes, both field-12 values and both sexes are joined by
    // |, the row's sex is 0, the delegate code is prefixed by FFS, and the title, resort and
    // organiser come from the events file.
    ExpectFields(rows[0], {{4, "Val Nivora"},
                           {5, "FFS"},
                           {6, "SB0001|SB0002"},
                           {8, "0"},
                           {10, "SB"},
                           {11, "SBX"},
                           {12, "NAT"},
                           {14, "SC Nivora"},
                           {16, "FFS1234"},
                           {17, "DUPONT Jean"},
                           {19, day16},
                           {32, "Coupe de France \u00E9t\u00E9"},
                           {33, "J1"},
                           {34, "Coupe"},
                           {35, "M1|F1"},
                           {36, "U18"},
                           {37, "1|2"}});
    // Field 14 of the events file stands in for a missing resort; a
    // delegate's code of 0 is none.
    ExpectFields(rows[1], {{4, "Les Cimes"},
                           {5, "CLUB"},
                           {6, "FS0001"},
                           {8, "1"},
                           {16, ""},
                           {17, "MARTIN Paul"},
                           {32, "Grand Prix FS"},
                           {37, "1"},
                           {19, std::to_string(EncodeDateDays(2027, 2, 1))}});
    // The women's line of 102 gives its own row with sex 2.
    ExpectFields(rows[2], {{6, "FS0002"}, {8, "2"}, {37, "2"}});
    // Race 103: with no such event in the events file, the event's fields stay empty; sex X gives
    // 0 in both sex fields, and month 13 gives date 0.
    ExpectFields(rows[3], {{4, ""},
                           {14, ""},
                           {16, ""},
                           {17, ""},
                           {32, ""},
                           {6, "FS0003"},
                           {8, "0"},
                           {19, "0"},
                           {37, "0"}});

    EXPECT_EQ(progress.captions.at(0), u"Test mise \u00E0 jour - Calendrier FFS");
    EXPECT_EQ(progress.captions.at(1), u"Importation - Calendrier FFS");
    // The waits asked of the pause hook during this import, in order.
    EXPECT_EQ(pauses, (std::vector<int>{150, 50, 50, 100}));
}

// After a first import, a stamp that differs only by blanks and a line end is the same calendar.
TEST_F(FfsCalendarTest, AnUnchangedCalendarCostsOneRequestAndNoWrite) {
    ASSERT_EQ(ImportCalendar(), 1);
    const std::string counter = ChangeCounter(55);
    // The server ends its stamp with a line end and spaces: still the same.
    server->Serve(kStampPath, HttpTestReply::Ok("  2026-12-01 10:00 \r\n"));
    const size_t requests = server->RequestCount();
    // Cleared so that Has looks only at this second import.
    progress.log.clear();
    ASSERT_EQ(ImportCalendar(), 1);
    // One request, the stamp; the table is not rewritten and no import caption appears.
    EXPECT_EQ(server->RequestCount(), requests + 1);
    EXPECT_EQ(ChangeCounter(55), counter);
    EXPECT_FALSE(progress.Has("caption Importation - Calendrier FFS"));
    EXPECT_TRUE(boxes.shown.empty());
}

// The stamp is stored without its CR-LF, so the next identical answer costs only one request.
TEST_F(FfsCalendarTest, AStampEndingInALineEndIsStoredSoThatItMatchesNextTime) {
    server->Serve(kStampPath, HttpTestReply::Ok("2026-12-02\r\n"));
    ASSERT_EQ(ImportCalendar(), 1);
    EXPECT_EQ(StoredStamp(), "2026-12-02");
    const size_t requests = server->RequestCount();
    ASSERT_EQ(ImportCalendar(), 1);
    EXPECT_EQ(server->RequestCount(), requests + 1);
}

// The races file is replaced by hand after an import while the server's stamp stays the same. Only
// the stamp is asked, the rows come from the edited file joined to event 101, and the stored size
// follows the new file.
TEST_F(FfsCalendarTest, ARacesFileEditedByHandIsImportedWithoutADownload) {
    ASSERT_EQ(ImportCalendar(), 1);
    WriteFile("Epreuves.txt",
              Body({RaceLine({"101", "FS", "FFS", "AE", "F", "2027-03-03", "HAND1", "J9"})}));
    const size_t requests = server->RequestCount();
    ASSERT_EQ(ImportCalendar(), 1);
    EXPECT_EQ(server->RequestCount(), requests + 1);
    EXPECT_EQ(Codes(55), std::vector<std::string>{"HAND1"});
    ExpectFields(Rows(55).at(0), {{4, "Val Nivora"}});
    EXPECT_EQ(StoredSize(), static_cast<int>(FileText("Epreuves.txt").size()));
}

TEST_F(FfsCalendarTest, AFailedDownloadKeepsTheCalendarAndIsTriedAgain) {
    ASSERT_EQ(ImportCalendar(), 1);
    const std::string counter = ChangeCounter(55);
    const std::vector<std::string> codes = Codes(55);
    const std::string newRaces =
        Body({RaceLine({"101", "SB", "FFS", "HP", "M", "2027-04-04", "NEW1", "J4"})});

    // Sent without framing and closed halfway through the races body.
    HttpTestReply cut = HttpTestReply::Ok(newRaces);
    cut.framing = HttpTestReply::Framing::None;
    cut.closeAfter = newRaces.size() / 2;
    // The races body followed by its own first 30 bytes, so it ends inside a line.
    HttpTestReply cutAtALineEnd = HttpTestReply::Ok(newRaces + newRaces.substr(0, 30));
    HttpTestReply silent = HttpTestReply::Ok(newRaces);
    silent.headerDelayMs = 60000; // ends when the client leaves
    HttpTestReply stalled = HttpTestReply::Ok(newRaces);
    // Served for the events file, where it stalls partway through.
    stalled.stallAfter = 10;
    // One zero byte inside the first line.
    std::string withZero = newRaces;
    withZero[5] = '\0';

    const struct {
        const char* name;
        HttpTestReply events;
        HttpTestReply races;
    } cases[] = {
        {"404", HttpTestReply::Ok(kEvents), HttpTestReply::Status(404, newRaces)},
        {"500 on the events", HttpTestReply::Status(500, kEvents), HttpTestReply::Ok(newRaces)},
        {"an error page", HttpTestReply::Ok(kEvents),
         HttpTestReply::Ok("<html><body>Maintenance</body></html>")},
        {"an empty body", HttpTestReply::Ok(""), HttpTestReply::Ok(newRaces)},
        {"a body cut mid-line by the connection", HttpTestReply::Ok(kEvents), cut},
        {"a body ending inside a line", HttpTestReply::Ok(kEvents), cutAtALineEnd},
        {"a zero byte", HttpTestReply::Ok(kEvents), HttpTestReply::Ok(withZero)},
        {"an oversize body", HttpTestReply::Ok(kEvents),
         HttpTestReply::Ok(std::string(70 << 10, 'x') + "\r\n" + newRaces)},
        {"a server that never answers", HttpTestReply::Ok(kEvents), silent},
        {"a transfer that stops", stalled, HttpTestReply::Ok(newRaces)},
    };
    // Each case serves a new stamp, so a download is tried, then a failing events or races reply.
    // The import still returns 1, as the old files, rows, counter and stamp all stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        server->Serve(kStampPath, HttpTestReply::Ok("2026-12-24"));
        server->Serve(kEventsPath, c.events);
        server->Serve(kRacesPath, c.races);
        // The old calendar stands: the answer is that it is there.
        EXPECT_EQ(ImportCalendar(), 1);
        EXPECT_EQ(FileText("Evenements.txt"), kEvents);
        EXPECT_EQ(FileText("Epreuves.txt"), kRaces);
        EXPECT_EQ(Files(), (std::vector<std::string>{"Epreuves.txt", "Evenements.txt"}));
        EXPECT_EQ(Codes(55), codes);
        EXPECT_EQ(ChangeCounter(55), counter);
        EXPECT_EQ(StoredStamp(), "2026-12-01 10:00");
        // Nothing to say: the calendar the user has is there.
        EXPECT_TRUE(boxes.shown.empty());
    }

    // The server mended: the next opening downloads the new calendar.
    boxes.shown.clear();
    // With every reply sound again, the new stamp brings the new races in and is stored.
    Serve("2026-12-24", kEvents, newRaces);
    ASSERT_EQ(ImportCalendar(), 1);
    EXPECT_EQ(Codes(55), std::vector<std::string>{"NEW1"});
    EXPECT_EQ(StoredStamp(), "2026-12-24");
    EXPECT_TRUE(boxes.shown.empty());
}

// Whenever the stamp cannot be had, the two files already in the folder are imported as they are,
// and the stored stamp, old, stays.
TEST_F(FfsCalendarTest, WithoutTheStampTheFilesInTheFolderDecide) {
    WriteFile("Evenements.txt", kEvents);
    WriteFile("Epreuves.txt", kRaces);
    Settings()->WriteWideString("FFS_CALENDAR_DATE", u"old");
    // With no server set nothing is asked, and nothing said of a connection.
    const struct {
        const char* name;
        HttpTestReply stamp;
        const char16_t* server;
    } cases[] = {
        {"the stamp missing", HttpTestReply::Status(404), nullptr},
        {"no server set", HttpTestReply::Ok("new"), u""},
        {"a blank server", HttpTestReply::Ok("new"), u"  "},
        {"a server not answering",
         [] {
             HttpTestReply r = HttpTestReply::Ok("new");
             r.headerDelayMs = 60000;
             return r;
         }(),
         nullptr},
    };
    // A null server in a case means the test server's URL is written; only then is a request made,
    // and as no stamp comes back, the connection error is shown.
    const std::string url = server->Url("/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        // The table is emptied each time, so the four rows show that the files were read.
        Seed(55, {});
        server->Serve(kStampPath, c.stamp);
        Settings()->WriteWideString(kFfsCalendarServerKey,
                                    c.server ? WideString(c.server) : platform::Utf8ToUtf16(url));
        const size_t requests = server->RequestCount();
        // An empty table is filled from the files as they are.
        ASSERT_EQ(ImportCalendar(), 1);
        EXPECT_EQ(Rows(55).size(), 4u);
        EXPECT_EQ(Messages("error"), c.server ? std::vector<std::string>{}
                                              : std::vector<std::string>{kConnectionError});
        EXPECT_EQ(server->RequestCount(), requests + (c.server ? 0 : 1));
        EXPECT_EQ(StoredStamp(), "old");
        EXPECT_EQ(FileText("Epreuves.txt"), kRaces);
    }
}

// A server that answers with an empty stamp did answer: nothing is said of
// a connection, and the empty stamp is compared as any other. Against a
// stored stamp it is a new calendar (downloaded, and stored); answered
// again, it is the calendar stored.
TEST_F(FfsCalendarTest, AnEmptyStampIsComparedWithTheStoredOneAsAnyOther) {
    const std::string newRaces =
        Body({RaceLine({"101", "SB", "FFS", "HP", "M", "2027-04-04", "NEW1", "J4"})});
    // Blanks and line ends are trimmed away and 204 has no body, so each of these answers is an
    // empty stamp.
    const struct {
        const char* name;
        const char16_t* stored;
        HttpTestReply stamp;
        bool downloads;
        const char* storedAfter;
    } cases[] = {
        {"an empty body", u"2026-12-01 10:00", HttpTestReply::Ok(""), true, ""},
        {"line ends and blanks", u"2026-12-01 10:00", HttpTestReply::Ok(" \r\n\t"), true, ""},
        {"204 No Content", u"2026-12-01 10:00", HttpTestReply::Status(204), true, ""},
        {"an empty stamp stored and answered", u"", HttpTestReply::Ok(""), false, ""},
        {"an empty stamp stored, blanks answered", u"", HttpTestReply::Ok(" \r\n"), false, ""},
        {"an empty stamp stored, 204 answered", u"", HttpTestReply::Status(204), false, ""},
        {"an empty stamp stored, a stamp answered", u"", HttpTestReply::Ok("2026-12-24"), true,
         "2026-12-24"},
    };
    // Each case first rebuilds the old calendar, then sets the stored stamp and serves the case's
    // stamp with new races; a download costs three requests (stamp, events and races), no download
    // costs one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old calendar, downloaded again as its races file is missing.
        Serve("2026-12-01 10:00", kEvents, kRaces);
        // Deleting the races file makes the matching stamp download both files again.
        platform::DeleteFile(ListPath("Epreuves.txt"));
        ASSERT_EQ(ImportCalendar(), 1);
        ASSERT_EQ(Codes(55).size(), 4u);
        // Set only after the rebuild, which stored the server's stamp.
        Settings()->WriteWideString("FFS_CALENDAR_DATE", c.stored);
        const std::string counter = ChangeCounter(55);
        boxes.shown.clear();

        server->Serve(kStampPath, c.stamp);
        server->Serve(kRacesPath, HttpTestReply::Ok(newRaces));
        const size_t requests = server->RequestCount();
        ASSERT_EQ(ImportCalendar(), 1);
        EXPECT_EQ(server->RequestCount(), requests + (c.downloads ? 3 : 1));
        EXPECT_EQ(FileText("Epreuves.txt"), c.downloads ? newRaces : kRaces);
        if (c.downloads)
            EXPECT_EQ(Codes(55), std::vector<std::string>{"NEW1"});
        else
            EXPECT_EQ(ChangeCounter(55), counter);
        EXPECT_EQ(StoredStamp(), c.storedAfter);
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// The races file is refused with 404 after the events file came, so neither file is kept. The
// message names the events file, the first one checked, and no stamp is stored.
TEST_F(FfsCalendarTest, AFileStillMissingAfterTheDownloadStepIsReported) {
    server->Serve(kRacesPath, HttpTestReply::Status(404));
    Seed(55, {"kept"});
    EXPECT_EQ(ImportCalendar(), 0);
    EXPECT_EQ(Messages("error"),
              std::vector<std::string>{"Le fichier " +
                                       platform::Utf16ToUtf8(ListPath("Evenements.txt")) +
                                       " n'existe pas."});
    EXPECT_EQ(Codes(55), std::vector<std::string>{"kept"});
    EXPECT_EQ(StoredStamp(), "");
    // Neither file came: the events file that did download was not put alone.
    EXPECT_TRUE(Files().empty());

    // With no server at all, the missing races file is named.
    Settings()->WriteWideString(kFfsCalendarServerKey, u"");
    WriteFile("Evenements.txt", kEvents);
    boxes.shown.clear();
    EXPECT_EQ(ImportCalendar(), 0);
    EXPECT_EQ(Messages("error"),
              std::vector<std::string>{"Le fichier " +
                                       platform::Utf16ToUtf8(ListPath("Epreuves.txt")) +
                                       " n'existe pas."});
}

// A first opening that cannot get the calendar: the user sees the update
// test's connection problem when a server was asked and did not answer, and
// the missing file; nothing else. The update test and the download together
// wait no longer than the exchange's bound, with the progress box shown and
// repainted meanwhile; the table keeps what it held.
TEST_F(FfsCalendarTest, AFirstOpeningWithoutTheCalendarSaysWhyAndWaitsBriefly) {
    const TFfsCalendarSettings defaults;
    EXPECT_EQ(defaults.ExchangeTimeoutMs, 5000);
    TFfsCalendarSettings limits;
    limits.ExchangeTimeoutMs = 1000; // the program's 5 s, shortened
    limits.ConnectTimeoutMs = 5000;
    limits.ReadTimeoutMs = 5000; // each request alone would wait longer
    SetFfsCalendarSettings(limits);
    HttpTestReply silent = HttpTestReply::Ok("2026-12-24");
    silent.headerDelayMs = 60000; // ends when the client leaves
    const std::string missingEvents =
        "Le fichier " + platform::Utf16ToUtf8(ListPath("Evenements.txt")) + " n'existe pas.";
    const std::string url = server->Url("/");
    // A name server that never answers (the site's uplink down).
    nettest::HungNameLookup hung;
    // A URL whose host name lookup never ends, through the HungNameLookup set up above.
    const std::string hungUrl = std::string("http://") + nettest::kHungHost + ":8080/";
    // requests counts what reaches the test server: nothing with no server or with a hung lookup,
    // the stamp alone when it never answers, and the stamp and events file when the events file is
    // 404, after which the races file is not asked.
    const struct {
        const char* name;
        const char* server;
        HttpTestReply stamp, files;
        std::vector<std::string> messages;
        size_t requests;
    } cases[] = {
        {"no server set",
         "",
         HttpTestReply::Ok("2026-12-24"),
         HttpTestReply::Ok(kRaces),
         {missingEvents},
         0},
        {"a server that never answers",
         url.c_str(),
         silent,
         silent,
         {kConnectionError, missingEvents},
         1},
        {"a name lookup that never ends",
         hungUrl.c_str(),
         HttpTestReply::Ok("2026-12-24"),
         HttpTestReply::Ok(kRaces),
         {kConnectionError, missingEvents},
         0},
        {"the files missing on the server",
         url.c_str(),
         HttpTestReply::Ok("2026-12-24"),
         HttpTestReply::Status(404),
         {missingEvents},
         2},
    };
    Settings()->WriteWideString("FFS_CALENDAR_DATE", u"old");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        progress.log.clear();
        Seed(55, {"kept"});
        const std::string counter = ChangeCounter(55);
        Settings()->WriteWideString(kFfsCalendarServerKey, platform::Utf8ToUtf16(c.server));
        server->Serve(kStampPath, c.stamp);
        server->Serve(kEventsPath, c.files);
        server->Serve(kRacesPath, c.files);
        const size_t requests = server->RequestCount();
        // The clock spans the whole import, the update test and the download together.
        const auto start = std::chrono::steady_clock::now();
        // Every case refuses: the table held "kept", and there is no calendar file to replace it.
        EXPECT_EQ(ImportCalendar(), 0);
        const auto waited = std::chrono::steady_clock::now() - start;
        // Two seconds of slack over the exchange bound, well under the 5 s that each connection or
        // read may take.
        EXPECT_LT(waited, std::chrono::milliseconds(limits.ExchangeTimeoutMs + 2000));
        EXPECT_EQ(Messages("error"), c.messages);
        // One box per message, and nothing else shown.
        EXPECT_EQ(boxes.shown.size(), c.messages.size());
        EXPECT_EQ(server->RequestCount(), requests + c.requests);
        EXPECT_EQ(Codes(55), std::vector<std::string>{"kept"});
        EXPECT_EQ(ChangeCounter(55), counter);
        EXPECT_EQ(StoredStamp(), "old");
        EXPECT_TRUE(Files().empty());
        // With a server named, the update test's box came up first and was repainted at position 0
        // at least three times while it waited; with none, the progress log stays empty.
        if (*c.server) {
            // The update test's box, shown and repainted while it waited.
            EXPECT_EQ(progress.log.at(0), "caption Test mise \u00E0 jour - Calendrier FFS");
            EXPECT_GE(std::count(progress.log.begin(), progress.log.end(), "pos 0"), 3);
        } else {
            EXPECT_TRUE(progress.log.empty());
        }
    } // The lookup did hang, in the stand-in.
    // The lookup was begun at least once, so the hung case did reach name resolution.
    EXPECT_GT(hung.Begun(), 0);
}

// Opening kind 55 through the context, with the list folder set and the importer registered,
// fetches and imports the calendar and stores the stamp.
TEST_F(FfsCalendarTest, OpeningTheCalendarListBringsItUpToDate) {
    Settings()->WriteWideString("LIST_DIRECTORY", listFolder);
    RegisterListImporter();
    std::unique_ptr<TDbCompetitorsImport> calendar(Context().OpenImportList(55, true));
    // The importer is unregistered before any assertion, so an early return leaves it unset.
    SetListImporter(nullptr);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->Count(), 4);
    EXPECT_EQ(StoredStamp(), "2026-12-01 10:00");
}

// Each body and the stamp it gives: blanks and line ends are trimmed from both ends, an inner CR
// and LF become one space each, and the text is cut at kFfsCalendarStampMax characters. So max-1
// x's, two blanks and y give the x's alone.
TEST(FfsCalendarTexts, TheStampIsOneTrimmedLineOfBoundedLength) {
    const struct {
        std::string body;
        WideString stamp;
    } cases[] = {
        {"2026-12-01 10:00\r\n", u"2026-12-01 10:00"},
        {"  v7 \n\n", u"v7"},
        {"a\r\nb", u"a  b"},
        {"\xE9t\xE9", u"\u00E9t\u00E9"},
        {"\r\n \t", u""},
        {std::string(300, 'x'), WideString(kFfsCalendarStampMax, u'x')},
        {std::string(kFfsCalendarStampMax - 1, 'x') + "  y",
         WideString(kFfsCalendarStampMax - 1, u'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalendarStampText(c.body), c.stamp) << c.body;
}

// A body passes when it holds a line of 22 fields and has no zero byte. Lines of fewer fields,
// such as a heading, may come first, and extra fields are allowed. A last line without a line end
// passes when it has all its fields, but its first 10 bytes alone do not.
TEST(FfsCalendarTexts, ADownloadedFileMustHoldWholeLinesOfItsFields) {
    const std::string line = Columns(22, {{2, "1"}}, ";");
    const struct {
        const char* name;
        std::string body;
        bool accepted;
    } cases[] = {
        {"lines ended by CR-LF", line + "\r\n" + line + "\r\n", true},
        {"a last line without its end", line + "\n" + line, true},
        {"a heading line of fewer fields first", "a;b\r\n" + line + "\r\n", true},
        {"more fields than the count", line + ";x\r\n", true},
        {"empty", "", false},
        {"no line of the count", "a;b;c\r\n", false},
        {"cut inside the last line", line + "\r\n" + line.substr(0, 10), false},
        {"a zero byte", line + std::string(1, '\0') + "\r\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCalendarFileBody(c.body, 22), c.accepted) << c.name;
}

// The path is appended to the base with a single slash, dropping extra slashes at the end of the
// base; a base that is empty or only a slash gives no URL.
TEST(FfsCalendarTexts, TheServerIsABaseUrl) {
    EXPECT_EQ(CalendarUrl("http://ffs.example.org/", "a/b.txt"), "http://ffs.example.org/a/b.txt");
    EXPECT_EQ(CalendarUrl("http://h:8080/base//", "x"), "http://h:8080/base/x");
    EXPECT_EQ(CalendarUrl("", "x"), "");
    EXPECT_EQ(CalendarUrl("/", "x"), "");
}

} // namespace
