// The printer byte stream: which part of the document is printed and how its
// bytes reach the printer. Plain byte strings, no GUI.
#pragma once

#include <cstddef>
#include <string>

// The part of the document that is printed: the selection between the two
// control positions (in either order) when they differ, otherwise the whole
// text. Positions beyond the text are taken as its end.
std::string PrintedText(const std::string& text, long from, long to);

// The printer form of a text: every line (the pieces between LFs, the last
// one only when it is not empty) ended by CR LF; every byte of it, line ends
// included, through ConvertToDosGreek when toDosGreek; one form feed after
// the text when feedLastPage. Lines of any length are printed whole, and a
// NUL byte of the text is printed like any other byte.
std::string PrintStream(const std::string& text, bool toDosGreek, bool feedLastPage);
