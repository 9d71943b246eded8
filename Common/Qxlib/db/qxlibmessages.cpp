/*
 * Looks up translated texts by section and name in the TMESSAGE table of a SQLite language file,
 * through one shared TQXMessage. Instance creates it on first use and registers it with the
 * library's singletons and as the language-text lookup. GetText caches each answered text under
 * "section.name" until the file is closed or the cache cleared. In translation mode, GetText
 * instead stores the default in the file and marks the text it returns. The free functions route
 * numbered common texts, the label suffix and action captions and hints through the same lookup.
 */
#include "Common/Qxlib/db/qxlibmessages.h"

#include "Common/Qxlib/utils/qxliblanguage.h"
#include "Common/Qxlib/utils/qxlibsingletons.h"

#include <cstdio>

namespace {

TQXMessage* gInstance = nullptr;

// GetText's select and RecordDefault's delete share this condition, so both reach the same row.
AnsiString TextCondition(const AnsiString& section, const AnsiString& name) {
    return " WHERE C_SECTION='" + QuoteSql(section) + "' AND C_NAME='" + QuoteSql(name) + "'";
}

} // namespace

TQXMessage* TQXMessage::Instance() {
    if (!gInstance) {
        gInstance = new TQXMessage();
        // The utilities below this layer reach the texts, and the library's
        // shutdown releases them, through these registrations.
        RegisterLibrarySingleton(TQXLibrarySingleton::LanguageTexts, &TQXMessage::FreeInstance);
        SetLanguageTextLookup(&GetMessageText);
    }
    return gInstance;
}

void TQXMessage::FreeInstance() {
    delete gInstance;
    gInstance = nullptr;
}

TQXMessage::~TQXMessage() = default;

void TQXMessage::OpenLanguageFile(const WideString& fileName, bool translationMode,
                                  const WideString& labelSuffix) {
    // Closing first leaves db_ empty and the cache clear, so when the open below fails GetText
    // answers the defaults.
    CloseLanguageFile();
    translationMode_ = translationMode;
    labelSuffix_ = labelSuffix;
    SmartPtr<TQXDb> db(new TQXDb(TQXDb::KindSqlite));
    if (!db->Open(fileName, WideString(), WideString(), true))
        return;
    // The look for the table is part of each attempt: a look that met the lock
    // must not lead to creating a table that is there.
    auto makeTable = [&] { CreateMessageTable(*db); };
    // A file kept busy by another program is waited out for a moment, as a
    // reader waits, never longer.
    if (!RetryWhileBusy(makeTable, DbReadAttempts, DbReadPauseMs))
        return;
    // Only a database whose table was found or made becomes db_; any failure above returns with
    // db_ still empty.
    db_ = db;
}

void TQXMessage::CloseLanguageFile() {
    db_ = SmartPtr<TQXDb>();
    cache_.clear();
}

void TQXMessage::ClearCache() { cache_.clear(); }

bool TQXMessage::IsOpen() const { return db_ && db_->IsOpen(); }

bool TQXMessage::ListReferenceNames(TQXList2<AnsiString>& sections, TQXList2<AnsiString>& names) {
    sections.Clear();
    names.Clear();
    // With no reference file name, both lists stay empty and the answer is false.
    if (referenceFileName_.empty())
        return false;
    TQXDb db(TQXDb::KindSqlite);
    if (!db.Open(referenceFileName_, WideString(), WideString(), false))
        return false;
    TQXDbQuery query;
    query.SetDb(&db);
    try {
        query.Execute("SELECT C_SECTION, C_NAME FROM TMESSAGE ORDER BY C_SECTION, C_NAME");
    } catch (const TQXDbException&) {
        return false;
    }
    // Rows and cells count from 1, and each section stays paired with the name at the same
    // position.
    for (int row = 1; row <= query.RowCount(); ++row) {
        sections.Add(platform::WideToAnsi(query.CellWide(row, 1)));
        names.Add(platform::WideToAnsi(query.CellWide(row, 2)));
    }
    return true;
}

WideString TQXMessage::GetText(const AnsiString& section, const AnsiString& name,
                               const WideString& defaultText) {
    if (!db_)
        return defaultText;
    const AnsiString key = section + "." + name;
    // OpenLanguageFile clears the cache, and translation mode never fills it, so in that mode
    // every call reaches the table.
    if (auto it = cache_.find(key); it != cache_.end())
        return it->second;
    WideString found;
    try {
        found = db_->QueryWideValue("SELECT C_VALUE FROM TMESSAGE" + TextCondition(section, name));
    } catch (const TQXDbException&) {
        // A failed query answers the default without caching it, so the next call queries again.
        return defaultText;
    }
    if (translationMode_)
        return RecordDefault(section, name, found, defaultText);
    // An empty stored value counts as missing: the default is cached and answered.
    const WideString& text = found.empty() ? defaultText : found;
    cache_[key] = text;
    return text;
}

WideString TQXMessage::RecordDefault(const AnsiString& section, const AnsiString& name,
                                     const WideString& found, const WideString& defaultText) {
    // A stored text equal to the default is left in the file and answered with the "*** " mark.
    if (found == defaultText)
        return u"*** " + defaultText;
    try {
        // The delete and insert replace whatever row was there; a failure of either is ignored,
        // and the marked default is still answered.
        db_->Exec("DELETE FROM TMESSAGE" + TextCondition(section, name));
        db_->Exec("INSERT INTO TMESSAGE VALUES('" + QuoteSql(section) + "','" + QuoteSql(name) +
                  "','" + QuoteSqlWide(defaultText) + "')");
    } catch (const TQXDbException&) {
    }
    // A stored "Save" against the default "Store" answers "*E* Store" and stores "Store"; a
    // missing or empty text gives "*N* Store".
    return (found.empty() ? u"*N* " : u"*E* ") + defaultText;
}

void CreateMessageTable(TQXDb& db) {
    // The primary key on section and name keeps at most one row per text.
    if (!db.HasTable("TMESSAGE"))
        db.Exec(
            "CREATE TABLE TMESSAGE (C_SECTION VARCHAR(32) NOT NULL, C_NAME VARCHAR(32) NOT NULL, "
            "C_VALUE VARCHAR(1020), PRIMARY KEY(C_SECTION, C_NAME))");
}

WideString GetMessageText(const AnsiString& section, const AnsiString& name,
                          const WideString& defaultText) {
    return TQXMessage::Instance()->GetText(section, name, defaultText);
}

WideString GetCommonMessageText(int number, const WideString& defaultText) {
    char name[16];
    // Number 7 becomes the name "007" in section "Common"; numbers from 1000 keep all their
    // digits.
    std::snprintf(name, sizeof name, "%03d", number);
    return GetMessageText("Common", name, defaultText);
}

WideString GetLabelSuffix() { return TQXMessage::Instance()->LabelSuffix(); }

void TranslateActionList(const AnsiString& section, TQXTranslatableActions* actions) {
    if (!actions)
        return;
    for (int i = 0; i < actions->Count(); ++i) {
        TQXAction* action = actions->Action(i);
        // Actions with neither a caption nor a hint are left untranslated.
        if (!action || (action->Caption().empty() && action->Hint().empty()))
            continue;
        // An empty hint, or one that only repeats the caption, is not looked up: it becomes the
        // translated caption.
        const bool ownHint = !action->Hint().empty() && action->Hint() != action->Caption();
        action->SetCaption(GetMessageText(section, action->Name(), action->Caption()));
        // A hint of its own is looked up under the action's name with "_hint" appended.
        action->SetHint(ownHint ? GetMessageText(section, action->Name() + "_hint", action->Hint())
                                : action->Caption());
    }
}
