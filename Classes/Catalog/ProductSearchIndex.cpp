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

bool ProductSearchIndex::matches(const Entry& e, const std::string& wanted) const {
    // An absent text never matches, as NULL never does in the database.
    return (e.product->product_sku && e.sku.find(wanted) != std::string::npos) ||
           (e.product->product_name && e.name.find(wanted) != std::string::npos) ||
           (e.product->product_tags && e.tags.find(wanted) != std::string::npos);
}

ProductSearchIndex::Hits ProductSearchIndex::hitsFor(const std::string& wanted) const {
    constexpr std::size_t kRecent = 32;
    const std::vector<std::uint32_t>* within = nullptr;
    for (auto it = recent_.begin(); it != recent_.end(); ++it) {
        if (it->first == wanted) {
            Hits hits = it->second;
            recent_.erase(it);
            recent_.insert(recent_.begin(), {wanted, hits});
            return hits;
        }
        // A text that holds an earlier one is found only where that one was.
        if (!within && wanted.find(it->first) != std::string::npos) within = it->second.get();
    }
    auto hits = std::make_shared<std::vector<std::uint32_t>>();
    if (within) {
        for (std::uint32_t i : *within)
            if (matches(entries_[i], wanted)) hits->push_back(i);
    } else {
        for (std::uint32_t i = 0; i < entries_.size(); ++i)
            if (matches(entries_[i], wanted)) hits->push_back(i);
    }
    recent_.insert(recent_.begin(), {wanted, hits});
    if (recent_.size() > kRecent) recent_.pop_back();
    return hits;
}

RecordList<vantorel_product_Entity> ProductSearchIndex::search(const std::string& text) const {
    const Hits hits = hitsFor(folded(catalog::trimmed(text)));
    RecordList<vantorel_product_Entity> found;
    found.reserve(hits->size());
    for (std::uint32_t i : *hits) found.push_back(entries_[i].product);
    return found;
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
