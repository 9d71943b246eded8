#pragma once
// The fixture of the event-context tests: a working folder of the test's own
// (settings files, lists database), the singleton context made there, an
// event bound to two files of that folder on request, and a second
// connection to the event's main file standing in for the timing program.

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "event/parameters.h"
#include "tests/support/db_fixtures.h"
#include "tests/support/event_context.h"
#include "tests/support/event_working_folder.h"
#include "tests/support/list_items.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

class EventContextTest : public EventWorkingFolderTest {
protected:
    void TearDown() override {
        other.Close();
        language_.Close();
        EventWorkingFolderTest::TearDown();
    }

    // Opens event 7, whose parameters the timing program wrote before.
    void OpenEvent(std::initializer_list<std::pair<AnsiString, const char*>> parameters = {}) {
        PrepareEvent(parameters);
        ASSERT_TRUE(AttachEvent());
    }

    // The timing program made event 7 before the display opens it: its
    // parameters, then the statements that build its tables.
    void PrepareEvent(std::initializer_list<std::pair<AnsiString, const char*>> parameters,
                      const std::vector<AnsiString>& statements = {}) {
        ASSERT_TRUE(other.Open(WidePath("Event007.qxdb"), u"", u"", true));
        TQXDbParameters table(false, "TPARAMETERS", "Parameters");
        table.SetDb(&other);
        table.CreateTable();
        SetParameters(parameters);
        for (const AnsiString& statement : statements)
            other.Exec(statement);
    }
    // Opens event 7 as it stands in its files (again, when it is open).
    bool AttachEvent() {
        return TParametersTestAccess::AttachEventFiles(Context(), 7, WidePath("Event007.qxdb"),
                                                       WidePath("Event007Ex.qxdb"));
    }
    // Closes event 7 and deletes its files: the next open starts afresh.
    void ForgetEvent() {
        Context().CloseEvent();
        other.Close();
        for (const char* name : {"Event007.qxdb", "Event007Ex.qxdb"})
            std::filesystem::remove(Path(name));
    }
    // A parameter of the event as the timing program reads it; "-" when missing.
    AnsiString StoredParameter(const AnsiString& key) {
        TQXDbQuery query;
        query.SetDb(&other);
        query.Execute("SELECT C_VALUE FROM TPARAMETERS WHERE C_PARAM='" + QuoteSql(key) + "'");
        return query.RowCount() > 0 ? query.Cell(1, 1) : AnsiString("-");
    }

    // Writes event parameters in one transaction; a null value deletes the key.
    void SetParameters(std::initializer_list<std::pair<AnsiString, const char*>> parameters) {
        std::vector<AnsiString> statements;
        for (const auto& [key, value] : parameters)
            statements.push_back(value ? "INSERT OR REPLACE INTO TPARAMETERS VALUES('" +
                                             QuoteSql(key) + "','" + QuoteSql(value) + "')"
                                       : "DELETE FROM TPARAMETERS WHERE C_PARAM='" + QuoteSql(key) +
                                             "'");
        if (!statements.empty())
            ForeignWrite(other, "TPARAMETERS", statements);
    }
    void SetParameter(const AnsiString& key, const AnsiString& value) {
        SetParameters({{key, value.c_str()}});
    }

    // Opens a user language file holding the given texts (section, name, text).
    void Translate(std::initializer_list<std::tuple<AnsiString, AnsiString, WideString>> texts) {
        TQXMessage::Instance()->OpenLanguageFile(WidePath("user.qxlg"), false, u":");
        ASSERT_TRUE(language_.Open(WidePath("user.qxlg"), u"", u"", false));
        for (const auto& [section, name, text] : texts)
            language_.Exec("INSERT OR REPLACE INTO TMESSAGE VALUES('" + QuoteSql(section) + "','" +
                           QuoteSql(name) + "','" + QuoteSqlWide(text) + "')");
        TQXMessage::Instance()->ClearCache();
    }

    TQXDb other{TQXDb::KindSqlite};

private:
    TQXDb language_{TQXDb::KindSqlite};
};
