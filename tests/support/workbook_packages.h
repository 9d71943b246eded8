#pragma once
// Workbooks written by hand as zip packages, laid out as LibreOffice writes
// them: an OpenDocument spreadsheet (.ods) whose settings name the sheet its
// view shows, and the parts of an Office Open XML workbook (.xlsx) that say
// which sheet is active. The tests of the active sheet build them with
// tests/support/zip_builder.h; LibreOffice also takes the .ods as the source
// of the workbooks it makes (tests/support/workbook_maker.h).

#include "tests/support/zip_builder.h"

#include <string>
#include <vector>

namespace workbook {

// A sheet: its name and its rows of cells. A cell that is a decimal number
// ("42", "1.5") is a number cell, an empty one an empty cell, any other a
// text cell.
struct Sheet {
    std::string name;
    std::vector<std::vector<std::string>> rows;
};

inline std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline bool IsNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
           text.front() != '.';
}

inline std::string OdsCell(const std::string& cell) {
    if (cell.empty())
        return "<table:table-cell/>";
    if (IsNumber(cell))
        return "<table:table-cell office:value-type=\"float\" office:value=\"" + cell +
               "\"><text:p>" + cell + "</text:p></table:table-cell>";
    return "<table:table-cell office:value-type=\"string\"><text:p>" + Escaped(cell) +
           "</text:p></table:table-cell>";
}

// The document's body: each sheet a table of the spreadsheet. `extra` goes
// into the body after the spreadsheet (a text with a table of its own, say).
inline std::string OdsContent(const std::vector<Sheet>& sheets, const std::string& extra = "") {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\">"
        "<office:body><office:spreadsheet>";
    for (const Sheet& sheet : sheets) {
        xml += "<table:table table:name=\"" + Escaped(sheet.name) + "\">";
        for (const auto& row : sheet.rows) {
            xml += "<table:table-row>";
            for (const std::string& cell : row)
                xml += OdsCell(cell);
            xml += "</table:table-row>";
        }
        xml += "</table:table>";
    }
    return xml + "</office:spreadsheet>" + extra + "</office:body></office:document-content>";
}

// The settings as LibreOffice writes them: the first view names its active
// table, and each table has its own settings.
inline std::string OdsSettings(const std::vector<Sheet>& sheets, const std::string& active) {
    std::string tables;
    for (const Sheet& sheet : sheets)
        tables += "<config:config-item-map-entry config:name=\"" + Escaped(sheet.name) +
                  "\"><config:config-item config:name=\"CursorPositionX\" "
                  "config:type=\"int\">0</config:config-item></config:config-item-map-entry>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document-settings "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" "
           "xmlns:ooo=\"http://openoffice.org/2004/office\" office:version=\"1.3\">"
           "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
           "<config:config-item config:name=\"VisibleAreaTop\" "
           "config:type=\"int\">0</config:config-item>"
           "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
           "<config:config-item config:name=\"ViewId\" "
           "config:type=\"string\">view1</config:config-item>"
           "<config:config-item-map-named config:name=\"Tables\">" +
           tables +
           "</config:config-item-map-named>"
           "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">" +
           Escaped(active) +
           "</config:config-item></config:config-item-map-entry>"
           "</config:config-item-map-indexed></config:config-item-set>"
           "<config:config-item-set config:name=\"ooo:configuration-settings\">"
           "<config:config-item config:name=\"HasSheetTabs\" "
           "config:type=\"boolean\">true</config:config-item></config:config-item-set>"
           "</office:settings></office:document-settings>";
}

// An .ods package; without settings when `settings` is empty.
inline std::vector<ZipEntrySpec> OdsPackage(const std::string& content,
                                            const std::string& settings) {
    const char* manifestEntry = "<manifest:file-entry manifest:full-path=\"%s\" "
                                "manifest:media-type=\"text/xml\"/>";
    auto entry = [&](const std::string& path) {
        std::string e = manifestEntry;
        return e.replace(e.find("%s"), 2, path);
    };
    std::vector<ZipEntrySpec> entries = {
        ZipFile("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
        ZipFile("META-INF/manifest.xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<manifest:manifest "
                "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" "
                "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>" +
                    entry("content.xml") + (settings.empty() ? "" : entry("settings.xml")) +
                    "</manifest:manifest>"),
        ZipFile("content.xml", content),
    };
    if (!settings.empty())
        entries.push_back(ZipFile("settings.xml", settings));
    return entries;
}

inline std::vector<ZipEntrySpec> Ods(const std::vector<Sheet>& sheets, const std::string& active) {
    return OdsPackage(OdsContent(sheets), OdsSettings(sheets, active));
}

// The parts of an .xlsx that name the active sheet: the relationships, and
// the workbook part with its sheets and its view's active tab (none: no
// view). The element names take the prefix given ("x:"), bound to the
// spreadsheet namespace.
inline std::vector<ZipEntrySpec> Xlsx(const std::vector<std::string>& sheets, int activeTab,
                                      const std::string& part = "xl/workbook.xml",
                                      const std::string& prefix = "") {
    const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string p = prefix;
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<" + p +
                           "workbook xmlns" + (p.empty() ? "" : ":" + p.substr(0, p.size() - 1)) +
                           "=\"" + ns +
                           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                           "relationships\">";
    if (activeTab >= 0)
        workbook += "<" + p + "bookViews><" + p + "workbookView firstSheet=\"0\" activeTab=\"" +
                    std::to_string(activeTab) + "\"/></" + p + "bookViews>";
    workbook += "<" + p + "sheets>";
    for (size_t i = 0; i < sheets.size(); ++i)
        workbook += "<" + p + "sheet name=\"" + Escaped(sheets[i]) + "\" sheetId=\"" +
                    std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
    workbook += "</" + p + "sheets></" + p + "workbook>";
    return {
        ZipFile("[Content_Types].xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"),
        ZipFile("_rels/.rels",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/officeDocument\" Target=\"" +
                    part + "\"/></Relationships>"),
        ZipFile(part.starts_with("/") ? part.substr(1) : part, workbook),
    };
}

} // namespace workbook
