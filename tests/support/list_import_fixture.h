#pragma once
// The fixture of the list importer tests: the event context of a working
// folder of the test's own, a lists folder where each test writes the files
// of a list in the list's own layout, the imported-list tables opened as the
// program opens them, the lists database seen through a second connection,
// and the message boxes and progress boxes recorded. An unreadable file is
// made through the importers' file-reading seam (the tests run with every
// right, so a file's mode does not stop them).

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/dbcompetitorsimport.h"
#include "import/importframe.h"
#include "import/listdispatcher.h"
#include "tests/event/event_context_test.h"
#include "tests/support/recording_import_progress.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A stored record: field number to its stored text (UTF-8).
using ListRow = std::map<int, std::string>;

class ListImportTest : public EventContextTest {
protected:
    void SetUp() override {
        EventContextTest::SetUp();
        listFolder = folder.MakeFolder(u"lists") + u"/";
    }
    void TearDown() override {
        SetListFileReader(nullptr);
        tables_.clear();
        lists.Close();
        EventContextTest::TearDown();
    }

    // The list's table, opened (and made) as the program opens it; one
    // object per list for the whole test.
    TDbCompetitorsImport& Table(int list) {
        auto& table = tables_[list];
        if (!table)
            table.reset(Context().OpenImportList(list, true));
        if (!lists.IsOpen()) {
            EXPECT_TRUE(lists.Open(WidePath("lists.qxdb"), u"", u"", false));
        }
        return *table;
    }

    // Writes a file of the list folder; lines are ended by CR-LF.
    void WriteFile(const std::string& name, const std::string& bytes) {
        folder.Write(u"lists/" + platform::Utf8ToUtf16(name), bytes);
    }
    void WriteLines(const std::string& name, std::initializer_list<std::string> lines) {
        std::string bytes;
        for (const std::string& line : lines)
            bytes += line + "\r\n";
        WriteFile(name, bytes);
    }
    WideString ListPath(const std::string& name) const {
        return listFolder + platform::Utf8ToUtf16(name);
    }

    int Import(int list, int edition) {
        return ImportListByNumber(Table(list), list, edition, listFolder);
    }

    // Fills the list as an earlier import left it: one record per code.
    void Seed(int list, std::initializer_list<const char*> codes) {
        TDbCompetitorsImport& table = Table(list);
        TQXDbTransactionGuard guard;
        guard.Begin(&table);
        table.DeleteAll();
        for (const char* code : codes)
            table.AddRecord({{6, platform::Utf8ToUtf16(code)}}, 0);
        guard.Commit();
    }

    // The edition of the list last imported, as the lists database keeps it.
    void SetImportedEdition(int list, int edition) {
        TQXDbParameters parameters(false, "TPARAMETERS", "Parameters");
        parameters.SetDb(&lists);
        parameters.CreateTable();
        parameters.WriteInteger(
            "LIST_NUMBER_TYPE" + std::string(list < 10 ? "0" : "") + std::to_string(list), edition);
    }

    // Every record of the list, in key order, read by the second connection.
    std::vector<ListRow> Rows(int list) {
        TDbCompetitorsImport& table = Table(list);
        AnsiString columns;
        for (int field = 1; field <= table.FieldCount(); ++field)
            columns += (field > 1 ? "," : "") + table.ColumnName(field);
        TQXDbQuery query;
        query.SetDb(&lists);
        query.Execute("SELECT " + columns + " FROM TLIST" + std::to_string(list) +
                      " ORDER BY C_IDX");
        std::vector<ListRow> rows;
        for (int r = 1; r <= query.RowCount(); ++r) {
            ListRow row;
            for (int field = 1; field <= table.FieldCount(); ++field)
                row[field] = query.Cell(r, field);
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Codes(int list) {
        std::vector<std::string> codes;
        for (const ListRow& row : Rows(list))
            codes.push_back(row.at(6));
        return codes;
    }
    // The list table's change counter as the timing program would read it.
    std::string ChangeCounter(int list) {
        return lists.QueryValue("SELECT UPDATEVALUE FROM TUPDATEVALUES WHERE TABLENAME='TLIST" +
                                std::to_string(list) + "'");
    }

    // From now on the file of that name reads as a file without the right to
    // read it: it exists, has a size, and cannot be read.
    void MakeUnreadable(const std::string& name) {
        unreadable_.insert(ListPath(name));
        SetListFileReader([this](const WideString& path, std::string& bytes) {
            return !unreadable_.count(path) && platform::ReadWholeFile(path, bytes);
        });
    }

    // Every file reads again as the file system gives it.
    void ReadEveryFile() {
        unreadable_.clear();
        SetListFileReader(nullptr);
    }

    std::vector<std::string> Messages(const std::string& kind) const {
        std::vector<std::string> texts;
        for (const auto& shown : boxes.shown)
            if (shown.kind == kind)
                texts.push_back(platform::Utf16ToUtf8(shown.text));
        return texts;
    }

    WideString listFolder;
    TQXDb lists{TQXDb::KindSqlite};
    ScriptedMessageBoxes boxes;
    RecordingImportProgress progress;

private:
    std::map<int, std::unique_ptr<TDbCompetitorsImport>> tables_;
    std::set<WideString> unreadable_;
};

// A line of `count` fields joined by the separator, the given columns
// (1-based) filled, the others empty.
inline std::string Columns(int count, std::initializer_list<std::pair<int, std::string>> values,
                           const std::string& separator) {
    std::vector<std::string> fields(static_cast<size_t>(count));
    for (const auto& [column, text] : values)
        fields[static_cast<size_t>(column - 1)] = text;
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? separator : "") + fields[i];
    return line;
}

// The fields of a record that a test names, each as stored.
inline void ExpectFields(const ListRow& row,
                         std::initializer_list<std::pair<int, std::string>> fields,
                         const std::string& where = {}) {
    for (const auto& [field, text] : fields) {
        auto it = row.find(field);
        ASSERT_NE(it, row.end()) << where << " field " << field;
        EXPECT_EQ(it->second, text) << where << " field " << field;
    }
}
