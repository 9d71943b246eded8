#pragma once
// Application parameters that ask for stay-on-top dialogs, registered while
// the object lives, so that a test that stops early leaves none behind.

#include "Common/Qxlib/utils/qxlibparameters.h"

class StayOnTopParameters : public TQXParameters {
public:
    StayOnTopParameters() : previous_(GetQXParameters()) { SetQXParameters(this); }
    ~StayOnTopParameters() override { SetQXParameters(previous_); }
    StayOnTopParameters(const StayOnTopParameters&) = delete;
    StayOnTopParameters& operator=(const StayOnTopParameters&) = delete;

    TQXDbParameters* GetSettings() override { return nullptr; }
    bool IsStayOnTopMode() override { return true; }

private:
    TQXParameters* previous_;
};
