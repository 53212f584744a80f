// Replays the seed corpus of the text-file fuzz target through its check,
// and the same check over random inputs.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/text_file_check.h"

// Every file in the corpus folder is passed to the check, which returns an empty string on success
// and a message otherwise.
TEST(TextFileFuzzCorpus, EverySeedKeepsTheProperty) {
    const std::string dir = std::string(ORVIK_SOURCE_DIR) + "/fuzz/corpus/text_file";
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int seeds = 0;
    while (dirent* entry = readdir(d)) {
        // A leading dot skips "." and "..", and hidden files too.
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + entry->d_name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string input = bytes.str();
        EXPECT_EQ(CheckTextFileRoundTrip(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
            << entry->d_name;
        ++seeds;
    }
    closedir(d);
    EXPECT_GT(seeds, 0) << "the corpus is empty";
}

TEST(TextFileFuzzCorpus, RandomInputsKeepTheProperty) {
    // A fixed seed makes every run produce the same 2000 inputs, so a failing round can be
    // replayed by number.
    std::mt19937 rng(928);
    const std::uint8_t common[] = {'\r', '\n', 0, '~', 0xF7, 0x80, 'a'};
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> input(rng() % 2500);
        // Two bytes in three come from the common set, which is weighted toward line ends, NUL and
        // high bytes. The rest are uniform random bytes.
        for (auto& b : input) b = rng() % 3 ? common[rng() % sizeof common] : static_cast<std::uint8_t>(rng());
        ASSERT_EQ(CheckTextFileRoundTrip(input.data(), input.size()), "") << "round " << round;
    }
}
