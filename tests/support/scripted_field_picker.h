#pragma once
// A scripted stand-in for the race rules' field picker: records every
// question asked and answers from a queue (default: no field, as a
// cancelled picker answers).

#include "rules/competitorfieldpicker.h"

#include <deque>
#include <vector>

class ScriptedFieldPicker {
public:
    struct Asked {
        TQXDbCompetitors* table = nullptr;
        int initialField = 0;
        bool includeNumberField = false;
        bool includeJoinedName = false;
        bool markRecommended = false;
        WideString caption;
    };

    ScriptedFieldPicker() {
        previous_ = SetCompetitorFieldPicker(
            [this](TQXDbCompetitors* table, int initialField, bool includeNumberField,
                   bool includeJoinedName, bool markRecommended, const WideString& caption) {
                asked.push_back({table, initialField, includeNumberField, includeJoinedName,
                                 markRecommended, caption});
                if (answers.empty())
                    return 0;
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            });
    }
    ~ScriptedFieldPicker() { SetCompetitorFieldPicker(previous_); }
    ScriptedFieldPicker(const ScriptedFieldPicker&) = delete;
    ScriptedFieldPicker& operator=(const ScriptedFieldPicker&) = delete;

    std::vector<Asked> asked;
    std::deque<int> answers;

private:
    TCompetitorFieldPicker previous_;
};
