#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The cells a list shows, by their place, and the cells it keeps for reuse, by
// reuse identifier. Shared by the table and the grid.
template <class Key, class Cell> class ReusableCells {
public:
    std::map<Key, std::shared_ptr<Cell>> visible;

    // Takes the cell shown at key off the screen and keeps it when it has an identifier.
    void enqueue(const Key& key) {
        auto it = visible.find(key);
        if (it == visible.end()) return;
        auto cell = it->second;
        visible.erase(it);
        cell->removeFromSuperview();
        if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
    }

    void enqueueAll() {
        while (!visible.empty()) enqueue(visible.begin()->first);
    }

    // A kept cell of that identifier, made ready for reuse, or null.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto it = pool_.find(identifier);
        if (it == pool_.end() || it->second.empty()) return nullptr;
        auto cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }

private:
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> pool_;
};

} // namespace ui
