/*
 * Provides a concrete competitors table whose fields come from a vector of TestField, field number
 * n being entry n - 1, with numbers outside the vector answering empty values. The roles,
 * captions, activity and option states are public members a test sets before or during a run. Each
 * table hook appends its name to log in call order and then runs the matching optional callback,
 * so tests can check both the order of hooks and their effect. Person builds a record map of the
 * standard layout for AddRecord.
 */
#pragma once
// A small concrete record table with one field of each type, for the tests
// and the benchmarks of the record table.

#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbfilter.h"
#include "tests/Common/Qxlib/db/table_test_util.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// One column definition; the first four members alone are enough for a text field with no limits.
struct TestField {
    AnsiString column;
    TQXDbCompetitorsFieldType type = qftText;
    int maxLength = 0;
    int decimals = 0;
    // With maxValue, the range MinValue and MaxValue answer; only C_POINTS sets one, 0 to 100000,
    // with 2 decimals.
    int minValue = 0;
    int maxValue = 0;
    WideString caption = WideString();
    // Answered by IsUniqueField; in the standard layout only C_LIC sets it.
    bool unique = false;
    WideString defaultValue = WideString();
};

// Field numbers of the standard layout.
enum : int {
    kNum = 1,
    kName = 2,
    kFirst = 3,
    kTr1 = 4,
    kTr2 = 5,
    kSex = 6,
    kBirth = 7,
    kPoints = 8,
    kTime = 9,
    kPaid = 10,
    kSecret = 11,
    kLicence = 12,
    // One past the twelve standard definitions: Def answers null for it unless a test passes a
    // longer field list.
    kJoined = 13,
};

// The order must match the field numbers above, since the field number is the vector index plus
// one.
inline std::vector<TestField> StandardFields() {
    return {
        {"C_NUM", qftDecimal, 0, 0, 0, 0, u"Dossard", false, u""},
        {"C_NAME", qftText, 20, 0, 0, 0, u"Nom", false, u""},
        {"C_FIRST", qftText, 20, 0, 0, 0, u"Prénom", false, u""},
        {"C_TR1", qftText, 10, 0, 0, 0, u"Transpondeur 1", false, u""},
        {"C_TR2", qftText, 10, 0, 0, 0, u"Transpondeur 2", false, u""},
        {"C_SEX", qftListCode, 0, 0, 0, 0, u"Sexe", false, u""},
        {"C_BIRTH", qftDate, 0, 0, 0, 0, u"Naissance", false, u""},
        {"C_POINTS", qftDecimal, 0, 2, 0, 100000, u"Points", false, u""},
        {"C_TIME", qftInteger, 0, 0, 0, 0, u"Temps", false, u""},
        {"C_PAID", qftBoolean, 0, 0, 0, 0, u"Payé", false, u""},
        {"C_SECRET", qftScrambledText, 8, 0, 0, 0, u"Secret", false, u""},
        {"C_LIC", qftText, 8, 0, 0, 0, u"Licence", true, u""},
    };
}

class TestRecords : public TQXDbCompetitors {
public:
    // The base is built before fields_, so fields.size() is read before std::move empties the
    // argument.
    explicit TestRecords(std::vector<TestField> fields = StandardFields(),
                         const AnsiString& table = "TX", bool readOnly = false)
        : TQXDbCompetitors(static_cast<int>(fields.size()), readOnly, table),
          fields_(std::move(fields)) {}

    // Roles, changeable by a test.
    int number = kNum, name = kName, first = kFirst, tr1 = kTr1, tr2 = kTr2;
    int sort1 = 0, sort2 = 0;
    bool checkUnique = true;
    // Answered for every field by DisplayPattern.
    AnsiString timePattern = "h:mm:ss";
    // A field absent here answers DefaultCaption.
    std::map<int, WideString> captions;
    // A field is active unless it is present here with true.
    std::map<int, bool> inactive;
    // An option absent here counts as true.
    std::map<int, bool> options;
    // The record-table fixture clears it after CreateTable, so its tests see only the hooks of
    // their own calls.
    std::vector<std::string> log;
    std::function<void(int)> onBeforeDelete;
    std::function<void(TQXFieldTextMap&)> onBeforeAdd;
    std::function<void(int)> onSetFieldActive;

    int NumberField() const override { return number; }
    int FirstNameField() const override { return first; }
    int NameField() const override { return name; }
    int Transponder1Field() const override { return tr1; }
    int Transponder2Field() const override { return tr2; }
    int CodeField() const override { return 0; }
    int SexField() const override { return 0; }
    int YearField() const override { return 0; }
    int CategoryField() const override { return 0; }
    TQXDbParameters* ParametersTable() const override { return nullptr; }
    void SetParametersTable(TQXDbParameters*) override {}
    // True only for numbers 1 to the size of the field vector.
    bool IsFieldAvailable(int field) const override { return Def(field) != nullptr; }
    AnsiString ColumnName(int field) const override {
        return Def(field) ? Def(field)->column : AnsiString();
    }
    WideString DefaultCaption(int field) const override {
        // The field one past the last answers the combined name caption even though it has no
        // definition.
        if (field == FieldCount() + 1)
            return u"Nom Prénom";
        return Def(field) ? Def(field)->caption : WideString();
    }
    WideString Caption(int field) const override {
        auto it = captions.find(field);
        return it != captions.end() ? it->second : DefaultCaption(field);
    }
    void SetCaption(int field, const WideString& caption) override { captions[field] = caption; }
    bool CanSwitchField(int) const override { return true; }
    bool IsFieldActive(int field) const override {
        return !inactive.count(field) || !inactive.at(field);
    }
    void SetFieldActive(int field, bool active) override {
        // The callback runs before the state changes, so it still sees the previous IsFieldActive.
        if (onSetFieldActive)
            onSetFieldActive(field);
        inactive[field] = !active;
    }
    bool CanSwitchFieldOption(int) const override { return false; }
    bool FieldOption(int field) const override {
        return !options.count(field) || options.at(field);
    }
    void SetFieldOption(int field, bool option) override { options[field] = option; }
    TQXDbCompetitorsFieldType FieldType(int field) const override {
        return Def(field) ? Def(field)->type : static_cast<TQXDbCompetitorsFieldType>(99);
    }
    WideString DefaultValue(int field) const override {
        return Def(field) ? Def(field)->defaultValue : WideString();
    }
    int DisplayWidth(int) const override { return 10; }
    int MaxLength(int field) const override { return Def(field) ? Def(field)->maxLength : 0; }
    int Decimals(int field) const override { return Def(field) ? Def(field)->decimals : 0; }
    bool CanChangeDecimals(int) const override { return false; }
    void SetDecimals(int, int) override {}
    int MinValue(int field) const override { return Def(field) ? Def(field)->minValue : 0; }
    int MaxValue(int field) const override { return Def(field) ? Def(field)->maxValue : 0; }
    void ValueList(int field, TQXListRef<int, WideString>& list) const override {
        // The list is emptied first, so a field that is not a list code answers an empty list.
        list.Clear();
        if (FieldType(field) == qftListCode) {
            list.Add(1, u"Men");
            list.Add(2, u"Women");
        }
    }
    AnsiString DisplayPattern(int) const override { return timePattern; }
    bool CheckUniqueOnWrite() const override { return checkUnique; }
    bool IsUniqueField(int field) const override { return Def(field) && Def(field)->unique; }
    int SortField1() const override { return sort1; }
    int SortField2() const override { return sort2; }
    // The caller owns the new filter; the filter-dialog fixture holds it in a unique_ptr.
    TQXCompetitorsFilter* NewFilter() const override { return new TQXCompetitorsFilter(); }

    // Logs first, then lets the test's callback change the values before they are written.
    void BeforeAdd(TQXFieldTextMap& values) override {
        log.push_back("BeforeAdd");
        if (onBeforeAdd)
            onBeforeAdd(values);
    }
    void AfterAdd(TQXFieldTextMap&) override { log.push_back("AfterAdd"); }
    // The key in the log entry lets tests check which record was deleted and in what order.
    void BeforeDelete(int key) override {
        log.push_back("BeforeDelete " + std::to_string(key));
        if (onBeforeDelete)
            onBeforeDelete(key);
    }
    void AfterCreateTable() override { log.push_back("AfterCreateTable"); }
    void AfterReload() override { log.push_back("AfterReload"); }

private:
    // Field numbers are 1-based; 0, negatives and numbers past the vector answer null.
    const TestField* Def(int field) const {
        return field >= 1 && field <= static_cast<int>(fields_.size()) ? &fields_[field - 1]
                                                                       : nullptr;
    }
    std::vector<TestField> fields_;
};

// A record of the standard layout, in normalised form, with further fields.
inline TQXFieldTextMap Person(int number, const WideString& name, const WideString& first,
                              TQXFieldTextMap more = {}) {
    // Overwrites any number, name or first name already in more; the number is written in decimal,
    // so 0 gives "0".
    more[kNum] = platform::AsciiToWide(std::to_string(number));
    more[kName] = name;
    more[kFirst] = first;
    return more;
}

inline std::vector<int> Ints(const TQXList2<int>& list) { return Items(list); }
