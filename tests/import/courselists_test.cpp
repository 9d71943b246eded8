// The FIS course lists: one XML file per country, one record per element
// under the document element, and the files that are not imported.

#include "import/listimporters.h"

#include "Common/Qxlib/utils/qxlibutils_dates.h"

#include "tests/support/list_import_fixture.h"
#include "tests/support/net/loopback_http_server.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class CourseListsTest : public ListImportTest {
protected:
    std::string MaxPoints() { return std::to_string(Context().GetMaxPoints()); }
    // The table holds what an earlier import left, and nothing changed it.
    void ExpectRefused(const std::string& name, const std::string& counter) {
        EXPECT_EQ(Codes(57), std::vector<std::string>{"kept"});
        EXPECT_EQ(ChangeCounter(57), counter);
        EXPECT_EQ(Messages("error"),
                  std::vector<std::string>{"Importation impossible\r\n" +
                                           platform::Utf16ToUtf8(ListPath(name))});
        EXPECT_EQ(progress.log.back(), "destroyed");
    }
    struct XmlCase {
        const char* name;
        std::string xml;
    };
    // Each file in turn is refused over a list that an earlier import left.
    template <size_t N> void ExpectEachRefused(const XmlCase (&cases)[N]) {
        Seed(57, {"kept"});
        const std::string counter = ChangeCounter(57);
        for (const XmlCase& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.shown.clear();
            WriteFile("AlpineCourses_SUI.xml", c.xml);
            EXPECT_EQ(Import(57, 1), 0);
            ExpectRefused("AlpineCourses_SUI.xml", counter);
        }
    }
};

TEST_F(CourseListsTest, EachCourseIsARecordOfTheAttributesItHas) {
    WriteFile(
        "AlpineCourses_SUI.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- courses of Switzerland -->\n"
        "<Courses>\n"
        "  <Course Location=\"Adelboden\" Course=\"Chuenisb&#228;rgli\" Discipline=\"GS\" "
        "Gender=\"M\" ValidUntil=\"2027-06-30\" Start=\"1850,6\" Finish=\"1356.4\" "
        "FISHomologation=\"12345/01/20\"/>\n"
        "  <!-- a comment between courses -->\n"
        "  <Piste Location=\"Wengen\" Course=\"Lauberhorn\" Discipline=\"DH\" Gender=\"M\"/>\n"
        "  <Other/>\n"
        "  <?instruction makes no course?>\n"
        "  <Course Start=\"2000.5\" Finish=\"  1999.49 \" Unknown=\"x\"><Inner/></Course>\n"
        "</Courses>\n");
    // The edition is not part of the name.
    ASSERT_EQ(Import(57, 3), 1);
    const auto rows = Rows(57);
    ASSERT_EQ(rows.size(), 4u);
    ExpectFields(rows[0], {{4, "Adelboden"},
                           {5, "Chuenisbärgli"},
                           {10, "GS"},
                           {11, "M"},
                           {19, std::to_string(EncodeDateDays(2027, 6, 30))},
                           {21, "1851"},
                           {22, "1356"},
                           {34, "12345/01/20"},
                           {16, "3"}});
    // Attributes that are absent leave their fields to the table's defaults.
    ExpectFields(rows[1], {{4, "Wengen"},
                           {5, "Lauberhorn"},
                           {10, "DH"},
                           {11, "M"},
                           {19, "0"},
                           {21, MaxPoints()},
                           {22, MaxPoints()},
                           {34, ""},
                           {16, "3"}});
    ExpectFields(rows[2], {{4, ""}, {5, ""}, {21, MaxPoints()}, {16, "3"}});
    ExpectFields(rows[3], {{21, "2001"}, {22, "1999"}, {4, ""}});
    // The position moves after every course.
    EXPECT_EQ(progress.Positions(), (std::vector<int>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(progress.captions.at(0),
              u"Importation - Liste des pistes FIS (Suisse, SUI) n\u00B03");
    EXPECT_TRUE(boxes.shown.empty());
}

// "ValidUntil" lands in the date field as a day number, in each form the
// lists write a date (the XML forms with a zone among them); a text that is
// no date leaves the field empty, and the user is told how many there were
// once the list is in.
TEST_F(CourseListsTest, ValidUntilDatesLandAsDates) {
    const struct {
        const char* text;
        int year, month, day; // 0: no date
    } cases[] = {
        {"2027-06-30", 2027, 6, 30},
        {"2027/06/30", 2027, 6, 30},
        {"2027-06-30T00:00:00", 2027, 6, 30},
        {"2028-02-29 12:00", 2028, 2, 29},
        // The XML forms with a zone, with and without a time: the day as
        // written, never moved by the zone.
        {"2027-06-30Z", 2027, 6, 30},
        {"2027-06-30+01:00", 2027, 6, 30},
        {"2027-06-30-05:00", 2027, 6, 30},
        {" 2027-12-31+14:00 ", 2027, 12, 31},
        {"2027-06-30T10:00:00Z", 2027, 6, 30},
        {"2027-06-30T23:30:00.5-12:00", 2027, 6, 30},
        {"2027-01-01T00:30:00+01:00", 2027, 1, 1},
        {"30.06.2027", 2027, 6, 30},
        {" 1.7.2027 ", 2027, 7, 1},
        {"31.12.2030 00:00", 2030, 12, 31},
        // No date: the year alone, day and month in an order that depends on
        // the country, a day that does not exist, words, a short year.
        {"2027", 0, 0, 0},
        {"30/06/2027", 0, 0, 0},
        {"06/30/2027", 0, 0, 0},
        {"2027-02-29", 0, 0, 0},
        {"31.04.2027", 0, 0, 0},
        {"juin 2027", 0, 0, 0},
        {"30.06.27", 0, 0, 0},
        {"2027-06-30x", 0, 0, 0},
        // Zones that are none, and a day that does not exist with a zone.
        {"2027-06-30z", 0, 0, 0},
        {"2027-06-30Z+01:00", 0, 0, 0},
        {"2027-06-30+1:00", 0, 0, 0},
        {"2027-06-30+0100", 0, 0, 0},
        {"2027-06-30+15:00", 0, 0, 0},
        {"2027-06-30-05:60", 0, 0, 0},
        {"2027-06-30-", 0, 0, 0},
        {"2027-02-29Z", 0, 0, 0},
    };
    std::string xml = "<Courses>";
    int unread = 0;
    for (const auto& c : cases) {
        xml += std::string("<Course Location=\"L\" ValidUntil=\"") + c.text + "\"/>";
        unread += c.year == 0 ? 1 : 0;
    }
    // A blank date is no date either, but nothing was lost: not counted.
    xml += "<Course Location=\"blank\" ValidUntil=\" \"/></Courses>";
    WriteFile("AlpineCourses_SUI.xml", xml);
    ASSERT_EQ(Import(57, 1), 1);
    const auto rows = Rows(57);
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const auto& c = cases[i];
        ExpectFields(rows[i],
                     {{19, std::to_string(c.year ? EncodeDateDays(c.year, c.month, c.day) : 0)}});
    }
    ExpectFields(rows.back(), {{4, "blank"}, {19, "0"}});
    EXPECT_TRUE(Messages("error").empty());
    EXPECT_EQ(Messages("warning"), std::vector<std::string>{"Dates illisibles, laiss\u00E9es "
                                                            "vides : " +
                                                            std::to_string(unread)});
}

TEST_F(CourseListsTest, EveryCourseListReadsItsCountrysFile) {
    const std::pair<int, const char*> lists[] = {{56, "FRA"}, {58, "AUT"}, {59, "AND"},
                                                 {60, "USA"}, {62, "GER"}, {63, "NOR"},
                                                 {64, "CAN"}, {65, "SPA"}};
    for (const auto& [list, code] : lists) {
        SCOPED_TRACE(list);
        WriteFile(std::string("AlpineCourses_") + code + ".xml",
                  std::string("<c><x Location=\"") + code + "\"/></c>");
        ASSERT_EQ(Import(list, 0), 1);
        ExpectFields(Rows(list).at(0), {{4, code}, {16, "0"}});
    }
}

TEST_F(CourseListsTest, FilesThatHoldNoCourseAreRefused) {
    const XmlCase cases[] = {
        {"an empty document element", "<?xml version=\"1.0\"?><Courses/>"},
        {"only text and comments", "<Courses>\n  <!-- none -->\n  text\n</Courses>"},
        {"not well-formed", "<Courses><Course Location=\"A\"></Courses>"},
        {"no document element", "<?xml version=\"1.0\"?>\n"},
        {"an empty file", ""},
        {"not XML at all", "Location;Course\nAdelboden;Chuenisbaergli\n"},
    };
    ExpectEachRefused(cases);
}

TEST_F(CourseListsTest, EntitiesAreNeitherReadNorFetched) {
    nettest::LoopbackHttpServer server;
    server.Serve("/courses.dtd", nettest::HttpTestReply::Ok("<!ENTITY x \"fetched\">"));
    WriteFile("secret.txt", "secret");
    const std::string secret = platform::Utf16ToUtf8(ListPath("secret.txt"));
    const XmlCase cases[] = {
        {"an external entity naming a local file", "<!DOCTYPE c [<!ENTITY s SYSTEM \"file://" +
                                                       secret +
                                                       "\">]>"
                                                       "<c><x Location=\"&s;\"/></c>"},
        {"an external entity naming a URL", "<!DOCTYPE c [<!ENTITY s SYSTEM \"" +
                                                server.Url("/courses.dtd") +
                                                "\">]>"
                                                "<c><x Location=\"&s;\"/></c>"},
        {"an external parameter entity", "<!DOCTYPE c [<!ENTITY % p SYSTEM \"" +
                                             server.Url("/courses.dtd") +
                                             "\"> %p;]>"
                                             "<c><x Location=\"&x;\"/></c>"},
        {"an expansion bomb", "<!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\">"
                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                              "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                              "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                              "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                              "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
                              "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                              "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
                              "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
                              "<c><x Location=\"&i;\"/><x Location=\"&i;\"/></c>"},
    };
    ExpectEachRefused(cases);
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST_F(CourseListsTest, AFileThatIsNoRegularFileIsRefused) {
    Seed(57, {"kept"});
    const std::string counter = ChangeCounter(57);
    // Opening a fifo would wait for a writer.
    ASSERT_EQ(::mkfifo(platform::Utf16ToUtf8(ListPath("AlpineCourses_SUI.xml")).c_str(), 0600), 0);
    EXPECT_EQ(Import(57, 1), 0);
    ExpectRefused("AlpineCourses_SUI.xml", counter);
}

} // namespace
