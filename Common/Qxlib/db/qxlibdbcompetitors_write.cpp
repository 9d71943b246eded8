// The record table's writes and checks.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"

#include "Common/Qxlib/db/qxlibdbtablesync.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <string>

// Returns true only when every given value matches its field's default; an empty map gives true,
// and field types other than text, scrambled text and qftDecimal to qftBoolean are not looked at.
bool TQXDbCompetitors::Compare(const TQXFieldTextMap& values) const {
    for (const auto& [field, value] : values) {
        const int type = FieldType(field);
        const WideString defaultValue = DefaultValue(field);
        if (type == qftText || type == qftScrambledText) {
            // With a non-empty default the match is exact, blanks included; with an empty default
            // a value made only of blanks still counts as the default.
            if (!defaultValue.empty() ? value != defaultValue : !RemoveBlanksWide(value).empty())
                return false;
        } else if (type >= qftDecimal && type <= qftBoolean) {
            // Both sides go through StrToIntDef with 0, so "", "0" and "abc" all match a default
            // of "0".
            if (StrToIntDef(value, 0) != StrToIntDef(defaultValue, 0))
                return false;
        }
    }
    return true;
}

// The value is placed between quotes as given, so callers pass text already made by SqlValue;
// callers treat a result of 0 as no owner.
int TQXDbCompetitors::FindUniqueOwner(int field, const AnsiString& sqlValue) {
    return QueryKey("SELECT C_IDX FROM " + tableName_ + " WHERE " + ColumnName(field) + " = '" +
                    sqlValue + "'");
}

// Throws TQXDbException on the first given field whose value is already held by a record other
// than key; key 0 stands for a record not yet inserted, so any holder counts.
void TQXDbCompetitors::CheckUnique(int key, const TQXFieldTextMap& values) {
    for (const auto& [field, value] : values) {
        if (IsTransponderField(field)) {
            const AnsiString code = TransponderCode(field, value);
            const int owner = FindByCode(code);
            if (owner != 0 && owner != key)
                throw TQXDbException(
                    WideString(),
                    StringReplaceAllWide(
                        GetCommonMessageText(764, u"Le transpondeur %d est déjà utilisé."), u"%d",
                        platform::AnsiToWide(code)));
            // Transponder fields skip the unique-field test below, whatever IsUniqueField says of
            // them.
            continue;
        }
        if (!IsUniqueField(field))
            continue;
        const int type = FieldType(field);
        const AnsiString sql = SqlValue(field, value);
        int owner = 0;
        // Empty text, and integer values that read as 0, are never looked up, so any number of
        // records may share them; unique fields of other types are not checked.
        if (type == qftText && !sql.empty())
            owner = FindUniqueOwner(field, sql);
        else if (type >= qftDecimal && type <= qftBoolean && StrToIntDef(sql, 0) != 0)
            owner = FindUniqueOwner(field, sql);
        if (owner != 0 && owner != key)
            throw TQXDbException(
                WideString(),
                StringReplaceAllWide(GetCommonMessageText(343, u"Le champ %s est déjà attribué."),
                                     u"%s", Caption(field)));
    }
}

// The value being written wins; otherwise a new record (key 0) takes the default and an existing
// one its stored text, so the check sees the pair the row will hold after the write.
WideString TQXDbCompetitors::StoredOrDefault(int key, int field, const TQXFieldTextMap& values) {
    auto it = values.find(field);
    if (it != values.end())
        return it->second;
    return key == 0 ? DefaultValue(field) : QueryFieldText(key, field);
}

// Returns a warning text instead of throwing: a name pair already held elsewhere is allowed and
// only reported. The result is empty when neither name field is written, when both are empty, or
// when nothing matches.
WideString TQXDbCompetitors::CheckNameUnique(int key, const TQXFieldTextMap& values) {
    const int nameField = NameField();
    const int firstNameField = FirstNameField();
    if (!values.count(nameField) && !values.count(firstNameField))
        return WideString();
    const WideString name = StoredOrDefault(key, nameField, values);
    const WideString first = StoredOrDefault(key, firstNameField, values);
    // Without this, rewriting a record's own unchanged name would find that record itself and
    // warn.
    if (key != 0 && name == QueryFieldText(key, nameField) &&
        first == QueryFieldText(key, firstNameField))
        return WideString();
    if (name.empty() && first.empty())
        return WideString();
    if (FindByTwoFields(nameField, name, firstNameField, first) == 0)
        return WideString();
    return StringReplaceAllWide(GetCommonMessageText(343, u"Le champ %s est déjà attribué."), u"%s",
                                Caption(JoinedNameField()) + GetLabelSuffix() + u" " + name + u" " +
                                    first);
}

// The joined name is split at its last space: "DE LA FONTAINE Jean" gives the
// name "DE LA FONTAINE" and the first name "Jean".
void TQXDbCompetitors::SplitJoinedName(TQXFieldTextMap& values, bool overwrite) const {
    auto it = values.find(JoinedNameField());
    if (it == values.end())
        return;
    // Copied before the erase, which invalidates it.
    const WideString joined = it->second;
    values.erase(it);
    auto put = [&](int field, const WideString& part) {
        // A field number of 0 means the table has no such field, and that part is dropped.
        if (field == 0)
            return;
        WideString& entry = values[field];
        // Adds pass false, so separate name fields given with the joined one win; updates pass
        // true, so the joined name replaces them.
        if (overwrite || entry.empty())
            entry = part;
    };
    put(NameField(), TextBeforeLastBlank(joined));
    put(FirstNameField(), TextAfterLastBlank(joined));
}

// The caller's map is copied, split and handed to BeforeAdd, which may change it. The duplicate
// check and the insert run in one composite, so a duplicate throws before any row is written, and
// AfterAdd runs only after success. A key of 0 asks for the next free key.
int TQXDbCompetitors::AddRecord(const TQXFieldTextMap& values, int key) {
    TQXFieldTextMap copy = values;
    SplitJoinedName(copy, false);
    BeforeAdd(copy);
    // Taken before the insert: afterwards the new row would match its own name.
    const WideString warning = CheckUniqueOnWrite() ? CheckNameUnique(0, copy) : WideString();
    sync_.RunComposite(*this, [&] {
        CheckUnique(0, copy);
        key = InsertRecord(copy, key);
    });
    // A throw inside the composite never reaches here, so a failed add shows no warning.
    if (!warning.empty())
        MsgWarning(warning);
    AfterAdd(copy);
    return key;
}

// This object's own write: the counter it raised is not a reason to reload,
// and answers of absence may have become wrong. A write that then fails (a
// commit refused by a busy file, a hook failing after an insert) leaves the
// cache diverged, so the next refresh reloads whatever the counters say.
void TQXDbCompetitors::CountOwnWrite() {
    sync_.NoteWrite(!IsReadOnly());
    // Cached lookups by number and code may hold misses that the new or changed row now answers.
    ForgetLookups();
}

void TQXDbCompetitors::ForgetLookups() {
    numberCache_.clear();
    codeCache_.clear();
}

// Columns go in table order: the key, then fields 1 to fieldCount_, with a missing field taking
// DefaultValue. Example: key 7, fieldCount_ 2, only field 2 given gives VALUES ('7', '<default of
// 1>', '<field 2>').
int TQXDbCompetitors::InsertRecord(const TQXFieldTextMap& values, int key) {
    WriteCounted(*this, tableName_, [&] {
        if (key == 0)
            key = NextKey(tableName_);
        else
            RaiseKeyValue(tableName_, key);
        AnsiString statement =
            "INSERT INTO " + tableName_ + " VALUES ('" + std::to_string(key) + "'";
        for (int f = 1; f <= fieldCount_; ++f) {
            auto it = values.find(f);
            statement +=
                ", '" + SqlValue(f, it != values.end() ? it->second : DefaultValue(f)) + "'";
        }
        Exec(statement + ")");
    });
    if (cacheOn_) {
        CountOwnWrite();
        // -1 marks an unknown count, which stays unknown.
        if (rowCount_ != -1)
            ++rowCount_;
        rowCache_.erase(key); // a remembered miss of this key
    }
    return key;
}

void TQXDbCompetitors::UpdateRecordChecked(int key, const TQXFieldTextMap& values) {
    // A non-positive key or an empty map does nothing, not even the hooks.
    if (key <= 0 || values.empty())
        return;
    TQXFieldTextMap copy = values;
    SplitJoinedName(copy, true);
    BeforeUpdate(key, copy);
    const WideString warning = CheckUniqueOnWrite() ? CheckNameUnique(key, copy) : WideString();
    sync_.RunComposite(*this, [&] {
        CheckUnique(key, copy);
        UpdateRecord(key, copy);
    });
    if (!warning.empty())
        MsgWarning(warning);
    AfterUpdate(key, copy);
}

// Writes without hooks or checks. Fields that are not IsFieldAvailable are dropped; if none are
// left no statement runs, yet the write is still counted and the row uncached.
void TQXDbCompetitors::UpdateRecord(int key, const TQXFieldTextMap& values) {
    if (key <= 0)
        return;
    AnsiString assignments;
    for (const auto& [field, value] : values) {
        if (!IsFieldAvailable(field))
            continue;
        if (!assignments.empty())
            assignments += ", ";
        assignments += ColumnName(field) + " = '" + SqlValue(field, value) + "' ";
    }
    WriteCounted(*this, tableName_, [&] {
        if (!assignments.empty())
            Exec("UPDATE " + tableName_ + " SET " + assignments + KeyCondition(key));
    });
    if (cacheOn_) {
        CountOwnWrite();
        // The row is dropped rather than patched, so the next read fetches it again.
        rowCache_.erase(key);
    }
}

// Returns 1 when the code was written to key, and 0 when nothing was done: key 0, no first
// transponder field, code already held by key, or the user declined.
int TQXDbCompetitors::ReassignTransponder(int key, const AnsiString& code) {
    const int t1 = Transponder1Field();
    const int t2 = Transponder2Field();
    if (key == 0 || t1 == 0)
        return 0;
    // Codes are stored without leading zeros: "000123" is held as "123".
    const AnsiString norm = NormalizeIntText(code);
    const WideString wideNorm = platform::AnsiToWide(norm);
    const int holder = FindByCode(norm);
    if (holder == key)
        return 0;
    if (holder != 0) {
        const int holderNumber = QueryNumberOf(holder);
        const int keyNumber = QueryNumberOf(key);
        // The question is asked only when both records have a number; otherwise the move goes
        // ahead without asking.
        if (holderNumber != 0 && keyNumber != 0) {
            WideString question = GetCommonMessageText(
                633, u"Le transpondeur %d est affecté au numéro %d. Voulez vous l'affecter au "
                     u"numéro %d ?");
            // Each %d is replaced once, in order: code, holder's number, key's number. Example:
            // code "000123", holders 12 and 40 give "...000123 ... 12 ... 40 ?", the code shown as
            // typed.
            for (const WideString& part :
                 {platform::AnsiToWide(code), DecimalWide(holderNumber), DecimalWide(keyNumber)})
                question = StringReplaceFirstWide(question, u"%d", part);
            if (!MsgQuestion(question))
                return 0;
        }
    }
    TQXFieldTextMap holderValues;
    if (holder != 0) {
        for (int field : {t1, t2}) {
            if (field == 0)
                continue;
            const WideString current = QueryFieldText(holder, field);
            // The holder loses the code only in the field that holds it; its other field keeps its
            // value.
            holderValues[field] = current == wideNorm ? WideString() : current;
        }
    }
    TQXFieldTextMap keyValues;
    keyValues[t1] = QueryFieldText(key, t1);
    if (t2 != 0 && IsFieldActive(t2)) {
        keyValues[t2] = QueryFieldText(key, t2);
        // With two active fields the code fills the first empty one and, if both are full,
        // replaces the first. Example: t1 "55", t2 "" gives t2 the code.
        if (keyValues[t1].empty())
            keyValues[t1] = wideNorm;
        else if (keyValues[t2].empty())
            keyValues[t2] = wideNorm;
        else
            keyValues[t1] = wideNorm;
    } else {
        keyValues[t1] = wideNorm;
    }
    // The holder is cleared first: otherwise CheckUnique on key would still find the code with the
    // holder and throw. One composite keeps the two writes together.
    sync_.RunComposite(*this, [&] {
        if (holder != 0)
            UpdateRecordChecked(holder, holderValues);
        UpdateRecordChecked(key, keyValues);
    });
    return 1;
}

// The hook deletes what depends on the record (licence codes of a
// competitor); it runs in the same transaction, so a failed delete leaves
// those in place too.
void TQXDbCompetitors::DeleteRecord(int key) {
    if (key <= 0)
        return;
    sync_.RunComposite(*this, [&] {
        BeforeDelete(key);
        DeleteRecordRow(key);
    });
}

void TQXDbCompetitors::DeleteRecordRow(int key) {
    // Nothing is written when the table is not usable.
    if (key <= 0 || !IsUsable())
        return;
    WriteCounted(*this, tableName_, [&] { Exec("DELETE FROM " + tableName_ + KeyCondition(key)); });
    if (cacheOn_) {
        CountOwnWrite();
        // A count of 0 or unknown becomes unknown rather than negative.
        rowCount_ = rowCount_ <= 0 ? -1 : rowCount_ - 1;
        rowCache_.erase(key);
    }
}

// The delete hook runs for every key before one DELETE empties the table, all inside one
// composite; the count is then known to be 0.
void TQXDbCompetitors::DeleteAll() {
    sync_.RunComposite(*this, [&] {
        TQXList2<int> keys;
        QuerySelect(keys, TQXList2<int>(), nullptr);
        for (int i = 1; i <= keys.Count(); ++i)
            BeforeDelete(keys.Get(i));
        WriteCounted(*this, tableName_, [&] { Exec("DELETE FROM " + tableName_); });
    });
    if (cacheOn_) {
        CountOwnWrite();
        rowCount_ = 0;
        rowCache_.clear();
    }
}
