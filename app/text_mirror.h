// A copy of the document's text kept in step with the control edit by edit
// (a gap buffer: typing at one place costs nothing per key however long the
// text is), so that the text can be written out without asking the control
// for it, even when the control can no longer be asked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/recovery_copy.h"  // TextPieces

class TextMirror {
public:
    std::size_t size() const { return m_buffer.size() - GapLength(); }

    void Assign(std::string text);
    // False (and nothing changed) when the position lies past the end.
    bool Insert(std::size_t position, std::string_view text);
    // False (and nothing changed) when the range reaches past the end.
    bool Erase(std::size_t position, std::size_t length);

    // The text, in order, as the two sides of the gap.
    TextPieces Pieces() const;

private:
    std::size_t GapLength() const { return m_gapEnd - m_gapStart; }
    void MoveGap(std::size_t position);
    void Reserve(std::size_t more);

    std::string m_buffer;  // text before the gap, the gap, text after it
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};
