// The national lists of FIS-homologated alpine courses: one XML file per
// country, one element per course under the document element, the course
// data in attributes. A course takes the place of a competitor: its location
// and name stand in the last and first names, its start and finish
// altitudes in the first two points fields, in whole metres.
//
// The files come from outside, so they are read by the XML adapter
// (platform/xml), which loads no DTD, expands no entity and opens no
// connection. A file it cannot load, and one whose document element holds no
// course, is reported as "ImportError05" and leaves the table as it was.

#include "event/dbcompetitorsimport.h"
#include "event/regulations.h"
#include "import/importframe.h"
#include "import/listimporters.h"
#include "platform/core/files.h"
#include "platform/xml/xmldoc.h"

#include <vector>

namespace {

// The attributes of a course and the fields they fill, as text.
struct CourseAttribute {
    const char* name;
    int field;
    bool altitude; // a number of metres, rounded to a whole one
};
constexpr CourseAttribute kCourseAttributes[] = {
    {"Location", 4, false}, {"Course", 5, false},           {"Discipline", 10, false},
    {"Gender", 11, false},  {"ValidUntil", 19, false},      {"Start", 21, true},
    {"Finish", 22, true},   {"FISHomologation", 34, false},
};

// Only the attributes the course has: an absent one takes the table's
// default.
TQXFieldTextMap CourseRecord(const platform::TXmlElement& course) {
    TQXFieldTextMap record;
    for (const CourseAttribute& attribute : kCourseAttributes) {
        if (!course.HasAttribute(attribute.name))
            continue;
        const WideString value = course.Attribute(attribute.name);
        record[attribute.field] =
            attribute.altitude ? DecimalText(ScaledRoundHalfUp(platform::WideToAnsi(value), 0))
                               : value;
    }
    return record;
}

} // namespace

int ImportFisCourseList(TDbCompetitorsImport& table, int listNumber, int edition,
                        const WideString& folder) {
    if (!IsCourseListNumber(listNumber))
        return 0;
    TListImportFrame frame(table, listNumber, edition, folder);
    // The country's file, whatever the edition.
    const WideString path = frame.ListFile(
        u"AlpineCourses_%s.xml", {}, RegulationCountryCode(GetCourseListRegulation(listNumber)));
    if (!frame.CheckFilesExist({path}))
        return 0;
    // The position moves after every course.
    frame.OpenProgress(1);

    platform::TXmlDocument document;
    // Only a file with bytes in it is read: opening a fifo would wait for a
    // writer that may never come.
    const bool loaded = platform::FileSize(path) > 0 &&
                        document.LoadFromFile(path) == platform::TXmlLoadError::None;
    const std::vector<platform::TXmlElement> courses =
        loaded ? document.DocumentElement().ChildElements() : std::vector<platform::TXmlElement>();
    if (courses.empty()) {
        frame.Refuse(path);
        return 0;
    }

    frame.SetMax(static_cast<int>(courses.size()));
    frame.BeginRefill();
    for (size_t i = 0; i < courses.size(); ++i) {
        TQXFieldTextMap record = CourseRecord(courses[i]);
        record[16] = frame.EditionText();
        frame.Add(record);
        frame.Step(static_cast<int>(i));
    }
    return frame.Finish();
}
