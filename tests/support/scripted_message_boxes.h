#pragma once
// A scripted stand-in for the message boxes: records every box shown and
// answers questions from a queue (default: the given fallback answer).

#include "Common/Qxlib/utils/qxlibmsg.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedMessageBoxes : public TQXMessageBoxes {
public:
    struct Shown {
        std::string kind; // "error", "warning", "information", "question", "question-warning"
        WideString text;
    };

    ScriptedMessageBoxes() { previous_ = SetMessageBoxes(this); }
    ~ScriptedMessageBoxes() override { SetMessageBoxes(previous_); }

    void Error(const WideString& t) override { shown.push_back({"error", t}); }
    void Warning(const WideString& t) override { shown.push_back({"warning", t}); }
    void Information(const WideString& t) override { shown.push_back({"information", t}); }
    bool Question(const WideString& t) override {
        shown.push_back({"question", t});
        return Next();
    }
    bool QuestionWarning(const WideString& t) override {
        shown.push_back({"question-warning", t});
        return Next();
    }

    std::vector<Shown> shown;
    std::deque<bool> answers;
    bool fallbackAnswer = false;

private:
    bool Next() {
        if (answers.empty())
            return fallbackAnswer;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    TQXMessageBoxes* previous_ = nullptr;
};
