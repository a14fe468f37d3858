#include "Classes/Catalog/ProductSearchIndex.h"

#include "Classes/Catalog/CatalogText.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/OperationQueue.h"

#include <algorithm>

namespace {

// The database's own text match folds ASCII letters only; so does the index.
std::string folded(const std::optional<std::string>& text) {
    std::string out = text.value_or("");
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

} // namespace

ProductSearchIndex::ProductSearchIndex(const RecordList<vantorel_product_Entity>& published) {
    entries_.reserve(published.size());
    for (const auto& p : published) {
        if (!p) continue;
        entries_.push_back({p, folded(p->product_sku), folded(p->product_name), folded(p->product_tags)});
    }
    // By name as the database orders text (bytes), the stored order among equal names.
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.product->product_name.value_or("") < b.product->product_name.value_or("");
    });
}

std::shared_ptr<ProductSearchIndex> ProductSearchIndex::fromStore(DataAccessManager& data) {
    return std::make_shared<ProductSearchIndex>(data.getAllProducts());
}

RecordList<vantorel_product_Entity> ProductSearchIndex::search(const std::string& text) const {
    const std::string wanted = folded(catalog::trimmed(text));
    RecordList<vantorel_product_Entity> hits;
    for (const auto& e : entries_) {
        // An absent text never matches, as NULL never does in the database.
        const bool match = (e.product->product_sku && e.sku.find(wanted) != std::string::npos) ||
                           (e.product->product_name && e.name.find(wanted) != std::string::npos) ||
                           (e.product->product_tags && e.tags.find(wanted) != std::string::npos);
        if (match) hits.push_back(e.product);
    }
    return hits;
}

namespace {

fnd::OperationQueue& indexQueue() {
    static auto* queue = new fnd::OperationQueue("search index", 1);
    return *queue;
}

} // namespace

ProductSearchIndexBuild::ProductSearchIndexBuild(RecordList<vantorel_product_Entity> published) {
    // The worker holds the products alone until it hands the index over.
    auto state = state_;
    auto products = std::make_shared<RecordList<vantorel_product_Entity>>(std::move(published));
    indexQueue().addOperation([state, products] {
        auto made = std::make_shared<ProductSearchIndex>(*products);
        products->clear();
        std::lock_guard<std::mutex> guard(state->lock);
        state->index = std::move(made);
        state->finished.notify_all();
    });
}

std::shared_ptr<ProductSearchIndex> ProductSearchIndexBuild::index() {
    std::unique_lock<std::mutex> guard(state_->lock);
    state_->finished.wait(guard, [this] { return state_->index != nullptr; });
    return state_->index;
}

bool ProductSearchIndexBuild::isDone() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->index != nullptr;
}
