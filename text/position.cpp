/*
 * Builds the status-bar page, line and column texts, counting from one. For example, 100 lines at
 * 50 per page with y = 50 gives page 2 of 2.
 */
#include "text/position.h"

#include <cstdio>

PositionTexts FormatPositionTexts(long lineCount, long x, long y, long linesPerPage) {
    char buf[96];
    PositionTexts t;
    std::snprintf(buf, sizeof buf, "Σελ.: %ld / %ld", y / linesPerPage + 1, (lineCount - 1) / linesPerPage + 1);
    t.page = buf;
    std::snprintf(buf, sizeof buf, "Γρ.: %ld / %ld", y + 1, lineCount);
    t.line = buf;
    std::snprintf(buf, sizeof buf, "Στ.:%3ld", x + 1);
    t.column = buf;
    return t;
}
