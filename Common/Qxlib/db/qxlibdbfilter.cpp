/*
 * Turns a competitors filter into SQL and into its stored text form. ConditionSql picks a builder
 * by the table's field type (text, scrambled text, decimal or date range, list code, boolean), and
 * BuildWhere joins the non-empty results through AppendSqlCondition using Mode. LoadFromText and
 * SaveToText mirror the layout of three lines per condition. The parallel lists Fields, Operations
 * and Values grow together only in AddCondition and are emptied together by Clear.
 */
#include "Common/Qxlib/db/qxlibdbfilter.h"

#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/utils/qxlibutils.h"
#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <string>
#include <vector>

namespace {

const WideString kLineEnd = u"\r\n";

WideString WithoutLineBreaks(std::u16string_view text) { return RemoveCharsWide(text, "\r\n"); }

// Text that is not an integer reads 0, so an unreadable field line loads as field 0, which
// BuildWhere skips.
int ReadInt(std::u16string_view text) { return StrToIntDef(text, 0); }

// N(t): the text read as a decimal integer (0 when it is none), written back.
AnsiString NumberLiteral(std::u16string_view text) { return std::to_string(ReadInt(text)); }

// Field n of an "a|b" value: for "10|20", part 1 is "10" and part 2 is "20"; a missing part is
// empty, which NumberLiteral turns into "0".
WideString RangePart(const WideString& value, int n) {
    return GetSeparatedFieldWide(value, n, u"|", u"", true);
}

// The inside of a text literal, lower-cased first when asked.
AnsiString TextLiteral(const WideString& value, bool lower) {
    // Lower-casing comes before quoting, so the literal matches the LOWER(...) column that Folded
    // builds with the same flag.
    return QuoteSqlWide(lower ? LowerCaseWide(value) : value);
}

AnsiString Folded(const AnsiString& expression, bool lower) {
    return lower ? "LOWER(" + expression + ")" : expression;
}

// Reads 'a','b''c',... exactly: literals in single quotes with inner quotes
// doubled, separated by single commas, nothing else. False for any other form.
bool ParseLiteralList(std::u16string_view text, std::vector<WideString>& literals) {
    literals.clear();
    size_t i = 0;
    for (;;) {
        // Each literal must open with a quote, so empty text fails here and gives no list.
        if (i >= text.size() || text[i] != u'\'')
            return false;
        WideString literal;
        for (++i;; ++i) {
            if (i >= text.size())
                return false;
            // Any other character is kept; a doubled quote stands for one, so 'O''B' reads as O'B,
            // and a lone quote ends the literal.
            if (text[i] != u'\'') {
                literal += text[i];
            } else if (i + 1 < text.size() && text[i + 1] == u'\'') {
                literal += u'\'';
                ++i;
            } else {
                break;
            }
        }
        literals.push_back(literal);
        ++i; // the closing quote
        // Success only when the text ends right after a closing quote; a trailing comma, as in
        // 'A', comes back to the opening check with nothing left and fails.
        if (i == text.size())
            return true;
        if (text[i] != u',')
            return false;
        ++i;
    }
}

// Parses the value's own quoting and rebuilds each literal through TextLiteral: 'ABC','DEF' with
// lower gives 'abc','def'. An unparsable value gives empty, which drops the condition.
AnsiString LiteralListSql(const WideString& value, bool lower) {
    std::vector<WideString> literals;
    if (!ParseLiteralList(value, literals))
        return AnsiString();
    AnsiString list;
    for (const WideString& literal : literals) {
        if (!list.empty())
            list += ",";
        list += "'" + TextLiteral(literal, lower) + "'";
    }
    return list;
}

AnsiString TextConditionSql(const AnsiString& col, int code, const WideString& value, bool lower,
                            bool scrambled) {
    const AnsiString column = Folded(col, lower);
    // The lambda scrambles (and then lower-cases) the value only for the operations that use it.
    auto literal = [&] { return TextLiteral(scrambled ? ScrambleFieldText(value) : value, lower); };
    switch (code) {
    case cfoEqual:
        return column + " = '" + literal() + "'";
    case cfoStartsWith:
        return column + " LIKE '" + literal() + "%'";
    case cfoNotEqual:
        return column + " <> '" + literal() + "'";
    case cfoContains:
        return column + " LIKE '%" + literal() + "%'";
    default:
        break;
    }
    // Scrambled fields get only the four comparisons above; every other code gives no SQL for
    // them.
    if (scrambled)
        return AnsiString();
    if (code == cfoFirstThreeNotIn) {
        AnsiString list = LiteralListSql(value, lower);
        if (list.empty())
            return AnsiString();
        // The folding wraps the SUBSTR, not the column: with lower it reads LOWER(SUBSTR(C,1,3))
        // NOT IN ('abc').
        return Folded("SUBSTR(" + col + ",1,3)", lower) + " NOT IN (" + list + ")";
    }
    if (code == cfoFirstLetterNotEqual)
        return Folded("SUBSTR(" + col + ",1,1)", lower) + " <> '" + literal() + "'";
    return AnsiString();
}

AnsiString RangeConditionSql(const AnsiString& col, int code, const WideString& value) {
    if (code == cfoEqual) {
        // "5" gives col = '5'; "3|7" gives col >= '3' AND col <= '7'.
        if (value.find(u'|') == WideString::npos)
            return col + " = '" + NumberLiteral(value) + "'";
        return col + " >= '" + NumberLiteral(RangePart(value, 1)) + "' AND " + col + " <= '" +
               NumberLiteral(RangePart(value, 2)) + "'";
    }
    // Only the first part counts here, so "3|7" gives col <> '3'.
    if (code == cfoNotEqual)
        return col + " <> '" + NumberLiteral(RangePart(value, 1)) + "'";
    return AnsiString();
}

} // namespace

void AppendSqlCondition(AnsiString& joined, const AnsiString& condition, int mode) {
    if (condition.empty())
        return;
    if (joined.empty())
        joined = "(" + condition + ")";
    else if (mode == 0)
        joined += " AND (" + condition + ")";
    else if (mode == 1)
        joined += " OR (" + condition + ")";
}

TQXCompetitorsFilter::TQXCompetitorsFilter() { Clear(); }

AnsiString TQXCompetitorsFilter::ConditionSql(TQXDbCompetitors* table, int field,
                                              TQXCompetitorsFilterOperation operation,
                                              const WideString& value, bool lowerCaseCompare) {
    // A null table gives no SQL, so BuildWhere on a null table returns empty.
    if (!table)
        return AnsiString();
    const AnsiString col = table->ColumnName(field);
    // Taken as a plain int, so codes outside the enum reach each builder and fall through to
    // empty.
    const int code = operation;
    switch (table->FieldType(field)) {
    case qftText:
        return TextConditionSql(col, code, value, lowerCaseCompare, false);
    case qftScrambledText:
        return TextConditionSql(col, code, value, lowerCaseCompare, true);
    case qftDecimal:
    case qftDate:
        return RangeConditionSql(col, code, value);
    // List codes and booleans are compared as decimal text; booleans support equality only.
    case qftListCode:
        if (code == cfoEqual)
            return col + " = '" + NumberLiteral(value) + "'";
        if (code == cfoNotEqual)
            return col + " <> '" + NumberLiteral(value) + "'";
        return AnsiString();
    case qftBoolean:
        if (code == cfoEqual)
            return col + " = '" + NumberLiteral(value) + "'";
        return AnsiString();
    default:
        return AnsiString();
    }
}

void TQXCompetitorsFilter::LoadFromText(const WideString& text) {
    // Clearing first keeps conditions from piling up across loads and resets Tag.
    Clear();
    SetName(GetTextLineWide(text, 1));
    Mode = ReadInt(GetTextLineWide(text, 2));
    const int lines = CountTextLinesWide(text);
    for (int line = 3; line <= lines; line += 3) {
        WideString fieldLine = GetTextLineWide(text, line);
        // An empty field line ends the reading, and any conditions after it are not loaded.
        if (fieldLine.empty())
            break;
        AddCondition(
            ReadInt(fieldLine),
            static_cast<TQXCompetitorsFilterOperation>(ReadInt(GetTextLineWide(text, line + 1))),
            GetTextLineWide(text, line + 2));
    }
}

WideString TQXCompetitorsFilter::SaveToText() {
    // No line end follows the last line, and the name is stripped of breaks again here because
    // Name may be set directly.
    WideString text = WithoutLineBreaks(Name) + kLineEnd + DecimalWide(Mode);
    for (int i = 1; i <= Fields.Count(); ++i)
        text += kLineEnd + DecimalWide(Fields.Get(i)) + kLineEnd + DecimalWide(Operations.Get(i)) +
                kLineEnd + WithoutLineBreaks(Values.Get(i));
    return text;
}

bool TQXCompetitorsFilter::IsEmpty() { return Fields.Count() == 0; }

WideString TQXCompetitorsFilter::GetName() { return Name; }

AnsiString TQXCompetitorsFilter::BuildWhere(TQXDbCompetitors* table, bool lowerCaseCompare) {
    AnsiString where;
    for (int i = 1; i <= Fields.Count(); ++i) {
        const int field = Fields.Get(i);
        // Field 0 marks a condition that gives no SQL.
        if (field != 0)
            AppendSqlCondition(
                where,
                ConditionSql(table, field, Operations.Get(i), Values.Get(i), lowerCaseCompare),
                Mode);
    }
    return where;
}

void TQXCompetitorsFilter::Clear() {
    Name.clear();
    Mode = 0;
    Fields.Clear();
    Operations.Clear();
    Values.Clear();
    Tag = 0;
}

void TQXCompetitorsFilter::SetName(const WideString& name) { Name = WithoutLineBreaks(name); }

void TQXCompetitorsFilter::SetMode(int mode) { Mode = mode; }

void TQXCompetitorsFilter::AddCondition(int field, TQXCompetitorsFilterOperation operation,
                                        const WideString& value) {
    Fields.Add(field);
    Operations.Add(operation);
    Values.Add(WithoutLineBreaks(value));
}

void TQXCompetitorsFilter::SetTag(int tag) { Tag = tag; }
