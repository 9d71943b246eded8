// The national lists of FIS-homologated alpine courses: one XML file per
// country, one element per course under the document element, the course
// data in attributes. A course takes the place of a competitor: its location
// and name stand in the last and first names, its start and finish
// altitudes in the first two points fields, in whole metres, the date until
// which its homologation holds in the first date field, as a day number (the
// date field's own form). A date that is no date leaves its field empty and
// is counted: the user is told how many there were after the import.
//
// The files come from outside, so they are read by the XML adapter
// (platform/xml), which loads no DTD, expands no entity and opens no
// connection. A file it cannot load, and one whose document element holds no
// course, is reported as "ImportError05" and leaves the table as it was.

#include "event/dbcompetitorsimport.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "event/regulations.h"
#include "import/importframe.h"
#include "import/listimporters.h"
#include "platform/core/files.h"
#include "platform/xml/xmldoc.h"

#include <vector>

namespace {

enum class CourseValue {
    Text,
    Altitude, // a number of metres, rounded to a whole one
    Date,     // a day number (ListDateDays)
};

// The attributes of a course and the fields they fill.
struct CourseAttribute {
    const char* name;
    int field;
    CourseValue value;
};
constexpr CourseAttribute kCourseAttributes[] = {
    {"Location", 4, CourseValue::Text},    {"Course", 5, CourseValue::Text},
    {"Discipline", 10, CourseValue::Text}, {"Gender", 11, CourseValue::Text},
    {"ValidUntil", 19, CourseValue::Date}, {"Start", 21, CourseValue::Altitude},
    {"Finish", 22, CourseValue::Altitude}, {"FISHomologation", 34, CourseValue::Text},
};

// Only the attributes the course has: an absent one takes the table's
// default, as does a date that is none (counted by the frame, unless blank).
TQXFieldTextMap CourseRecord(const platform::TXmlElement& course, TListImportFrame& frame) {
    TQXFieldTextMap record;
    for (const CourseAttribute& attribute : kCourseAttributes) {
        if (!course.HasAttribute(attribute.name))
            continue;
        const WideString value = course.Attribute(attribute.name);
        switch (attribute.value) {
        case CourseValue::Text:
            record[attribute.field] = value;
            break;
        case CourseValue::Altitude:
            record[attribute.field] =
                DecimalWide(ScaledRoundHalfUp(platform::WideToAnsi(value), 0));
            break;
        case CourseValue::Date:
            if (const int days = ListDateDays(value); days != 0)
                record[attribute.field] = DecimalWide(days);
            else if (value.find_first_not_of(u" \t") != WideString::npos)
                frame.CountUnreadDate(); // a blank one is simply no date
            break;
        }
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
        TQXFieldTextMap record = CourseRecord(courses[i], frame);
        record[16] = frame.EditionText();
        frame.Add(record);
        frame.Step(static_cast<int>(i));
    }
    return frame.Finish();
}
