// Converting one file in place, as cpshift does it.
#pragma once

enum class Direction { ToWindowsGreek, ToDosGreek };

enum class ConvertResult {
    Done,       // converted, or left untouched because it is empty
    CannotOpen, // it could not be opened or read to its end
    CannotWrite // its new content could not be written, or it changed while it
                // was converted; it is as before
};

// Streams the file through the conversion into the safe writer; memory does
// not grow with the size of the file. An empty file is not touched at all.
ConvertResult ConvertFile(const char* name, Direction direction);
