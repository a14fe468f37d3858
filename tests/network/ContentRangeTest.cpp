// The Content-Range header of a resumed download, read before any byte of the
// reply is appended to a partial file.
#include "Platform/Foundation/HttpClient.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentRangeTest, ReadsRangesAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* header;
        bool readable;
        std::int64_t first, last, total;
    } cases[] = {
        {"bytes 50000-199999/200000", true, 50000, 199999, 200000},
        {"  BYTES 0-0/1 ", true, 0, 0, 1},
        {"bytes 5-9/*", true, 5, 9, -1},
        {"bytes 9223372036854775806-9223372036854775806/9223372036854775807", true, 9223372036854775806,
         9223372036854775806, 9223372036854775807},
        // Twenty and twenty-one digits overflow a 64-bit count: refused, never wrapped.
        {"bytes 18446744073709551616-18446744073709551617/18446744073709551618", false, 0, 0, 0},
        {"bytes 100000000000000001000-100000000000000001001/100000000000000001002", false, 0, 0, 0},
        {"bytes 9223372036854775808-1/2", false, 0, 0, 0},
        {"bytes 10-5/20", false, 0, 0, 0},  // ends before it starts
        {"bytes 0-20/20", false, 0, 0, 0},  // runs past the whole
        {"bytes */200", false, 0, 0, 0},    // no range at all
        {"bytes 5-/20", false, 0, 0, 0},
        {"items 0-1/2", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        auto range = fnd::parseContentRange(c.header);
        ASSERT_EQ(range.has_value(), c.readable);
        if (!range) continue;
        EXPECT_EQ(range->first, c.first);
        EXPECT_EQ(range->last, c.last);
        EXPECT_EQ(range->total, c.total);
    }
}

} // namespace
