/*
 * Turns the print setting's text into either a printer port or the argument vector of a print
 * command, without any shell. ResolvePrintTarget picks the kind. A port goes through
 * PortDevicePath. A command goes through PrintCommandArguments, which splits it with
 * SplitCommandWords and then passes every word through SubstitutePrintFile, with one pathUsed flag
 * shared by all the words. FindProgram and CanStartProgram check the command's first word before
 * anything is written.
 */
#include "print/print_command_line.h"

#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

PrintTarget ResolvePrintTarget(const std::string& target, int defaultPort) {
    if (target.empty()) return {false, defaultPort};
    if (target[0] < '0' || target[0] > '9') return {true, 0};
    long long number = 0;
    // Digits are read up to the first other byte, so "12abc" gives 12.
    for (std::size_t i = 0; i < target.size() && target[i] >= '0' && target[i] <= '9'; ++i) {
        number = number * 10 + (target[i] - '0');
        // The check after each digit keeps number at most INT_MAX before the next step, so the
        // long long cannot overflow; "99999999999" becomes INT_MAX.
        if (number > INT_MAX) {
            number = INT_MAX;
            break;
        }
    }
    return {false, static_cast<int>(number)};
}

std::string PortDevicePath(const std::string& deviceFolder, int port) {
    if (port < 1) return std::string();
    std::string path = deviceFolder;
    // A separator is added only when it is missing: "/dev" and "/dev/" both give "/dev/lp0" for
    // port 1, and an empty folder gives "/lp0".
    if (path.empty() || path.back() != '/') path += '/';
    return path + "lp" + std::to_string(port - 1);
}

std::optional<std::vector<std::string>> SplitCommandWords(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a word has begun (it may still be empty: "")
    std::size_t i = 0;
    const std::size_t n = command.size();
    while (i < n) {
        const char c = command[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            // Only a word that has begun is stored, so runs of blanks add nothing while a quoted
            // empty word does: a '' b gives three words, the middle one empty.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            ++i;
        } else if (c == '\'') {
            const std::size_t close = command.find('\'', i + 1);
            if (close == std::string::npos) return std::nullopt;
            word.append(command, i + 1, close - i - 1);
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            inWord = true;
            ++i;
            for (;;) {
                if (i >= n) return std::nullopt;
                const char d = command[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                // Any other backslash inside double quotes stays in the word along with the byte
                // after it; a backslash as the very last byte ends in the open-quote failure.
                if (d == '\\' && i + 1 < n) {
                    const char e = command[i + 1];
                    if (e == '$' || e == '`' || e == '"' || e == '\\') {
                        word += e;
                        i += 2;
                        continue;
                    }
                    if (e == '\n') {
                        i += 2;
                        continue;
                    }
                }
                word += d;
                ++i;
            }
        } else if (c == '\\') {
            if (i + 1 >= n) return std::nullopt;
            // Outside quotes, a backslash-newline is dropped and does not begin a word.
            if (command[i + 1] != '\n') {
                word += command[i + 1];
                inWord = true;
            }
            i += 2;
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string SubstitutePrintFile(const std::string& word, const std::string& path, bool* pathUsed) {
    std::string out;
    out.reserve(word.size() + path.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        // A "%" as the last byte has no byte after it and is copied as it is.
        if (word[i] == '%' && i + 1 < word.size()) {
            if (word[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            // pathUsed carries over from word to word, so in "cp %s %s" only the first "%s"
            // becomes the path.
            if (word[i + 1] == 's' && !*pathUsed) {
                out += path;
                *pathUsed = true;
                ++i;
                continue;
            }
        }
        out += word[i];
    }
    return out;
}

std::optional<std::vector<std::string>> PrintCommandArguments(const std::string& command,
                                                              const std::string& path) {
    std::optional<std::vector<std::string>> words = SplitCommandWords(command);
    // A command made only of blanks splits into no words and is refused like one that cannot be
    // split.
    if (!words || words->empty()) return std::nullopt;
    bool pathUsed = false;
    for (std::string& word : *words) word = SubstitutePrintFile(word, path, &pathUsed);
    return words;
}

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindProgram(const std::string& name, const std::string& searchPath) {
    if (name.empty()) return std::string();
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = searchPath.find(':', start);
        // An empty entry, as between the colons of "/bin::/usr/bin", gives the bare name, which is
        // then looked up in the current folder.
        std::string folder = searchPath.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::string candidate = folder.empty() ? name : folder + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::string();
}

bool CanStartProgram(const std::string& path) {
    std::string program = path;
    // Each pass checks one file and, for a script, moves on to its interpreter; at most four
    // levels are followed.
    for (int depth = 0; depth < 4; ++depth) {
        if (!IsExecutableFile(program)) return false;
        char head[256];
        std::FILE* file = std::fopen(program.c_str(), "rb");
        if (!file) return true;  // executable but not readable: the system decides
        const std::size_t n = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
        if (n < 2 || head[0] != '#' || head[1] != '!') return true;
        std::size_t i = 2;
        while (i < n && (head[i] == ' ' || head[i] == '\t')) ++i;
        std::size_t end = i;
        while (end < n && head[end] != ' ' && head[end] != '\t' && head[end] != '\n' && head[end] != '\0') ++end;
        if (end == i) return false;  // "#!" and no interpreter
        program.assign(head + i, end - i);
    }
    return false;  // too deep: the system refuses it as well
}
