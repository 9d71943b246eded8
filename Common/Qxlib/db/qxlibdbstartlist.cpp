/*
 * Holds a heat's start list in memory as parallel bib and start lists plus a bib-to-line map,
 * refreshed through the memory sync. Every change goes to the table through WriteCounted first,
 * then to memory. Each write raises the table's counter and the remembered one together, so Load
 * reads again only after another writer's changes or once memory diverged.
 */
#include "Common/Qxlib/db/qxlibdbstartlist.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"

#include <string>

TQXDbStartList::TQXDbStartList(bool readOnly, const AnsiString& tableName)
    : TQXDbCustomAccess(readOnly), tableName_(tableName) {}

TQXDbStartList::~TQXDbStartList() = default;

bool TQXDbStartList::CreateTable() {
    return CreateTableOnce(
        tableName_,
        "CREATE TABLE " + tableName_ +
            " (C_LINE INTEGER NOT NULL, C_NUM INTEGER, C_START INTEGER, PRIMARY KEY(C_LINE))");
}

bool TQXDbStartList::Load() {
    const AnsiString select = "SELECT C_NUM, C_START FROM " + tableName_ + " ORDER BY C_LINE";
    // Built locally and swapped in at the end, so a failed read keeps the old lines; a repeated
    // bib keeps its first line, as emplace does not overwrite.
    return sync_.Load(*this, tableName_, select, [&](const TQXDbQuery& query) {
        TQXList2<int> bibs;
        TQXList2<int> starts;
        std::map<int, int> lineOfBib;
        for (int r = 1; r <= query.RowCount(); ++r) {
            const int bib = StrToIntDef(query.Cell(r, 1), 0);
            bibs.Add(bib);
            starts.Add(StrToIntDef(query.Cell(r, 2), 0));
            if (bib != 0)
                lineOfBib.emplace(bib, r);
        }
        bibs_ = bibs;
        starts_ = starts;
        lineOfBib_.swap(lineOfBib);
    });
}

int TQXDbStartList::NumberAt(int line) const { return IsLine(line) ? bibs_.Get(line) : 0; }

int TQXDbStartList::LineOf(int bib) const {
    if (bib == 0)
        return 0;
    auto it = lineOfBib_.find(bib);
    return it == lineOfBib_.end() ? 0 : it->second;
}

// No line check here, unlike NumberAt; the line must exist.
int TQXDbStartList::StartAt(int line) const { return starts_.Get(line); }

int TQXDbStartList::StartOf(int bib) const {
    const int line = LineOf(bib);
    return line == 0 ? 0 : StartAt(line);
}

void TQXDbStartList::WriteCounted(const std::function<void()>& statements) {
    ::WriteCounted(*this, tableName_, statements);
    // A read-only list notes a write the database did not take, which marks memory diverged.
    sync_.NoteWrite(!IsReadOnly());
}

AnsiString TQXDbStartList::LineCondition(int line) const {
    return " WHERE C_LINE='" + std::to_string(line) + "'";
}

// Memory names the new line; the table's line comes from its row count read
// inside the write's transaction, so the table stays without a gap even when
// another writer added lines since the last load. When the two differ,
// memory no longer matches the table and the next Load reads it again.
void TQXDbStartList::Add(int bib, int start) {
    // Bib 0 may repeat as empty places; any other bib already present is refused.
    if (bib != 0 && lineOfBib_.count(bib) != 0)
        return;
    const int line = bibs_.Count() + 1;
    int tableLine = line;
    WriteCounted([&] {
        tableLine = StrToIntDef(QueryValue("SELECT COUNT(C_LINE) FROM " + tableName_), 0) + 1;
        Exec("INSERT INTO " + tableName_ + " VALUES('" + std::to_string(tableLine) + "','" +
             std::to_string(bib) + "','" + std::to_string(start) + "')");
    });
    if (tableLine != line)
        sync_.MarkDiverged();
    // Memory changes only after the write returned, so a write that raised leaves memory
    // untouched.
    bibs_.Add(bib);
    starts_.Add(start);
    if (bib != 0)
        lineOfBib_[bib] = line;
}

void TQXDbStartList::SetNumber(int line, int bib) {
    if (!IsLine(line) || (bib != 0 && lineOfBib_.count(bib) != 0))
        return;
    WriteCounted([&] {
        Exec("UPDATE " + tableName_ + " SET C_NUM='" + std::to_string(bib) + "'" +
             LineCondition(line));
    });
    const int previous = bibs_.Get(line);
    bibs_.Set(line, bib);
    // The old bib's entry is removed only when it points to this line.
    auto it = lineOfBib_.find(previous);
    if (previous != 0 && it != lineOfBib_.end() && it->second == line)
        lineOfBib_.erase(it);
    if (bib != 0)
        lineOfBib_[bib] = line;
}

void TQXDbStartList::SetStart(int line, int start) {
    if (!IsLine(line))
        return;
    WriteCounted([&] {
        Exec("UPDATE " + tableName_ + " SET C_START='" + std::to_string(start) + "'" +
             LineCondition(line));
    });
    starts_.Set(line, start);
}

void TQXDbStartList::Exchange(int line1, int line2) {
    if (!IsLine(line1) || !IsLine(line2))
        return;
    const int bib1 = NumberAt(line1);
    const int bib2 = NumberAt(line2);
    WriteCounted([&] {
        Exec("UPDATE " + tableName_ + " SET C_NUM = '" + std::to_string(bib2) +
             "' WHERE C_LINE = '" + std::to_string(line1) + "'");
        Exec("UPDATE " + tableName_ + " SET C_NUM = '" + std::to_string(bib1) +
             "' WHERE C_LINE = '" + std::to_string(line2) + "'");
    });
    bibs_.Set(line1, bib2);
    bibs_.Set(line2, bib1);
    // Map entries are overwritten with the swapped lines; bib 0 gets none.
    if (bib2 != 0)
        lineOfBib_[bib2] = line1;
    if (bib1 != 0)
        lineOfBib_[bib1] = line2;
}

void TQXDbStartList::DeleteAll() {
    WriteCounted([&] { Exec("DELETE FROM " + tableName_); });
    bibs_.Clear();
    starts_.Clear();
    lineOfBib_.clear();
}

void TQXDbStartList::CopyFrom(const TQXDbStartList& other) {
    // Goes through Add, so bibs already here are skipped and the copied lines follow the existing
    // ones.
    for (int i = 1; i <= other.Count(); ++i)
        Add(other.NumberAt(i), other.StartAt(i));
}
