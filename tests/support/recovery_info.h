// A recovery copy's header fields in one call, for the recovery tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "app/recovery_copy.h"

inline RecoveryInfo Info(std::string name, int fileType, std::uint16_t codePage, std::uint64_t caret,
                         std::int64_t when) {
    RecoveryInfo info;
    info.name = std::move(name);
    info.fileType = fileType;
    info.codePage = codePage;
    info.caret = caret;
    info.lastChange = when;
    return info;
}
