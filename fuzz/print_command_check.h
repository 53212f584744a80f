// The property the print-command fuzz target checks, shared with the unit
// test that replays the seed corpus: splitting never fails on unquoted,
// unescaped text and then splits at blanks only; the words of any command
// that splits, each quoted again, split back into the same words; and the
// file path goes into at most one argument, as one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "print/print_command_line.h"

// The word as a shell would read it back: in single quotes, each quote
// written as '\''.
inline std::string QuoteCommandWord(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The whole input is the command. Returns an empty text when the property
// holds, otherwise what went wrong.
inline std::string CheckPrintCommand(const std::uint8_t* data, std::size_t size) {
    const std::string command(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<std::string>> words = SplitCommandWords(command);

    if (command.find_first_of("'\"\\") == std::string::npos) {
        if (!words) return "a command without quotes or backslashes does not split";
        std::vector<std::string> blanks;
        std::size_t at = command.find_first_not_of(" \t\n");
        while (at != std::string::npos) {
            const std::size_t end = command.find_first_of(" \t\n", at);
            blanks.push_back(command.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = command.find_first_not_of(" \t\n", end == std::string::npos ? command.size() : end);
        }
        if (*words != blanks) return "a command without quotes or backslashes splits other than at blanks";
    }
    if (!words) {
        if (PrintCommandArguments(command, "/tmp/x")) return "arguments of a command that does not split";
        return {};
    }

    std::string requoted;
    for (const std::string& word : *words) requoted += (requoted.empty() ? "" : " ") + QuoteCommandWord(word);
    if (SplitCommandWords(requoted) != words) return "the words quoted again split differently";

    // Two paths that no word can produce: the arguments differ in at most
    // one place, where the path stands whole.
    const std::string first = "/tmp/print file 1%s%%", second = "/var/tmp/other\tpath 2";
    const auto withFirst = PrintCommandArguments(command, first);
    const auto withSecond = PrintCommandArguments(command, second);
    if (words->empty()) {
        if (withFirst || withSecond) return "arguments of a command without words";
        return {};
    }
    if (!withFirst || !withSecond) return "no arguments for a command that splits into words";
    if (withFirst->size() != words->size() || withSecond->size() != words->size())
        return "the arguments are not one for each word";
    int differing = 0;
    for (std::size_t i = 0; i < words->size(); ++i) {
        const std::string& word = (*words)[i];
        if (word.find('%') == std::string::npos && ((*withFirst)[i] != word || (*withSecond)[i] != word))
            return "a word without % changed";
        if ((*withFirst)[i] == (*withSecond)[i]) continue;
        ++differing;
        if ((*withFirst)[i].find(first) == std::string::npos || (*withSecond)[i].find(second) == std::string::npos)
            return "an argument that differs does not hold the path";
    }
    if (differing > 1) return "the path went into more than one argument";
    return {};
}
