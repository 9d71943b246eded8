// bench-deps: qx_import platform_xml
#include "import/dbfreader.h"
#include "import/oemletters.h"
#include "platform/core/files.h"
#include "platform/xml/xmldoc.h"
#include "tests/support/dbf_builder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A national competitor list of 30000 records of 180 bytes, about the size
// of the largest lists published as dBase files.
const WideString& DbfListPath() {
    // The lambda runs only on the first call, so the file is written once and later benchmarks
    // reuse the same path.
    static const WideString path = [] {
        std::vector<std::string> records;
        for (int i = 0; i < 30000; ++i)
            records.push_back(DbfRecord(180)
                                  .Put(2, std::to_string(100000 + i))
                                  .Put(8, "M\x81LLER-SCHMID")
                                  .Put(38, "ANNA-LENA")
                                  .Put(116, "  45.67"));
        const WideString p = platform::PrivateTempDirectory() + u"bench.dbf";
        // The count and the 180-byte length given to the header match the vector and
        // DbfRecord(180).
        platform::WriteFileReplacing(p, DbfFileBytes(30000, 97, 180, records));
        return p;
    }();
    return path;
}

// Reading every record and converting the letters of four fields, as the
// dBase importers do for each competitor.
void BM_DbfReadAndConvertList(benchmark::State& state) {
    const WideString& path = DbfListPath();
    for (auto _ : state) {
        // A new reader on each pass, so every iteration reads from the first record.
        TDbfReader reader;
        reader.Open(path);
        AnsiString text;
        // Reused across records: the same four keys are overwritten for each record before
        // conversion.
        std::map<int, WideString> values;
        while (reader.NextRecord(text)) {
            // Offsets 8 and 38, with widths 30 and 20, cover the two texts put there when the file
            // was built.
            values[4] = platform::AnsiToWide(DbfField(text, 8, 30));
            values[5] = platform::AnsiToWide(DbfField(text, 38, 20));
            values[14] = platform::AnsiToWide(DbfField(text, 67, 30));
            values[10] = platform::AnsiToWide(DbfField(text, 110, 6));
            // Runs once per record, after all four values are filled.
            OemToAnsiRecordValues(values);
            benchmark::DoNotOptimize(values);
        }
    }
    // Items are records: 30000 per pass.
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_DbfReadAndConvertList)->Unit(benchmark::kMillisecond);

// A course list of 5000 courses, each attribute read.
void BM_XmlCourseList(benchmark::State& state) {
    // The document is built once, outside the timed loop, so only parsing and reading are timed.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Courses>\n";
    for (int i = 0; i < 5000; ++i)
        xml += "  <Course Location=\"Z\xC3\xBCrich " + std::to_string(i) +
               "\" Course=\"Piste\" Discipline=\"GS\" Gender=\"M\" ValidUntil=\"2027-06-30\" "
               "Start=\"1850,6\" Finish=\"1420\" FISHomologation=\"12345/01/99\"/>\n";
    xml += "</Courses>\n";
    static const char* const kAttributes[] = {"Location", "Course",         "Discipline",
                                              "Gender",   "ValidUntil",     "Start",
                                              "Finish",   "FISHomologation"};
    for (auto _ : state) {
        platform::TXmlDocument doc;
        doc.LoadFromBytes(xml);
        // Every course carries all eight attributes, so each pass does 5000 × 8 = 40000 reads.
        for (const platform::TXmlElement& course : doc.DocumentElement().ChildElements())
            for (const char* name : kAttributes)
                if (course.HasAttribute(name))
                    benchmark::DoNotOptimize(course.Attribute(name));
    }
    // Bytes are the document's size once per iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_XmlCourseList)->Unit(benchmark::kMillisecond);

} // namespace
