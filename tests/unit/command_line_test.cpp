#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

TEST(CommandLineFile, ChoosesTheFileAndItsConversion) {
    struct Case {
        std::vector<std::string> args;
        int index;
        bool toWindows;
    };
    const Case cases[] = {
        {{}, -1, true},
        {{"a.rep"}, 0, true},
        {{"-"}, 0, true},  // a lone argument is a file name, "-" included
        {{"-x"}, 0, true},
        {{"a.rep", "-"}, 0, false},
        {{"-", "a.rep"}, 1, false},
        {{"--", "a.rep"}, 1, false},
        {{"-a", "-b"}, 0, false},  // both options: the first is the file
        {{"a.rep", "b.rep"}, 1, true},
        {{"", "b.rep"}, 1, true},  // an empty argument does not begin with -
        {{"a.rep", ""}, 1, true},
        {{"a", "b", "c"}, -1, true},
        {{"-", "a", "b", "c"}, -1, true},
    };
    for (const Case& c : cases) {
        const CommandLineChoice choice = ChooseCommandLineFile(c.args);
        EXPECT_EQ(choice.index, c.index) << testing::PrintToString(c.args);
        if (c.index >= 0) {
            EXPECT_EQ(choice.toWindows, c.toWindows) << testing::PrintToString(c.args);
        }
    }
}
