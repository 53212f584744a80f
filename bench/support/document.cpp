/*
 * Builds a synthetic document of exactly the requested size from random report-like lines. A
 * fixed-seed xorshift makes the output the same for the same size and shape. Optionally it places
 * a target text at a steady byte interval, converts lines to DOS Greek and frames them with box
 * drawing.
 */
#include "bench/support/document.h"

#include <cstdint>
#include <vector>

#include "text/codepage.h"
#include "text/cp1253_utf8.h"

namespace {

class Random {
public:
    std::uint32_t Below(std::uint32_t n) {  // xorshift32
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state % n;
    }

private:
    // A fixed nonzero seed: xorshift never leaves zero, and a fixed seed repeats the same sequence
    // on every run.
    std::uint32_t m_state = 2463534242u;
};

// In Windows Greek; DOS Greek documents are converted line by line.
std::vector<std::string> Words(const std::string& target) {
    static const char* const kUtf8[] = {
        "ΤΙΜΟΛΟΓΙΟ", "ΠΕΛΑΤΗΣ", "ΑΞΙΑ",      "ΦΠΑ",    "ΣΥΝΟΛΟ", "Ημερομηνία", "κωδικός",
        "ΠΟΣΟ",      "αποθήκη", "ΤΙΜΗ",      "είδος",  "ΑΡ.",    "@NAME@",     "@DATE@",
        "TOTAL",     "1234,56", "12.345,67", "00017",  "%-10s",  "@@",
    };
    std::vector<std::string> words;
    for (const char* w : kUtf8) {
        std::string word = Utf8ToCp1253(w);
        // Words containing the target are dropped, so random words add no occurrences of it.
        if (target.empty() || word.find(target) == std::string::npos) words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

std::string MakeDocument(std::size_t size, const DocumentShape& shape) {
    const std::vector<std::string> words = Words(shape.target);
    const std::string lineEnd = shape.crlf ? "\r\n" : "\n";
    // Box bytes are DOS code page bytes, so frames apply only to DOS Greek.
    const bool frames = shape.frames && shape.dosGreek;
    Random random;
    std::string doc;
    doc.reserve(size + 256);
    std::size_t nextTarget = 0;
    std::string line;
    while (doc.size() < size) {
        line.clear();
        const std::size_t length = 60 + random.Below(31);
        // Kinds 0 and 1, two chances in eight, make rule lines; without frames every line is
        // words.
        const std::uint32_t kind = frames ? random.Below(8) : 2;
        if (kind < 2) {  // ┌────┐ or ╠════╣
            line += kind == 0 ? '\xDA' : '\xCC';
            line.append(length - 2, kind == 0 ? '\xC4' : '\xCD');
            line += kind == 0 ? '\xBF' : '\xB9';
        } else {
            while (line.size() < length) {
                // The target goes into the first word slot at or after the next mark. With
                // targetEvery 105, that is the first slot at or after byte 0, then 105, then 210.
                if (shape.targetEvery > 0 && doc.size() + line.size() >= nextTarget) {
                    line += shape.target;
                    nextTarget += shape.targetEvery;
                } else {
                    line += words[random.Below(static_cast<std::uint32_t>(words.size()))];
                }
                line += ' ';
            }
            line.pop_back();
            if (shape.dosGreek) ConvertToDosGreek(&line[0], line.size());
            if (frames) line = "\xB3 " + line + " \xB3";  // │ words │
        }
        doc += line;
        doc += lineEnd;
    }
    doc.resize(size);
    // The tail is overwritten so the document ends with a line end. Below that size, a CRLF
    // document of size 1 becomes just "\n", and size 0 stays empty.
    if (size >= lineEnd.size()) doc.replace(size - lineEnd.size(), lineEnd.size(), lineEnd);
    else doc.assign(lineEnd, lineEnd.size() - size, size);
    return doc;
}
