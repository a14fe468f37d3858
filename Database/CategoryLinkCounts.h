#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SharedDatabase;

// The number of links to published products in each category (each link counts;
// category 0 holds the uncategorised ones), kept in memory for the connection.
// Read from the tables once; after that the product and link batches of this
// program move it along as they commit, so the catalogue panel never reads the
// link table again for its own changes. Anything else that touches those
// tables — another connection, a rollback, a write outside these batches —
// makes the next answer read the tables again. Main thread only.
class CategoryLinkCounts {
public:
    std::map<int, int> counts(SharedDatabase& db);

    // The product and link rows one batch writes, told as it writes them; they
    // reach the counts only when the batch was stored and the counts were
    // current before it.
    class Batch {
    public:
        Batch(CategoryLinkCounts& counts, SharedDatabase& db);
        void productStored(std::int64_t productId, bool published);
        void linksCleared(std::int64_t productId);
        void linkStored(std::int64_t productId, std::int64_t categoryId);
        // After the batch's commit (stored) or its failure.
        void finish(bool stored);

    private:
        enum class Kind { Product, Clear, Link };
        struct Step {
            Kind kind;
            std::int64_t productId;
            std::int64_t value; // published (0/1) or the category
        };
        CategoryLinkCounts& counts_;
        SharedDatabase& db_;
        bool wasCurrent_;
        std::vector<Step> steps_;
    };

    // How often the tables were read in full (the rest were kept counts).
    int fullReads() const { return fullReads_; }

private:
    struct Stamp {
        std::uint64_t opening = 0, rollbacks = 0, productWrites = 0, linkWrites = 0;
        std::int64_t version = -1;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(SharedDatabase& db);
    bool current(SharedDatabase& db);
    bool read(SharedDatabase& db);
    void add(std::int64_t categoryId, int by);

    std::optional<Stamp> stamp_; // none: read the tables at the next answer
    std::unordered_set<std::int64_t> published_;
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> linksByProduct_;
    std::unordered_map<std::int64_t, int> byCategory_; // of published products only
    int fullReads_ = 0;
};
