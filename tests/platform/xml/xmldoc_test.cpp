/*
 * Tests the XML document loader and the start-tag scan: loading from bytes or from files, walking
 * child elements and reading attributes and text, decoding the declared encoding, and the error
 * code given for empty, malformed, unreadable, oversized or entity-declaring input. A failed load
 * leaves the document unloaded, with a null document element and a non-empty error text.
 * ScanXmlFile is checked against the same error codes and against a visitor that stops early.
 * LoopbackListener shows that no URL named in a document is fetched, and the peak resident size
 * shows that no declared entity is expanded.
 */
#include "platform/xml/xmldoc.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using platform::TXmlDocument;
using platform::TXmlElement;
using platform::TXmlLoadError;

namespace {

// A TCP port on loopback that listens and never answers; it tells afterwards
// whether anyone connected (the kernel completes a connection even when
// nobody accepts it).
class LoopbackListener {
public:
    // Binding with a zeroed address asks the kernel for any free loopback port, which getsockname
    // then reads back. If any step fails, port_ stays 0, so each test asserts a non-zero port
    // first. The socket is made non-blocking so that the accept in SomeoneConnected returns at
    // once instead of waiting for a client.
    LoopbackListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // Each call runs only if the ones before it succeeded. The backlog of 4 lets a connection
        // the kernel completed wait in the queue without being accepted.
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    // Closing the listening socket also drops any connection still waiting in its queue.
    ~LoopbackListener() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Port() const { return port_; }
    std::string Url(const char* file) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + file;
    }
    // On the non-blocking socket, accept fails at once when the queue is empty, so this answers
    // false without waiting. Each queued connection is accepted and closed, so a second call after
    // a single connection answers false.
    bool SomeoneConnected() const {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client >= 0) {
            ::close(client);
            return true;
        }
        return false;
    }

private:
    // -1 means there is no socket; 0 in port_ means no port was obtained.
    int fd_ = -1;
    int port_ = 0;
};

// Converts the UTF-16 names to UTF-8 so that gtest can print both vectors when a comparison fails.
std::vector<std::string> Names(const std::vector<TXmlElement>& elements) {
    std::vector<std::string> names;
    for (const TXmlElement& e : elements)
        names.push_back(platform::Utf16ToUtf8(e.Name()));
    return names;
}

// Comments, processing instructions, text and the CDATA section are not elements: the Course
// inside the CDATA is not counted, and Other keeps its place between the Course elements.
// Attributes are looked up by their qualified name as written.
TEST(XmlDocument, HandsOutElementChildrenAndTheirAttributes) {
    TestFolder folder;
    const WideString path = folder.Write(u"AlpineCourses_SUI.xml", R"(<?xml version="1.0"?>
<!-- published list -->
<Courses xmlns:x="urn:other">
  <!-- first course -->
  <Course Location="Zermatt" Course="Triftji" Discipline="GS" Gender="M"/>

  <?note nothing?>
  <Course Location="Wengen" Start="1850,6" Finish="1420.2" FISHomologation="12345/01/99"
          ValidUntil="2026-06-30" x:Course="elsewhere"/>
  text between elements
  <![CDATA[ <Course Location="not me"/> ]]>
  <Other/>
  <Course Location="A &amp; B &#233;t&#xE9; &lt;3&gt;" Course=""/>
</Courses>
)");
    TXmlDocument doc;
    ASSERT_EQ(doc.LoadFromFile(path), TXmlLoadError::None) << doc.ErrorText();
    EXPECT_TRUE(doc.IsLoaded());
    const TXmlElement root = doc.DocumentElement();
    EXPECT_EQ(root.Name(), u"Courses");
    const std::vector<TXmlElement> courses = root.ChildElements();
    // The element indexes in the table below rely on this order.
    ASSERT_EQ(Names(courses), (std::vector<std::string>{"Course", "Course", "Other", "Course"}));

    // Attribute answers an empty text both for a missing attribute and for an empty one, so each
    // case checks HasAttribute as well.
    const struct {
        int element;
        const char* attribute;
        bool present;
        const char16_t* value;
    } cases[] = {
        {0, "Location", true, u"Zermatt"},
        {0, "Course", true, u"Triftji"},
        {0, "Discipline", true, u"GS"},
        {0, "Gender", true, u"M"},
        {0, "Start", false, u""},
        {0, "Finish", false, u""},
        {0, "location", false, u""}, // names are case-sensitive
        {1, "Start", true, u"1850,6"},
        {1, "Finish", true, u"1420.2"},
        {1, "FISHomologation", true, u"12345/01/99"},
        {1, "ValidUntil", true, u"2026-06-30"},
        {1, "Course", false, u""}, // only x:Course is there
        {1, "x:Course", true, u"elsewhere"},
        {1, "Discipline", false, u""},
        {2, "Location", false, u""},
        {3, "Location", true, u"A & B été <3>"},
        {3, "Course", true, u""},
    };
    for (const auto& c : cases) {
        // Names the element index and the attribute in any failure, since the loop runs many
        // cases.
        SCOPED_TRACE(testing::Message() << c.element << " " << c.attribute);
        EXPECT_EQ(courses[c.element].HasAttribute(c.attribute), c.present);
        // For element 3, &amp;, &#233;, &#xE9;, &lt; and &gt; are resolved to their characters
        // before the value is compared.
        EXPECT_EQ(courses[c.element].Attribute(c.attribute), c.value);
    }
    EXPECT_TRUE(courses[0].ChildElements().empty());
}

// A self-closing root, a root holding only a comment and a root holding only text all give no
// child elements.
TEST(XmlDocument, AnEmptyDocumentElementHasNoChildren) {
    for (const char* text : {"<Courses/>", "<Courses>\n  <!-- none this year -->\n</Courses>",
                             "<Courses>only text</Courses>"}) {
        SCOPED_TRACE(text);
        TXmlDocument doc;
        ASSERT_EQ(doc.LoadFromBytes(text), TXmlLoadError::None);
        EXPECT_EQ(doc.DocumentElement().Name(), u"Courses");
        EXPECT_TRUE(doc.DocumentElement().ChildElements().empty());
    }
}

TEST(XmlDocument, DecodesTheDeclaredEncoding) {
    // Without a declaration or a byte-order mark the bytes are read as UTF-8. The UTF-16 case
    // needs an explicit length because the literal holds NUL bytes: 2 bytes of byte-order mark
    // plus 15 characters of 2 bytes each makes 32.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"Z\xC3\xBCrich\"/>"},
        {"UTF-8 without declaration", "<r a=\"Z\xC3\xBCrich\"/>"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF<r a=\"Z\xC3\xBCrich\"/>"},
        {"ISO-8859-1 declared",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"Z\xFCrich\"/>"},
        {"UTF-16 little-endian",
         std::string("\xFF\xFE<\0r\0 \0a\0=\0\"\0Z\0\xFC\0r\0i\0c\0h\0\"\0/\0>\0", 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXmlDocument doc;
        ASSERT_EQ(doc.LoadFromBytes(c.bytes), TXmlLoadError::None) << doc.ErrorText();
        // Each encoding must give the same UTF-16 value.
        EXPECT_EQ(doc.DocumentElement().Attribute("a"), u"Zürich");
    }
}

// Only zero bytes count as Empty; white space alone, or markup with no element, is Malformed. The
// Latin-1 case fails because undeclared bytes are read as UTF-8.
TEST(XmlDocument, ReportsMalformedAndEmptyDocuments) {
    const struct {
        const char* name;
        std::string bytes;
        TXmlLoadError error;
    } cases[] = {
        {"no byte", "", TXmlLoadError::Empty},
        {"white space only", " \r\n\t", TXmlLoadError::Malformed},
        {"declaration only", "<?xml version=\"1.0\"?>", TXmlLoadError::Malformed},
        {"comment only", "<!-- nothing -->", TXmlLoadError::Malformed},
        {"not XML", "Location;Course\nZermatt;Triftji\n", TXmlLoadError::Malformed},
        {"unclosed element", "<Courses><Course Location=\"A\">", TXmlLoadError::Malformed},
        {"mismatched end tag", "<Courses></Course>", TXmlLoadError::Malformed},
        {"two document elements", "<a/><b/>", TXmlLoadError::Malformed},
        {"attribute twice", "<a x=\"1\" x=\"2\"/>", TXmlLoadError::Malformed},
        {"unquoted attribute", "<a x=1/>", TXmlLoadError::Malformed},
        {"undeclared entity", "<a x=\"&nbsp;\"/>", TXmlLoadError::Malformed},
        {"Latin-1 bytes without declaration", "<r a=\"Z\xFCrich\"/>", TXmlLoadError::Malformed},
        {"cut inside an attribute", "<Courses><Course Location=\"Zer", TXmlLoadError::Malformed},
    };
    TestFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXmlDocument doc;
        // A document loaded before is dropped by a failed load.
        ASSERT_EQ(doc.LoadFromBytes("<ok><c/></ok>"), TXmlLoadError::None);
        // Each case loads a valid document first, so these checks show that the failure dropped
        // it.
        EXPECT_EQ(doc.LoadFromBytes(c.bytes), c.error);
        EXPECT_FALSE(doc.IsLoaded());
        EXPECT_TRUE(doc.DocumentElement().IsNull());
        EXPECT_TRUE(doc.DocumentElement().ChildElements().empty());
        EXPECT_FALSE(doc.ErrorText().empty());
        // The same bytes written to a file must give the same code as when they are loaded from
        // memory. The file is rewritten for each case.
        EXPECT_EQ(doc.LoadFromFile(folder.Write(u"case.xml", c.bytes)), c.error);
    }
}

// A missing path and a folder both give CannotOpen, not Empty.
TEST(XmlDocument, ReportsFilesThatCannotBeRead) {
    TestFolder folder;
    folder.MakeFolder(u"folder.xml");
    for (const WideString& path : {folder / u"missing.xml", folder / u"folder.xml"}) {
        TXmlDocument doc;
        EXPECT_EQ(doc.LoadFromFile(path), TXmlLoadError::CannotOpen);
        EXPECT_FALSE(doc.IsLoaded());
    }
}

// The cap is inclusive: 3 + 91 + 4 = 98 bytes pass with a cap of 98 and fail with 97, whether
// loaded from a file or from memory.
TEST(XmlDocument, RefusesDocumentsOverTheSizeCap) {
    TestFolder folder;
    std::string bytes = "<r>";
    bytes += std::string(91, ' ');
    bytes += "</r>"; // 98 bytes
    const WideString path = folder.Write(u"big.xml", bytes);
    TXmlDocument doc;
    doc.SetMaxBytes(98);
    EXPECT_EQ(doc.LoadFromFile(path), TXmlLoadError::None);
    EXPECT_EQ(doc.LoadFromBytes(bytes), TXmlLoadError::None);
    doc.SetMaxBytes(97);
    EXPECT_EQ(doc.LoadFromFile(path), TXmlLoadError::TooLarge);
    EXPECT_EQ(doc.LoadFromBytes(bytes), TXmlLoadError::TooLarge);
    // A TooLarge failure also drops the document loaded just before.
    EXPECT_FALSE(doc.IsLoaded());
    // A device that never ends is read no further than the cap.
    doc.SetMaxBytes(1 << 20);
    // The device never reaches its end, so this load only ends because reading stops once the cap
    // is passed.
    EXPECT_EQ(doc.LoadFromFile(u"/dev/zero"), TXmlLoadError::TooLarge);
}

// ru_maxrss is the peak resident size, in kilobytes on Linux. A peak never goes down, so the
// difference between two reads is the growth in between. The return value of getrusage is not
// checked.
long PeakResidentKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// lol0 holds 30 characters, and each of the 12 levels after it holds ten references to the level
// below. lol12 would therefore expand to 30 × 10^12 characters, and the document uses it twice.
std::string ExpansionBomb() {
    std::string dtd = "<!DOCTYPE lolz [\n<!ENTITY lol0 \"lollollollollollollollollollol\">\n";
    for (int i = 1; i <= 12; ++i) {
        dtd += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            dtd += "&lol" + std::to_string(i - 1) + ";";
        dtd += "\">\n";
    }
    return "<?xml version=\"1.0\"?>\n" + dtd + "]>\n<lolz a=\"&lol12;\">&lol12;</lolz>\n";
}

// Every case declares at least one entity, even one that is never used, and each must be refused
// before any expansion or fetch. This holds whether the bytes are loaded from memory, from a file
// or by the scan.
TEST(XmlDocument, RefusesEveryDocumentThatDeclaresEntities) {
    TestFolder folder;
    const std::string secretPath = platform::Utf16ToUtf8(folder.Write(u"secret.txt", "TOP-SECRET"));
    const LoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    // A single entity of 50000 characters, referenced 50000 times, would expand to 2.5 × 10^9
    // characters.
    const std::string quadratic = "<!DOCTYPE r [<!ENTITY a \"" + std::string(50000, 'a') +
                                  "\">]><r x=\"" +
                                  [] {
                                      std::string refs;
                                      for (int i = 0; i < 50000; ++i)
                                          refs += "&a;";
                                      return refs;
                                  }() +
                                  "\"/>";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"internal entity", "<!DOCTYPE r [<!ENTITY x \"X\">]><r a=\"&x;\"/>"},
        {"internal entity never used", "<!DOCTYPE r [<!ENTITY x \"X\">]><r/>"},
        {"external entity naming a local file",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secretPath + "\">]><r>&x;</r>"},
        {"external entity naming a local path",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + secretPath + "\">]><r>&x;</r>"},
        {"external entity naming an http URL",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + listener.Url("x.txt") + "\">]><r>&x;</r>"},
        {"parameter entity naming a local file",
         "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + secretPath + "\"> %p;]><r/>"},
        {"parameter entity naming an http URL",
         "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + listener.Url("p.dtd") + "\"> %p;]><r/>"},
        {"unparsed entity",
         "<!DOCTYPE r [<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u.bin\" NDATA n>]><r/>"},
        {"expansion bomb", ExpansionBomb()},
        {"quadratic blow-up", quadratic},
    };
    const long peakBefore = PeakResidentKilobytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXmlDocument doc;
        EXPECT_EQ(doc.LoadFromBytes(c.bytes), TXmlLoadError::DeclaresEntities);
        EXPECT_FALSE(doc.IsLoaded());
        EXPECT_EQ(doc.LoadFromFile(folder.Write(u"case.xml", c.bytes)),
                  TXmlLoadError::DeclaresEntities);
        int tags = 0;
        // The visitor always answers true, so only a refusal made before the first start tag keeps
        // tags at 0.
        EXPECT_EQ(platform::ScanXmlFile(folder / u"case.xml",
                                        [&](const platform::TXmlStartTag&) { return ++tags > 0; }),
                  TXmlLoadError::DeclaresEntities);
        EXPECT_EQ(tags, 0);
    }
    // Expanded, the bomb alone would take gigabytes.
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 64 * 1024);
    // The http entities named this listener; a fetch would have left a connection in its queue.
    EXPECT_FALSE(listener.SomeoneConnected());
}

TEST(XmlDocument, AnExternalDtdIsNeitherReadNorFetched) {
    TestFolder folder;
    // Were this DTD read, its entity declaration would refuse the document
    // and its attribute default would show.
    const std::string dtdPath = platform::Utf16ToUtf8(folder.Write(
        u"courses.dtd", "<!ENTITY x \"read\"><!ATTLIST Course Location CDATA \"from the DTD\">"));
    const LoopbackListener listener;
    ASSERT_NE(listener.Port(), 0);
    // The DTD is named by a plain path, by a file URL and by an http URL on the listener.
    for (const std::string& system : {dtdPath, "file://" + dtdPath, listener.Url("courses.dtd")}) {
        SCOPED_TRACE(system);
        TXmlDocument doc;
        ASSERT_EQ(doc.LoadFromBytes("<!DOCTYPE Courses SYSTEM \"" + system +
                                    "\"><Courses><Course/></Courses>"),
                  TXmlLoadError::None)
            << doc.ErrorText();
        const std::vector<TXmlElement> courses = doc.DocumentElement().ChildElements();
        ASSERT_EQ(courses.size(), 1u);
        EXPECT_FALSE(courses[0].HasAttribute("Location"));
    }
    EXPECT_FALSE(listener.SomeoneConnected());
}

// An internal subset that declares only elements and attributes is accepted.
TEST(XmlDocument, ADocumentTypeWithoutEntitiesIsAccepted) {
    TXmlDocument doc;
    ASSERT_EQ(doc.LoadFromBytes("<!DOCTYPE Courses [<!ELEMENT Courses ANY>"
                                "<!ATTLIST Course Location CDATA \"default\">]>"
                                "<Courses><Course Course=\"X\"/></Courses>"),
              TXmlLoadError::None)
        << doc.ErrorText();
    const std::vector<TXmlElement> courses = doc.DocumentElement().ChildElements();
    ASSERT_EQ(courses.size(), 1u);
    EXPECT_EQ(courses[0].Attribute("Course"), u"X");
    // Defaults declared in the document type are not filled in.
    EXPECT_FALSE(courses[0].HasAttribute("Location"));
}

// Text joins the character data of the element and of its descendants in document order, skips
// comments and resolves references. An empty element and a null element both give an empty text.
TEST(XmlElement, TextIsThatOfTheElementAndItsDescendants) {
    TXmlDocument doc;
    ASSERT_EQ(doc.LoadFromBytes("<c><i n=\"ActiveTable\">Second &amp; co</i>"
                                "<i>a<b>b</b><!-- no -->c&#233;</i><i/></c>"),
              TXmlLoadError::None);
    const std::vector<TXmlElement> items = doc.DocumentElement().ChildElements();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Text(), u"Second & co");
    EXPECT_EQ(items[1].Text(), u"abc\u00E9");
    EXPECT_EQ(items[2].Text(), u"");
    EXPECT_EQ(TXmlElement().Text(), u"");
}

// The scan hands out every start tag in document order with its depth, its
// name and its attributes as written, the references resolved, and nothing
// else (text, comments, instructions, CDATA).
TEST(ScanXmlFile, HandsOutEachStartTagInOrder) {
    TestFolder folder;
    const WideString path = folder.Write(
        u"content.xml",
        "<?xml version=\"1.0\"?>\n<!-- c --><o:doc xmlns:o=\"urn:o\" xmlns:t=\"urn:t\">"
        "<o:body><t:table t:name=\"Second &amp; co\" plain=\"&#233;&lt;&#38;&#x26;\">text"
        "<![CDATA[<t:table/>]]><?pi x?><t:row/></t:table><t:table t:name=\"&amp;amp;\"/>"
        "</o:body></o:doc>");
    std::vector<std::string> seen;
    // The root is at depth 1. The xmlns declarations never appear among the attributes, so o:doc
    // is listed with none. Attributes keep the order in which they are written.
    ASSERT_EQ(platform::ScanXmlFile(path,
                                    [&](const platform::TXmlStartTag& tag) {
                                        std::string line =
                                            std::to_string(tag.Depth) + " " + tag.Name;
                                        for (const auto& [name, value] : tag.Attributes)
                                            line += " " + name + "=" + platform::Utf16ToUtf8(value);
                                        seen.push_back(line);
                                        return true;
                                    }),
              TXmlLoadError::None);
    // &amp;amp; is resolved only once, giving &amp;, and &#38; and &#x26; both give &. Nothing
    // inside the CDATA section or the processing instruction is reported.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 o:doc", "2 o:body",
                                              "3 t:table t:name=Second & co plain=\u00E9<&&",
                                              "4 t:row", "3 t:table t:name=&amp;"}));
}

// The visitor ends the scan where it likes, and what follows is not read; a
// scan read to its end reports the file as the document would.
TEST(ScanXmlFile, EndsWhereTheVisitorSaysElseReportsTheFile) {
    TestFolder folder;
    int tags = 0;
    // The visitor answers false on the second tag, so the scan stops there. The unclosed tail is
    // never parsed, and the result is None.
    auto upToTwo = [&](const platform::TXmlStartTag&) { return ++tags < 2; };
    EXPECT_EQ(platform::ScanXmlFile(folder.Write(u"cut.xml", "<a><b/><c/><unclosed"), upToTwo),
              TXmlLoadError::None);
    EXPECT_EQ(tags, 2);
    const struct {
        const char* name;
        std::string bytes;
        TXmlLoadError error;
    } cases[] = {
        {"not well-formed", "<a><b></a>", TXmlLoadError::Malformed},
        {"cut short", "<a><b/>", TXmlLoadError::Malformed},
        {"not XML", "Location;Course\n", TXmlLoadError::Malformed},
        {"empty", "", TXmlLoadError::Empty},
        {"too large", "<a>" + std::string(2000, ' ') + "</a>", TXmlLoadError::TooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The third argument caps the file size at 1000 bytes, so the 2007-byte case gives
        // TooLarge. The cut-short case reports Malformed because its visitor never stops the scan,
        // which therefore reaches the end of the file.
        EXPECT_EQ(platform::ScanXmlFile(
                      folder.Write(u"f.xml", c.bytes),
                      [](const platform::TXmlStartTag&) { return true; }, 1000),
                  c.error);
    }
    EXPECT_EQ(platform::ScanXmlFile(folder / u"missing.xml",
                                    [](const platform::TXmlStartTag&) { return true; }),
              TXmlLoadError::CannotOpen);
}

// A default-constructed element is null, and every query on it answers empty or false.
TEST(XmlElement, ANullElementAnswersEmpty) {
    const TXmlElement none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(none.Name(), u"");
    EXPECT_TRUE(none.ChildElements().empty());
    EXPECT_FALSE(none.HasAttribute("Location"));
    EXPECT_EQ(none.Attribute("Location"), u"");
}

} // namespace
