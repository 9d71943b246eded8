#pragma once
// Writes a text into a language file, as the translation editor would: the
// file (created when missing) gets its message table and the row.

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibmessages.h"

#include <gtest/gtest.h>

inline void StoreText(const WideString& file, const AnsiString& section, const AnsiString& name,
                      const WideString& value) {
    TQXDb db(TQXDb::KindSqlite);
    ASSERT_TRUE(db.Open(file, u"", u"", true));
    CreateMessageTable(db);
    db.Exec("INSERT OR REPLACE INTO TMESSAGE VALUES('" + QuoteSql(section) + "','" +
            QuoteSql(name) + "','" + QuoteSqlWide(value) + "')");
    db.Close();
}
