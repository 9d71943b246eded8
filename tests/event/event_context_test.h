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
#include "tests/support/list_items.h"
#include "tests/support/working_folder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class EventContextTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        workingFolder_.emplace(folder.Path());
    }
    void TearDown() override {
        FreeParameters();
        TQXMessage::FreeInstance();
        other.Close();
        language_.Close();
        workingFolder_.reset();
    }

    // The singleton, made in the working folder on first use.
    TParameters& Context() { return *GetParameters(); }

    // Binds the context to event 7 and writes its parameters as the timing
    // program does.
    void OpenEvent(std::initializer_list<std::pair<AnsiString, const char*>> parameters = {}) {
        ASSERT_TRUE(TParametersTestAccess::AttachEventFiles(Context(), 7, WidePath("Event007.qxdb"),
                                                            WidePath("Event007Ex.qxdb")));
        ASSERT_TRUE(other.Open(WidePath("Event007.qxdb"), u"", u"", false));
        SetParameters(parameters);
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
    std::optional<ScopedWorkingFolder> workingFolder_;
    TQXDb language_{TQXDb::KindSqlite};
};
