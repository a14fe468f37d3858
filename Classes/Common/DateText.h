#pragma once

#include "Platform/Foundation/Clock.h"

#include <optional>
#include <string>

// Dates as texts in the device's local time zone, by a small pattern language:
// yyyy, yy, MM, dd, HH, mm and ss are fields; every other character stands as it is.
class DateText {
public:
    static std::string stringFromTime(fnd::TimeInterval time, const std::string& pattern);
    // Absent when the text does not match the pattern exactly or names no real date.
    static std::optional<fnd::TimeInterval> timeFromString(const std::string& text, const std::string& pattern);
};
