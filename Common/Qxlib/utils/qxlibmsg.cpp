/*
 * Routes message boxes and log lines to the registered handlers. Without them, text goes to
 * standard error in UTF-8 and questions answer no.
 */
#include "Common/Qxlib/utils/qxlibmsg.h"

#include <cstdio>
#include <utility>

namespace {

TQXMessageBoxes* g_boxes = nullptr;

// A function-local static is built on its first call, so the sink exists before any LogLine or
// SetLogSink uses it.
TLogSink& LogSink() {
    static TLogSink sink;
    return sink;
}

void ToStderr(const char* kind, const WideString& text) {
    std::fprintf(stderr, "%s: %s\n", kind, platform::Utf16ToUtf8(text).c_str());
}

} // namespace

TQXMessageBoxes* SetMessageBoxes(TQXMessageBoxes* boxes) {
    TQXMessageBoxes* previous = g_boxes;
    g_boxes = boxes;
    return previous;
}

TQXMessageBoxes* GetMessageBoxes() { return g_boxes; }

void MsgError(const WideString& text) {
    if (g_boxes)
        g_boxes->Error(text);
    else
        ToStderr("Error", text);
}

void MsgWarning(const WideString& text) {
    if (g_boxes)
        g_boxes->Warning(text);
    else
        ToStderr("Warning", text);
}

void MsgInformation(const WideString& text) {
    if (g_boxes)
        g_boxes->Information(text);
    else
        ToStderr("Information", text);
}

bool MsgQuestion(const WideString& text) {
    if (g_boxes)
        return g_boxes->Question(text);
    // With no boxes registered, the question is written out together with its assumed answer.
    ToStderr("Question (answered no)", text);
    return false;
}

bool MsgQuestionWarning(const WideString& text) {
    if (g_boxes)
        return g_boxes->QuestionWarning(text);
    ToStderr("Question (answered no)", text);
    return false;
}

void LogLine(const WideString& text) {
    if (LogSink())
        LogSink()(text);
    else
        ToStderr("Log", text);
}

TLogSink SetLogSink(TLogSink sink) {
    // The current sink is moved out before the new one is moved in; the caller gets it back so it
    // can restore it later.
    TLogSink previous = std::move(LogSink());
    LogSink() = std::move(sink);
    return previous;
}
