/*
 * Exercises the message-box functions: registered scripted boxes answer questions from a queue and
 * record every box shown; with none registered, questions answer no.
 */
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "tests/support/scripted_message_boxes.h"

#include <gtest/gtest.h>

TEST(MessageBoxes, RegisteredBoxesAnswer) {
    ScriptedMessageBoxes boxes;
    boxes.answers = {true, false};
    MsgError(u"e");
    EXPECT_TRUE(MsgQuestion(u"q1"));
    EXPECT_FALSE(MsgQuestionWarning(u"q2"));
    EXPECT_FALSE(MsgQuestion(u"q3")); // queue empty: fallback
    // The error box is recorded as well, so three questions give four entries.
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    EXPECT_EQ(boxes.shown[2].text, u"q2");
}

TEST(MessageBoxes, WithoutBoxesQuestionsAnswerNo) {
    ASSERT_EQ(GetMessageBoxes(), nullptr);
    EXPECT_FALSE(MsgQuestion(u"nobody to ask"));
    MsgWarning(u"goes to stderr");
}
