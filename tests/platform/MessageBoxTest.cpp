/*
 * Checks that ScriptedMessageBoxes returns queued answers in order and records every request
 * shown, and that FirstButton picks Yes for a Yes/No box and OK for an OK box.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace quolis {
namespace {

TEST(ScriptedMessageBoxes, AnswersInOrderAndRemembersTheQuestions) {
    ScriptedMessageBoxes boxes;
    MessageBoxRequest quit{"quit?", "confirm", MessageBoxButtons::YesNo, MessageBoxIcon::Question};
    MessageBoxRequest note{"note", "", MessageBoxButtons::Ok, MessageBoxIcon::Warning};
    boxes.QueueAnswer(MessageBoxAnswer::No);
    boxes.QueueAnswer(MessageBoxAnswer::Yes);
    EXPECT_EQ(boxes.Show(quit), MessageBoxAnswer::No);
    // An OK box answers OK whatever was queued.
    EXPECT_EQ(boxes.Show(note), MessageBoxAnswer::Ok);
    // Unattended: the first button.
    EXPECT_EQ(boxes.Show(quit), MessageBoxAnswer::Yes);
    // Asked keeps all three requests in the order shown, the OK box included.
    ASSERT_EQ(boxes.Asked().size(), 3u);
    EXPECT_EQ(boxes.Asked()[0].text, "quit?");
    EXPECT_EQ(boxes.Asked()[1].icon, MessageBoxIcon::Warning);
    EXPECT_EQ(FirstButton(quit), MessageBoxAnswer::Yes);
    EXPECT_EQ(FirstButton(note), MessageBoxAnswer::Ok);
}

} // namespace
} // namespace quolis
