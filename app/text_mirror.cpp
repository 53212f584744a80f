/*
 * Holds the text in one string with a gap of unused bytes, keeping m_gapStart <= m_gapEnd <=
 * buffer size. Insert and Erase move the gap to the position, then fill it or widen it. Reserve
 * grows the gap when it is too small.
 */
#include "app/text_mirror.h"

#include <cstring>

#include "text/large_buffer.h"

void TextMirror::Assign(std::string text) {
    m_buffer = std::move(text);
    m_gapStart = m_gapEnd = m_buffer.size();
}

void TextMirror::MoveGap(std::size_t position) {
    char* b = &m_buffer[0];
    // Only the bytes between position and the gap move. For "abc___def" with the gap from 3 to 6,
    // MoveGap(1) moves "bc" to 4 and 5, leaving the gap from 1 to 4.
    if (position < m_gapStart) {
        const std::size_t n = m_gapStart - position;
        std::memmove(b + m_gapEnd - n, b + position, n);
        m_gapStart -= n;
        m_gapEnd -= n;
    } else if (position > m_gapStart) {
        const std::size_t n = position - m_gapStart;
        std::memmove(b + m_gapStart, b + m_gapEnd, n);
        m_gapStart += n;
        m_gapEnd += n;
    }
}

// Grows the gap to hold at least `more` bytes; the gap grows with the text,
// so a run of insertions costs amortised constant time each.
void TextMirror::Reserve(std::size_t more) {
    if (GapLength() >= more) return;
    const std::size_t after = m_buffer.size() - m_gapEnd;
    // The old gap's bytes are not copied. With 80000 bytes of text and more = 1, the new gap is 1
    // + 4096 + 10000 = 14097.
    const std::size_t gap = more + 4096 + size() / 8;
    std::string grown;
    ResizeLarge(grown, m_gapStart + gap + after);
    std::memcpy(&grown[0], m_buffer.data(), m_gapStart);
    std::memcpy(&grown[m_gapStart + gap], m_buffer.data() + m_gapEnd, after);
    m_buffer.swap(grown);
    m_gapEnd = m_gapStart + gap;
}

bool TextMirror::Insert(std::size_t position, std::string_view text) {
    if (position > size()) return false;
    if (text.empty()) return true;
    Reserve(text.size());
    MoveGap(position);
    std::memcpy(&m_buffer[m_gapStart], text.data(), text.size());
    m_gapStart += text.size();
    return true;
}

bool TextMirror::Erase(std::size_t position, std::size_t length) {
    if (position > size() || length > size() - position) return false;
    if (length == 0) return true;
    MoveGap(position);
    m_gapEnd += length;
    return true;
}

TextPieces TextMirror::Pieces() const {
    return TextPieces{std::string_view(m_buffer.data(), m_gapStart),
                      std::string_view(m_buffer.data() + m_gapEnd, m_buffer.size() - m_gapEnd)};
}
