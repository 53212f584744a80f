#include "tests/gui/harness.h"

#include "app/editor_frame.h"
#include "text/file_text_ctrl.h"

TEST_F(EditorTest, StartsWithTitleGreetingAndEmptySavedDocument) {
    StartEditor();
    ASSERT_NE(m_frame, nullptr);
    EXPECT_EQ(m_frame->GetTitle(), "Orvik");
    EXPECT_EQ(StatusText(0).utf8_string(), "Χαίρετε...");
    EXPECT_EQ(StatusText(4), "Win-2");
    EXPECT_TRUE(Text()->m_saved);
    EXPECT_TRUE(Text()->GetValue().empty());
}
