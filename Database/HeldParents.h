#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

class SharedDatabase;

// The parents (products, customers) that held rows of their dependent tables
// when a reply began to be stored. A reply stored in several parts clears a
// parent's old dependent rows the first time it meets the parent: never rows the
// same reply stored before, and with no statement at all for a parent that held
// none (every parent of a first sync).
class HeldParents {
public:
    // The ids the query gives (a model's own SQL); nothing when it fails.
    static std::optional<HeldParents> read(SharedDatabase& db, const std::string& sql);

    // True, once, for a parent that held rows.
    bool take(std::int64_t id) { return ids_.erase(id) != 0; }

private:
    std::unordered_set<std::int64_t> ids_;
};
