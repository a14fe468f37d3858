#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class DataAccessManager;

// The published products held for the search as you type: every keystroke
// filters this list in memory instead of asking the database again. A product
// matches when its SKU, name or tag text holds the text (trimmed, ASCII letters
// in any case, every other character literally); hits come ordered by name.
class ProductSearchIndex {
public:
    explicit ProductSearchIndex(const RecordList<vantorel_product_Entity>& published);
    static std::shared_ptr<ProductSearchIndex> fromStore(DataAccessManager& data);

    RecordList<vantorel_product_Entity> search(const std::string& text) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<vantorel_product_Entity> product;
        std::string sku, name, tags; // folded to lower case
    };
    // The entries (by position) that hold the folded text.
    using Hits = std::shared_ptr<const std::vector<std::uint32_t>>;
    Hits hitsFor(const std::string& wanted) const;
    bool matches(const Entry& e, const std::string& wanted) const;

    std::vector<Entry> entries_;
    // The last queries' hits, newest first: a key typed on narrows the hits of
    // the text before it, a key erased finds its text's hits again. Used from
    // the main thread only.
    mutable std::vector<std::pair<std::string, Hits>> recent_;
};

// An index made on a worker thread from the published products, read on the
// main thread (the store's connection stays there) when the catalogue opens,
// so that the first keystroke finds it ready.
class ProductSearchIndexBuild {
public:
    explicit ProductSearchIndexBuild(RecordList<vantorel_product_Entity> published);
    // The index; waits for the worker when it is not done yet.
    std::shared_ptr<ProductSearchIndex> index();
    bool isDone() const;

private:
    struct State {
        mutable std::mutex lock;
        std::condition_variable finished;
        std::shared_ptr<ProductSearchIndex> index;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
