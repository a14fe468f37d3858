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

// The products a search found, in their order: the index's own list read
// through the places of the hits, so that the first keys of a query, which
// find tens of thousands, copy no product.
class ProductSearchHits {
public:
    ProductSearchHits() = default;

    std::size_t size() const { return places_ ? places_->size() : 0; }
    bool empty() const { return size() == 0; }
    const std::shared_ptr<vantorel_product_Entity>& operator[](std::size_t at) const {
        return (*products_)[(*places_)[at]];
    }
    // The hits as a list of their own, for a screen that pages through them.
    RecordList<vantorel_product_Entity> list() const;

private:
    friend class ProductSearchIndex;
    using Places = std::shared_ptr<const std::vector<std::uint32_t>>;
    ProductSearchHits(std::shared_ptr<const RecordList<vantorel_product_Entity>> products, Places places)
        : products_(std::move(products)), places_(std::move(places)) {}

    std::shared_ptr<const RecordList<vantorel_product_Entity>> products_;
    Places places_;
};

// The published products held for the search as you type: every keystroke
// filters this list in memory instead of asking the database again. A product
// matches when its SKU, name or tag text holds the text (trimmed, ASCII letters
// in any case, every other character literally); hits come ordered by name.
class ProductSearchIndex {
public:
    explicit ProductSearchIndex(const RecordList<vantorel_product_Entity>& published);
    static std::shared_ptr<ProductSearchIndex> fromStore(DataAccessManager& data);

    ProductSearchHits search(const std::string& text) const;
    std::size_t size() const { return products_->size(); }

private:
    // A product's folded texts, as places in one buffer: a keystroke reads the
    // entries and the buffer in order, not each product where it lies.
    struct Entry {
        std::uint32_t at = 0;
        std::uint32_t skuLength = 0, nameLength = 0, tagsLength = 0;
        bool hasSku = false, hasName = false, hasTags = false;
    };
    using Places = ProductSearchHits::Places;
    Places hitsFor(const std::string& wanted) const;
    bool matches(const Entry& e, const std::string& wanted) const;

    std::shared_ptr<const RecordList<vantorel_product_Entity>> products_; // by name
    std::vector<Entry> entries_;                                           // the products' places
    std::string text_;                                                     // folded to lower case
    // The last queries' hits, newest first: a key typed on narrows the hits of
    // the text before it, a key erased finds its text's hits again. Used from
    // the main thread only.
    mutable std::vector<std::pair<std::string, Places>> recent_;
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
