// Replays the seed corpus of each fuzz target through the target's check,
// and the same checks over random inputs.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/print_command_check.h"
#include "fuzz/search_check.h"
#include "fuzz/text_file_check.h"

namespace {

using FuzzCheck = std::string (*)(const std::uint8_t*, std::size_t);

// Every file of fuzz/corpus/<target> through check; each failure names
// its seed.
void ReplaySeeds(const std::string& target, FuzzCheck check) {
    const std::string dir = std::string(ORVIK_SOURCE_DIR) + "/fuzz/corpus/" + target;
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int seeds = 0;
    while (dirent* entry = readdir(d)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + entry->d_name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string input = bytes.str();
        EXPECT_EQ(check(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
            << target << "/" << entry->d_name;
        ++seeds;
    }
    closedir(d);
    EXPECT_GT(seeds, 0) << "the corpus " << target << " is empty";
}

// Random inputs of up to maxSize bytes, mostly drawn from the bytes the
// code under test treats specially.
void CheckRandomInputs(FuzzCheck check, unsigned seed, std::size_t maxSize, const std::vector<std::uint8_t>& common) {
    std::mt19937 rng(seed);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> input(rng() % maxSize);
        for (auto& b : input) b = rng() % 3 ? common[rng() % common.size()] : static_cast<std::uint8_t>(rng());
        ASSERT_EQ(check(input.data(), input.size()), "") << "round " << round;
    }
}

}  // namespace

TEST(TextFileFuzzCorpus, EverySeedKeepsTheProperty) {
    ReplaySeeds("text_file", CheckTextFileRoundTrip);
}

TEST(TextFileFuzzCorpus, RandomInputsKeepTheProperty) {
    CheckRandomInputs(CheckTextFileRoundTrip, 928, 2500, {'\r', '\n', 0, '~', 0xF7, 0x80, 'a'});
}

TEST(PrintCommandFuzzCorpus, EverySeedKeepsTheProperty) {
    ReplaySeeds("print_command", CheckPrintCommand);
}

TEST(PrintCommandFuzzCorpus, RandomInputsKeepTheProperty) {
    CheckRandomInputs(CheckPrintCommand, 737, 60, {' ', '\t', '\n', '\'', '"', '\\', '%', 's', '$', 'a'});
}

TEST(SearchFuzzCorpus, EverySeedKeepsTheProperty) {
    ReplaySeeds("search", CheckSearchReplace);
}

TEST(SearchFuzzCorpus, RandomInputsKeepTheProperty) {
    // Short patterns over a small alphabet, so that hits overlap and repeat.
    CheckRandomInputs(CheckSearchReplace, 1253, 200, {1, 2, 3, 'a', 'b', 0xE1});
}
