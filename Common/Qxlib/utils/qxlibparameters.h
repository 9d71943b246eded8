#pragma once
// TQXParameters: what the shared library asks of the application (settings,
// units, stay-on-top dialogs, hooks before time-info writes, start-list
// commands) without knowing it. Every answer of the base is neutral; the
// program's event context derives from it and registers itself through
// SetQXParameters. A null registration reads as "no parameters object".

#include "Common/Qxlib/containers/qxlist2.h"
#include "platform/core/text.h"

#include <cstdint>
#include <map>

class TQXDbParameters;
class TQXDbCompetitors;
class TQXDbStartList;

class TQXParameters {
public:
    virtual ~TQXParameters() = default;

    virtual TQXDbParameters* GetSettings() = 0;
    virtual int GetLengthUnit() { return 0; }
    virtual bool IsSecondSpeedUnit() { return false; }
    virtual WideString GetLengthUnitText() { return WideString(); }
    virtual bool IsHandicapRace() { return false; }
    virtual bool GetDefaultRankingFlag() { return false; }
    // True shows library dialogs as stay-on-top windows with their own loop.
    virtual bool IsStayOnTopMode() { return false; }
    virtual int ChooseEvent() { return 0; }
    virtual int GetDisciplineType() { return 0; }
    virtual bool IsBiathlonType(int /*disciplineType*/) { return false; }
    virtual bool IsCrossQualifDiscipline(int /*discipline*/) { return false; }
    virtual bool IsParallelQualifDiscipline(int /*discipline*/) { return false; }
    // Called by the time-info tables just before they write a value for a
    // non-zero bib.
    virtual void NoteTimeInfoCompetitor(int /*bib*/) {}
    virtual bool HasStartListCommand(int /*n*/) { return false; }
    virtual WideString GetStartListCommandCaption(int /*n*/) { return WideString(); }
    virtual bool RunStartListCommand(int /*n*/, TQXDbCompetitors* /*competitors*/,
                                     TQXIntList& /*list1*/, TQXIntList& /*list2*/,
                                     TQXIntList& /*list3*/, bool& /*showInSubDialog*/) {
        return false;
    }
    virtual int GetDefaultBiboCount() { return 0; }
    virtual bool HasStartTimeType(int /*n*/) { return false; }
    virtual WideString GetStartTimeTypeCaption(int /*n*/) { return WideString(); }
    virtual void FillStartTimes(int /*n*/, TQXDbCompetitors* /*competitors*/,
                                TQXDbStartList* /*startList*/,
                                std::map<int, int64_t>& /*startTimes*/) {}
    virtual bool IsEdition(const AnsiString& /*edition*/) { return false; }
};

// The library's pointer to the application's parameters object (not owned).
TQXParameters* GetQXParameters();
void SetQXParameters(TQXParameters* parameters);
