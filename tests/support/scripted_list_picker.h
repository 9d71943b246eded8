/*
 * Installs itself as the list picker while it lives and puts the one before back when destroyed.
 * Each call to Pick records the title, lists and preselection offered, then answers from the front
 * of `answers`, or 0 once the queue is empty.
 */
#pragma once
// A scripted stand-in for the list picker: records every list offered and
// answers from a queue (default: no choice).

#include "Common/Qxlib/utils/qxliblistpicker.h"

#include <deque>
#include <vector>

class ScriptedListPicker : public TQXListPicker {
public:
    struct Offered {
        WideString title;
        TQXList2<WideString> titles;
        TQXList2<int> dates;
        int preselected = 0;
    };

    // Registration is process-wide, so nested pickers must be destroyed in reverse order to
    // restore each predecessor.
    ScriptedListPicker() { previous_ = SetListPicker(this); }
    ~ScriptedListPicker() override { SetListPicker(previous_); }
    ScriptedListPicker(const ScriptedListPicker&) = delete;
    ScriptedListPicker& operator=(const ScriptedListPicker&) = delete;

    int Pick(const WideString& title, const TQXList2<WideString>& titles,
             const TQXList2<int>& dates, int preselected) override {
        Offered list;
        list.title = title;
        list.titles.Assign(titles);
        list.dates.Assign(dates);
        list.preselected = preselected;
        offered.push_back(list);
        if (answers.empty())
            return 0;
        // Answers are used once, in queue order: answers {2, 1} give 2, then 1, then 0.
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Offered> offered;
    std::deque<int> answers;

private:
    TQXListPicker* previous_ = nullptr;
};
