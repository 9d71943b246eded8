#pragma once
// The five message boxes of the program, callable from code that has no GUI,
// and its log: lines an organiser may want to read later but that need no
// box (standard error, unless a sink is registered).
//
// The dialog toolkit registers the real boxes at start-up (SetMessageBoxes);
// tests register a scripted double. With nothing registered, errors and
// warnings go to the standard error stream and questions answer "no", so a
// library call never blocks waiting for a window that does not exist.

#include "platform/core/text.h"

#include <functional>

class TQXMessageBoxes {
public:
    virtual ~TQXMessageBoxes() = default;
    virtual void Error(const WideString& text) = 0;
    virtual void Warning(const WideString& text) = 0;
    virtual void Information(const WideString& text) = 0;
    virtual bool Question(const WideString& text) = 0;
    virtual bool QuestionWarning(const WideString& text) = 0;
};

// Registers the boxes (not owned; null unregisters). Returns the previous ones.
TQXMessageBoxes* SetMessageBoxes(TQXMessageBoxes* boxes);
TQXMessageBoxes* GetMessageBoxes();

void MsgError(const WideString& text);
void MsgWarning(const WideString& text);
void MsgInformation(const WideString& text);
bool MsgQuestion(const WideString& text);
bool MsgQuestionWarning(const WideString& text);

// The log: one line of text.
void LogLine(const WideString& text);
// Registers where log lines go (an empty sink: standard error); answers the
// previous one.
using TLogSink = std::function<void(const WideString& text)>;
TLogSink SetLogSink(TLogSink sink);
