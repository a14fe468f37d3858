/*
 * Answers how many links to published products a category has from maps kept in memory, reading
 * the tables only when those maps may be out of date. counts() uses the maps only while a fresh
 * stamp of the connection's counters equals the one kept with them. A Batch notes the rows a save
 * writes, replays them over the maps once the save is stored, and stamps them anew.
 */
#include "CategoryLinkCounts.h"

#include "SharedDatabase.h"

#include <limits>

namespace {

constexpr const char* kProducts = "vantorel_product";
constexpr const char* kLinks = "vantorel_product_category_xref";
// A link stored without a category.
constexpr std::int64_t kNoCategory = std::numeric_limits<std::int64_t>::min();

} // namespace

// Every write of this connection to the two tables moves its row counts, a
// rollback its rollback count, every commit of another connection the data
// version: while none moved, what was counted holds.
std::optional<CategoryLinkCounts::Stamp> CategoryLinkCounts::stampOf(SharedDatabase& db) {
    if (!db.isOpen()) return std::nullopt;
    Stamp stamp;
    auto rows = db.executeQuery("pragma data_version");
    if (!rows.next()) return std::nullopt;
    stamp.version = rows.longForColumnIndex(0);
    stamp.opening = db.openingSerial();
    stamp.rollbacks = db.rollbackCount();
    stamp.productWrites = db.rowWritesTo(kProducts);
    stamp.linkWrites = db.rowWritesTo(kLinks);
    return stamp;
}

bool CategoryLinkCounts::current(SharedDatabase& db) { return stamp_ && stamp_ == stampOf(db); }

// Drops a category at zero, so counts() lists only categories with links: with category 5 at 1,
// add(5, -1) removes the entry.
void CategoryLinkCounts::add(std::int64_t categoryId, int by) {
    auto found = byCategory_.find(categoryId);
    if (found == byCategory_.end()) found = byCategory_.emplace(categoryId, 0).first;
    found->second += by;
    if (found->second == 0) byCategory_.erase(found);
}

bool CategoryLinkCounts::read(SharedDatabase& db) {
    // Dropped before the maps are emptied: if stamping fails below, the next counts() must read
    // again and not take empty maps for an answer.
    stamp_.reset();
    published_.clear();
    linksByProduct_.clear();
    byCategory_.clear();
    // Stamped first: the counting itself writes nothing.
    auto stamp = stampOf(db);
    if (!stamp) return false;
    ++fullReads_;
    auto ids = db.executeQuery("select product_id from vantorel_product where product_publish = 1");
    while (ids.next()) published_.insert(ids.longForColumnIndex(0));
    auto links = db.executeQuery("select category_id is null, category_id, product_id "
                                 "from vantorel_product_category_xref where product_id is not null");
    while (links.next()) {
        const std::int64_t product = links.longForColumnIndex(2);
        const std::int64_t category = links.longForColumnIndex(0) ? kNoCategory : links.longForColumnIndex(1);
        // Kept for unpublished products too, so that publishing one later can add its links
        // without a table read.
        linksByProduct_[product].push_back(category);
        if (published_.count(product)) add(category, 1);
    }
    stamp_ = stamp;
    return true;
}

std::map<int, int> CategoryLinkCounts::counts(SharedDatabase& db) {
    std::map<int, int> counts;
    if (!current(db) && !read(db)) return counts;
    int withoutCategory = 0;
    for (const auto& [category, count] : byCategory_) {
        if (category == kNoCategory) withoutCategory = count;
        else counts[static_cast<int>(category)] = count;
    }
    // Links without a category read as category 0 unless real ones of 0 are there.
    if (withoutCategory > 0) counts.emplace(0, withoutCategory);
    return counts;
}

// Has to be built before the batch's first write: that write moves the stamp, and the counts would
// then look out of date.
CategoryLinkCounts::Batch::Batch(CategoryLinkCounts& counts, SharedDatabase& db)
    : counts_(counts), db_(db), wasCurrent_(counts.current(db)) {}

void CategoryLinkCounts::Batch::productStored(std::int64_t productId, bool published) {
    if (wasCurrent_) steps_.push_back({Kind::Product, productId, published ? 1 : 0});
}

void CategoryLinkCounts::Batch::linksCleared(std::int64_t productId) {
    if (wasCurrent_) steps_.push_back({Kind::Clear, productId, 0});
}

void CategoryLinkCounts::Batch::linkStored(std::int64_t productId, std::int64_t categoryId) {
    if (wasCurrent_) steps_.push_back({Kind::Link, productId, categoryId});
}

void CategoryLinkCounts::Batch::finish(bool stored) {
    auto& c = counts_;
    // A batch inside a caller's transaction counts as well: should the caller take
    // it back, its rollback moves the stamp.
    if (!stored || !wasCurrent_) {
        c.stamp_.reset();
        return;
    }
    for (const auto& step : steps_) {
        // Looked up anew for each step, because an earlier step of the same batch may have
        // published or hidden the product.
        const bool shown = c.published_.count(step.productId) > 0;
        switch (step.kind) {
        case Kind::Product: {
            // A product saved with its flag unchanged must not count its links twice. Hiding one
            // with links 3, 3 and 5 takes 2 from category 3 and 1 from category 5.
            if (shown == (step.value == 1)) break;
            if (step.value == 1) c.published_.insert(step.productId);
            else c.published_.erase(step.productId);
            auto links = c.linksByProduct_.find(step.productId);
            if (links == c.linksByProduct_.end()) break;
            for (auto category : links->second) c.add(category, step.value == 1 ? 1 : -1);
            break;
        }
        case Kind::Clear: {
            auto links = c.linksByProduct_.find(step.productId);
            if (links == c.linksByProduct_.end()) break;
            if (shown) {
                for (auto category : links->second) c.add(category, -1);
            }
            c.linksByProduct_.erase(links);
            break;
        }
        case Kind::Link:
            c.linksByProduct_[step.productId].push_back(step.value);
            if (shown) c.add(step.value, 1);
            break;
        }
    }
    // Taken after the batch's own writes, so that they don't make the next counts() read the
    // tables.
    c.stamp_ = stampOf(db_);
}
