// The help book and About page the editor ships (data/el) are well formed:
// every contents and index entry, link and picture leads somewhere real.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every path the tests check is built under this folder of the source tree, so the checked-in book
// files are read and not an installed copy.
const fs::path kBookDir = fs::path(ORVIK_SOURCE_DIR) / "data" / "el";

// Reads the whole file as raw bytes, and binary mode keeps CR LF as it is. A file that cannot be
// opened gives an empty string rather than an error, so a missing file only shows up through the
// checks that follow.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lower-cases byte by byte through unsigned char, so bytes above 0x7F never reach tolower as
// negative values; in the default C locale only ASCII letters change and UTF-8 sequences stay as
// they are.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Walks the text one encoded character at a time: the lead byte tells how many continuation bytes
// follow (0 to 3), and each of them must have the form 10xxxxxx.
bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        // For example 0xCE gives 1 and 0xE2 gives 2, while a stray continuation byte such as 0x80,
        // or a lead of 0xF8 or above, gives -1.
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // 0xC0 and 0xC1 could only start an overlong two-byte form of an ASCII character, so they
        // are refused as leads.
        if (follow < 0 || (follow == 1 && c < 0xC2)) return false;
        // The last continuation byte sits at i + follow, which must be below the size. A two-byte
        // lead as the very last byte (follow 1 at size-1) fails here instead of being read past
        // the end.
        if (follow > 0 && i + follow >= text.size()) return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

// wx's HTML reader honours only the http-equiv form of the charset.
bool DeclaresUtf8(const std::string& html) {
    // Matches the exact lower-cased attribute text, with one space after the semicolon and double
    // quotes; other spacing or quoting fails.
    return Lower(html).find("content=\"text/html; charset=utf-8\"") != std::string::npos;
}

// Collects the chosen capture group of every non-overlapping match, in order. The group defaults
// to 1, so each pattern below puts the wanted value in its first group.
std::vector<std::string> AllMatches(const std::string& text, const std::regex& pattern, int group = 1) {
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back((*it)[group].str());
    return found;
}

std::set<std::string> Anchors(const std::string& html) {
    // Only a double-quoted name attribute directly after '<a' counts; an id attribute or a
    // single-quoted name is not seen as an anchor. The returned set makes repeated names count
    // once.
    static const std::regex anchor(R"re(<a\s+name\s*=\s*"([^"]*)")re", std::regex::icase);
    const auto names = AllMatches(html, anchor);
    return {names.begin(), names.end()};
}

// "" when the target (page, optional #anchor) exists, else what is wrong.
std::string CheckTarget(const std::string& target, const fs::path& fromPage) {
    // 'a.htm#intro' splits at the first '#' into 'a.htm' and 'intro', while '#intro' has an empty
    // file part and is looked up in fromPage. With no '#', substr keeps the whole target and only
    // the file is checked.
    const size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    // A file part is resolved against kBookDir, not against the folder of fromPage.
    const fs::path page = file.empty() ? fromPage : kBookDir / file;
    if (!fs::is_regular_file(page)) return "missing file " + page.string();
    if (hash != std::string::npos && !Anchors(ReadFile(page)).count(target.substr(hash + 1)))
        return "missing anchor in " + page.string();
    return {};
}

// One contents or index item: the name the viewer shows and the page it opens. Either field is
// empty when its param is missing.
struct SitemapEntry {
    std::string name;
    std::string local;
};

std::vector<SitemapEntry> SitemapEntries(const std::string& html) {
    // The lazy [\s\S]*? stops each match at its own </object> instead of swallowing the entries
    // after it; the type must be written with double quotes exactly as here.
    static const std::regex object(R"re(<object\s+type="text/sitemap">([\s\S]*?)</object>)re", std::regex::icase);
    static const std::regex name(R"re(<param\s+name="Name"\s+value="([^"]*)")re", std::regex::icase);
    static const std::regex local(R"re(<param\s+name="Local"\s+value="([^"]*)")re", std::regex::icase);
    std::vector<SitemapEntry> entries;
    for (const std::string& body : AllMatches(html, object)) {
        const auto names = AllMatches(body, name);
        const auto locals = AllMatches(body, local);
        // Only the first Name and the first Local param of an object are kept. A missing one
        // becomes empty, so the tests report the entry instead of losing it.
        entries.push_back({names.empty() ? "" : names[0], locals.empty() ? "" : locals[0]});
    }
    return entries;
}

// The [OPTIONS] entries (keys in lower case) and the [FILES] list of the project.
struct Project {
    // Values are everything after the first '=', spaces included.
    std::map<std::string, std::string> options;
    // Each non-empty [FILES] line, in file order, taken as a path relative to the book folder.
    std::vector<std::string> files;
};

// Parses the project line by line, with the last '[...]' line as the current section. Lines before
// any header and lines in other sections are ignored.
Project ReadProject() {
    Project project;
    std::istringstream in(ReadFile(kBookDir / "orvik.hhp"));
    std::string line, section;
    while (std::getline(in, line)) {
        // Dropping a trailing CR makes a project saved with CR LF give the same keys, values and
        // file names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Any line starting with '[' becomes the section and is compared exactly, so a '[options]'
        // header would cause its lines to be ignored.
        if (line.front() == '[') {
            section = line;
        } else if (section == "[OPTIONS]") {
            const size_t eq = line.find('=');
            // Only the key is lower-cased: 'Contents file=toc.hhc' gives options['contents file']
            // = 'toc.hhc'. A line with no '=' is kept whole as a key with an empty value, and a
            // repeated key keeps its last value.
            project.options[Lower(line.substr(0, eq))] = eq == std::string::npos ? "" : line.substr(eq + 1);
        } else if (section == "[FILES]") {
            project.files.push_back(line);
        }
    }
    return project;
}

// Lists the .htm files directly in the book folder plus the About template about.htm.in, without
// entering subfolders. The extension test is case-sensitive, and the sort gives a fixed order of
// reports.
std::vector<fs::path> Pages() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(kBookDir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".htm" || entry.path().filename() == "about.htm.in") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

}  // namespace

TEST(HelpBook, ProjectNamesItsFilesAndHasNoCharset) {
    const Project project = ReadProject();
    // A Charset= line makes wx take the Greek names for another encoding;
    // and wx reads the project itself as Latin-1, so it must stay ASCII.
    EXPECT_EQ(project.options.count("charset"), 0u);
    const std::string text = ReadFile(kBookDir / "orvik.hhp");
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }));
    for (const char* key : {"contents file", "index file", "default topic"}) {
        // ASSERT because options.at(key) on the next line throws when the key is absent; map keys
        // are unique, so a count of 1 means present.
        ASSERT_EQ(project.options.count(key), 1u) << key;
        EXPECT_TRUE(fs::is_regular_file(kBookDir / project.options.at(key))) << key;
    }
    EXPECT_FALSE(project.files.empty());
    for (const std::string& file : project.files) EXPECT_TRUE(fs::is_regular_file(kBookDir / file)) << file;
}

TEST(HelpBook, ContentsAndIndexEntriesLeadToExistingPagesAndAnchors) {
    const Project project = ReadProject();
    for (const char* key : {"contents file", "index file"}) {
        SCOPED_TRACE(key);
        const fs::path path = kBookDir / project.options.at(key);
        const std::string html = ReadFile(path);
        EXPECT_TRUE(IsUtf8(html));
        EXPECT_TRUE(DeclaresUtf8(html));
        const auto entries = SitemapEntries(html);
        // More than five entries guards against a file the regex cannot parse, which would
        // otherwise pass with nothing checked.
        EXPECT_GT(entries.size(), 5u);
        for (const SitemapEntry& entry : entries) {
            EXPECT_FALSE(entry.name.empty()) << entry.local;
            // ASSERT, because CheckTarget on an empty target falls back to the contents file
            // itself and would pass.
            ASSERT_FALSE(entry.local.empty()) << entry.name;
            // The sitemap file is passed as fromPage, so a target that is only '#anchor' is looked
            // up in the sitemap itself.
            EXPECT_EQ(CheckTarget(entry.local, path), "") << entry.name << " -> " << entry.local;
        }
    }
}

// The manual command asks for "Main Page"; the viewer finds it under this
// Greek name of the contents (the contents show no English).
TEST(HelpBook, MainPageIsATopicOfTheContents) {
    const auto entries = SitemapEntries(ReadFile(kBookDir / ReadProject().options.at("contents file")));
    const auto main = std::find_if(entries.begin(), entries.end(),
                                   [](const SitemapEntry& e) { return e.name == "Αρχική σελίδα"; });
    // The message shows the first entry's name, so a renamed main topic is easy to see; the empty
    // check keeps entries[0] in range.
    ASSERT_NE(main, entries.end()) << "first entry: \"" << (entries.empty() ? "" : entries[0].name) << "\"";
    // Compared as text, so 'index.htm' and './index.htm' would differ.
    EXPECT_EQ(main->local, ReadProject().options.at("default topic"));
}

TEST(HelpBook, EveryPageIsInTheContents) {
    // The viewer's search walks the contents: a page outside it is never found.
    const auto entries = SitemapEntries(ReadFile(kBookDir / ReadProject().options.at("contents file")));
    std::set<std::string> listed;
    // The anchor is cut off, so 'a.htm#x' counts as listing a.htm; an entry without '#' is kept
    // whole.
    for (const SitemapEntry& entry : entries) listed.insert(entry.local.substr(0, entry.local.find('#')));
    for (const fs::path& page : Pages()) {
        const std::string name = page.filename().string();
        // The About template is exempt here, though the link test below still checks it.
        if (name == "about.htm.in") continue;
        EXPECT_TRUE(listed.count(name)) << name;
    }
}

TEST(HelpBook, EveryPageIsUtf8AndItsLinksAndPicturesResolve) {
    // Group 1 is the attribute name and group 2 its double-quoted value; single-quoted or unquoted
    // values are not seen.
    static const std::regex reference(R"re(\b(href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    const auto pages = Pages();
    // ASSERT so an empty or wrong folder stops the test instead of passing with nothing checked.
    ASSERT_GT(pages.size(), 5u);
    size_t pictures = 0;
    for (const fs::path& page : pages) {
        SCOPED_TRACE(page.filename().string());
        const std::string html = ReadFile(page);
        EXPECT_TRUE(IsUtf8(html));
        EXPECT_TRUE(DeclaresUtf8(html));
        for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
            const std::string kind = Lower((*it)[1].str());
            const std::string target = (*it)[2].str();
            // rfind(prefix, 0) only looks at position 0, so this is a starts-with test. Web and
            // mail links are skipped, and any other target must be a book file.
            if (target.rfind("http:", 0) == 0 || target.rfind("https:", 0) == 0 || target.rfind("mailto:", 0) == 0)
                continue;
            EXPECT_EQ(CheckTarget(target, page), "") << kind << "=" << target;
            // Every src counts as a picture, and besides existing it must start with the
            // eight-byte PNG signature.
            if (kind == "src") {
                ++pictures;
                // substr(0, 8) of a shorter file gives all of it, which cannot equal eight bytes,
                // so a cut-off picture fails too.
                const std::string bytes = ReadFile(kBookDir / target).substr(0, 8);
                EXPECT_EQ(bytes, std::string("\x89PNG\r\n\x1a\n", 8)) << target;
            }
        }
    }
    // At least one picture must be checked across all pages, so the PNG check cannot pass by
    // finding none.
    EXPECT_GT(pictures, 0u);
}
