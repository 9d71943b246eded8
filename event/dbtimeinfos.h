#pragma once
// TDbTimeInfos: the display's time-info table of one heat (or one run of a
// knock-out round), made by TParameters::OpenTimeInfos. The library's table
// stores and caches the thirty columns; this class gives the data columns
// their meaning in this program, captions the fields, shows the statuses as
// the short race codes and answers the judged disciplines' scores.
//
// Data columns: field 22 (C_DATA1) the gate, 23 to 25 runs 1 to 3 (26 run 4,
// reached through the run values only), 27 the telemark gate, 28 the
// telemark jump; 29 has no meaning here. Statuses: 0 valid, 1 DNS, 2 DNF,
// 3 DSQ, 4 DIC, whatever the language: the display shows the race codes.
//
// No record editor is ever made on a display table.

#include "Common/Qxlib/db/qxlibdbtimeinfos.h"

#include <memory>

class TParameters;
class TQXDbScoreRecords;

class TDbTimeInfos : public TQXDbTimeInfos {
public:
    static constexpr int FieldGate = 22;
    static constexpr int FieldRun1 = 23; // run n is field 22 + n
    static constexpr int FieldTelemarkGate = 27;
    static constexpr int FieldTelemarkJump = 28;
    static constexpr int StatusDic = 4;

    // The context is not owned; it names the intermediates, counts the runs
    // and opens the heat's score records.
    TDbTimeInfos(TParameters* context, bool readOnly, const AnsiString& tableName, int heat,
                 int discipline);
    ~TDbTimeInfos() override;

    // Intermediates by the event's names, the data columns by their meaning.
    WideString FieldCaption(int field) const override;
    // The penalty, the reason and the data columns 22 to 28 stay editable
    // when the editor locks the times.
    bool FieldEditable(int field) const override;
    // The status goes up to DIC (4).
    int FieldMax(int field) const override;
    // Status texts: "", "DNS", "DNF", "DSQ", "DIC".
    void FieldValueList(int field, TQXCodeTexts& list) const override;

    int GateOf(int bib) const override;
    // Runs 1 to 4; 0 for any other run.
    int RunValueOf(int bib, int run) const override;
    // Runs 1 to 3; 0 for any other run.
    int RunScoreOf(int bib, int run) const override;
    // A judge's score of the bib in run 1 to 3, from the heat's score
    // records (opened once for this table); 0 for any other run. A database
    // error reading the score reaches the caller.
    int JudgeScoreOf(int bib, int judge, int run) const override;
    // The first run from 1 to the event's run count without a score; one
    // past the count when every run has one.
    int NextRunOf(int bib) const override;
    int TelemarkGateOf(int bib) const override;
    int TelemarkJumpOf(int bib) const override;
    void SetGate(int bib, int value) override;
    // Runs 1 to 4; nothing for any other run.
    void SetRunValue(int bib, int run, int value) override;
    void SetRunScore(int bib, int run, int value) override;

    // Never an editor.
    TQXTimeInfosEditor* CreateEditDialog(int bib, TQXDbCompetitors* competitors,
                                         bool restricted) override;

    // The shooting text of a competitor: there is no shooting here, so
    // always empty.
    virtual AnsiString GetShotsText(int bib) const;

    int Heat() const { return heat_; }
    int Discipline() const { return discipline_; }

private:
    TParameters* context_;
    int heat_;
    int discipline_;
    // The heat's score records, opened on the first score asked.
    mutable std::unique_ptr<TQXDbScoreRecords> scores_;
};
