// The page, line and column of the caret as the status bar shows them.
#pragma once

#include <string>

struct PositionTexts {
    std::string page;    // "Σελ.: p / pages"
    std::string line;    // "Γρ.: line / lines"
    std::string column;  // "Στ.:" and the column right-aligned in three places
};

// lineCount >= 1; x and y count from 0; linesPerPage >= 1. UTF-8 texts.
PositionTexts FormatPositionTexts(long lineCount, long x, long y, long linesPerPage);
