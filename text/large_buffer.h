// Fresh memory costs a page fault per 4 KB page on first touch; for the
// buffers of a whole document (tens of MB) that costs more than the work
// done in them. Large buffers ask the kernel for huge pages instead.
#pragma once

#include <cstddef>
#include <string>

// Advises huge pages for the whole 2 MB pages inside this range. Only a
// hint: nothing happens where the system does not offer them.
void AdviseHugePages(const void* data, std::size_t size);

// s.resize(size) with huge pages advised before the new memory is touched.
template <typename String>
void ResizeLarge(String& s, std::size_t size) {
    if (size > s.capacity()) {
        s.reserve(size);
        AdviseHugePages(s.data(), size * sizeof(s[0]));
    }
    s.resize(size);
}
