// fuzz-deps: qx_db
// The competitor filter: any text form loads, saves to a form that loads
// back to itself, and its SQL, plain or lower-cased, is one valid condition
// that SQLite runs on a real record table without changing it.

#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "fuzz/fuzz_input.h"
#include "platform/core/files.h"
#include "tests/Common/Qxlib/db/test_records.h"

#include <cstdio>

namespace {

struct Event {
    TQXDb db{TQXDb::KindSqlite};
    TestRecords table;
    AnsiString rows;

    Event() {
        const WideString path = platform::PrivateTempDirectory() + u"fuzz.qxdb";
        platform::DeleteFile(path);
        if (!db.Open(path, u"", u"", true))
            fuzz::Fail("the event database opens", __FILE__, __LINE__);
        table.SetDb(&db);
        table.CreateTable();
        table.AddRecord(Person(12, u"DUPONT", u"Marie", {{kSex, u"2"}, {kPoints, u"1250"}}), 0);
        table.AddRecord(Person(5, u"O'NEIL", u"Se\u00E1n", {{kSex, u"1"}, {kSecret, u"XYZ"}}), 0);
        table.AddRecord(Person(0, u"Dupr\u00E9", u"", {{kBirth, u"36526"}}), 0);
        rows = db.QueryValue("SELECT group_concat(C_IDX || C_NAME, ',') FROM TX");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Event event;
    fuzz::Input in(data, size);
    const bool utf8 = in.Bool();
    const std::string rest = in.Rest();
    if (rest.size() > 600)
        return 0; // long LIKE patterns only make SQLite slow
    const WideString text = utf8 ? platform::Utf8ToUtf16(rest) : platform::AnsiToWide(rest);

    TQXCompetitorsFilter filter;
    filter.LoadFromText(text);
    const WideString saved = filter.SaveToText();
    TQXCompetitorsFilter again;
    again.LoadFromText(saved);
    FUZZ_CHECK(again.SaveToText() == saved);

    for (bool lower : {false, true}) {
        const AnsiString where = filter.BuildWhere(&event.table, lower);
        if (where.empty())
            continue;
        TQXDbQuery query;
        query.SetDb(&event.db);
        try {
            query.Execute("SELECT C_IDX FROM TX WHERE " + where);
        } catch (const TQXDbException& e) {
            std::fprintf(stderr, "%s\n%s\n", platform::Utf16ToUtf8(e.Statement()).c_str(),
                         e.what());
            fuzz::Fail("the filter's SQL runs", __FILE__, __LINE__);
        }
    }
    FUZZ_CHECK(event.db.QueryValue("SELECT group_concat(C_IDX || C_NAME, ',') FROM TX") ==
               event.rows);
    return 0;
}
