/*
 * Answers product searches from memory by scanning folded text that is laid out once. The
 * constructor sorts the products by name and writes each one's SKU, name and tags into one buffer;
 * a search folds its query, collects the places of the hits and returns them with the shared
 * product list. Entry i and product i must name the same product, so the order is settled before
 * the entries are made. ProductSearchIndexBuild runs that constructor on a background queue and
 * hands the index over under a lock.
 */
#include "Classes/Catalog/ProductSearchIndex.h"

#include "Classes/Catalog/CatalogText.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/OperationQueue.h"

#include <algorithm>
#include <string_view>

namespace {

// The database's own text match folds ASCII letters only; so does the index.
void appendFolded(std::string& to, std::string_view text) {
    // Bytes outside A to Z pass unchanged, so multi-byte UTF-8 characters stay whole and the
    // length stays the same.
    for (char c : text) to.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
}

std::string folded(std::string_view text) {
    std::string out;
    appendFolded(out, text);
    return out;
}

} // namespace

RecordList<vantorel_product_Entity> ProductSearchHits::list() const {
    RecordList<vantorel_product_Entity> out;
    out.reserve(size());
    // Default-made hits have no places, so size() is 0 and the null product list is never touched.
    for (std::size_t i = 0; i < size(); ++i) out.push_back((*this)[i]);
    return out;
}

ProductSearchIndex::ProductSearchIndex(const RecordList<vantorel_product_Entity>& published) {
    RecordList<vantorel_product_Entity> products;
    products.reserve(published.size());
    for (const auto& p : published)
        if (p) products.push_back(p);
    // By name as the database orders text (bytes), the stored order among equal names.
    std::stable_sort(products.begin(), products.end(), [](const auto& a, const auto& b) {
        // A product without a name compares as an empty text and so sorts first.
        return a->product_name.value_or("") < b->product_name.value_or("");
    });
    entries_.reserve(products.size());
    auto append = [this](const std::optional<std::string>& text) {
        if (text) appendFolded(text_, *text);
    };
    for (const auto& p : products) {
        Entry e;
        // With the buffer at 100, SKU "AB-1", name "Lamp" and no tags give at 100 and lengths 4, 4
        // and 0; the name is read at 104 and the next entry starts at 108.
        e.at = std::uint32_t(text_.size());
        append(p->product_sku);
        e.skuLength = std::uint32_t(text_.size() - e.at);
        append(p->product_name);
        e.nameLength = std::uint32_t(text_.size() - e.at - e.skuLength);
        append(p->product_tags);
        e.tagsLength = std::uint32_t(text_.size() - e.at - e.skuLength - e.nameLength);
        // An absent text and an empty one both have length 0; the flags tell them apart, which
        // matters for an empty query.
        e.hasSku = p->product_sku.has_value();
        e.hasName = p->product_name.has_value();
        e.hasTags = p->product_tags.has_value();
        entries_.push_back(e);
    }
    products_ = std::make_shared<const RecordList<vantorel_product_Entity>>(std::move(products));
}

// Reads and builds on the calling thread, unlike ProductSearchIndexBuild.
std::shared_ptr<ProductSearchIndex> ProductSearchIndex::fromStore(DataAccessManager& data) {
    return std::make_shared<ProductSearchIndex>(data.getAllProducts());
}

bool ProductSearchIndex::matches(const Entry& e, const std::string& wanted) const {
    // An absent text never matches, as NULL never does in the database.
    const char* at = text_.data() + e.at;
    // The length bounds the search to one text: with SKU "ab" next to name "cd", "bc" is not
    // found. An empty query is found in every text that is present.
    auto holds = [&wanted](const char* text, std::uint32_t length) {
        return std::string_view(text, length).find(wanted) != std::string_view::npos;
    };
    return (e.hasSku && holds(at, e.skuLength)) || (e.hasName && holds(at + e.skuLength, e.nameLength)) ||
           (e.hasTags && holds(at + e.skuLength + e.nameLength, e.tagsLength));
}

ProductSearchIndex::Places ProductSearchIndex::hitsFor(const std::string& wanted) const {
    constexpr std::size_t kRecent = 32;
    // Points into a list that recent_ owns, so it may be used only until the insert below, which
    // can drop that entry. After "la" and "lam", the query "lamp" scans the hits of "lam" alone.
    const std::vector<std::uint32_t>* within = nullptr;
    for (auto it = recent_.begin(); it != recent_.end(); ++it) {
        if (it->first == wanted) {
            // The pointer is copied out first, because the erase destroys the pair that holds it.
            Places hits = it->second;
            recent_.erase(it);
            recent_.insert(recent_.begin(), {wanted, hits});
            return hits;
        }
        // A text that holds an earlier one is found only where that one was.
        if (!within && wanted.find(it->first) != std::string::npos) within = it->second.get();
    }
    // Places are added in rising order on both paths, which keeps the hits ordered by name.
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

ProductSearchHits ProductSearchIndex::search(const std::string& text) const {
    // Folding before the lookup lets "Lamp" and "lamp" share one remembered result.
    return ProductSearchHits(products_, hitsFor(folded(catalog::trimmed(text))));
}

namespace {

fnd::OperationQueue& indexQueue() {
    // Never deleted, so no static destructor takes the queue down at exit while an operation may
    // still run.
    static auto* queue = new fnd::OperationQueue("search index", 1);
    return *queue;
}

} // namespace

ProductSearchIndexBuild::ProductSearchIndexBuild(RecordList<vantorel_product_Entity> published) {
    // The worker holds the products alone until it hands the index over.
    auto state = state_;
    auto products = std::make_shared<RecordList<vantorel_product_Entity>>(std::move(published));
    indexQueue().addOperation([state, products] {
        // Made before the lock is taken, so isDone() does not block for the length of the build.
        auto made = std::make_shared<ProductSearchIndex>(*products);
        products->clear();
        std::lock_guard<std::mutex> guard(state->lock);
        state->index = std::move(made);
        state->finished.notify_all();
    });
}

std::shared_ptr<ProductSearchIndex> ProductSearchIndexBuild::index() {
    std::unique_lock<std::mutex> guard(state_->lock);
    // The condition covers a worker that finished before this wait began, as well as spurious
    // wake-ups.
    state_->finished.wait(guard, [this] { return state_->index != nullptr; });
    return state_->index;
}

bool ProductSearchIndexBuild::isDone() const {
    std::lock_guard<std::mutex> guard(state_->lock);
    return state_->index != nullptr;
}
