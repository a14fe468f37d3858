#pragma once

#include "Database/QuoteOrderEntity.h"

#include <map>
#include <optional>
#include <string>

class DataAccessManager;

// The stored thumbnail name of each product an order's lines show, read from the
// store once when the editor shows the order and handed to its rows and to the
// quote document: those draw what they are handed and read no store.
class QuoteLineThumbnails {
public:
    // Reads the thumbnails of the order's products not read before.
    void readMissing(const QuoteOrderEntity& order, DataAccessManager& data);
    // The thumbnail name of the line's product; none when it has no picture or was never read.
    std::optional<std::string> of(const QuoteOrderItemEntity& line) const;

private:
    std::map<int, std::optional<std::string>> byProduct_;
};
