#pragma once

#include "Classes/Login/CustomerDataModel.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A group of the customer list: its key and its rows.
class GroupList {
public:
    std::string prefex;
    // Each row: the customer (the list's own person, not the cache's) and, in
    // contact grouping, the names of one of its contacts (no names otherwise).
    std::vector<std::shared_ptr<ContactMode>> arrayPersons;

protected:
    GroupList() = default;
};

// One foldable group of the customer list.
class CustomerInfoList : public GroupList {
public:
    CustomerInfoList() = default;
    bool isOpened() const { return opened_.load(); }
    void setOpened(bool opened) { opened_.store(opened); }
    // The rows taken out of the table when the group was folded; none while open.
    std::optional<std::vector<int>> indexPaths;

private:
    std::atomic<bool> opened_{true};
};

// How the customer list groups: by the name's initial, by each contact's
// last-name initial, or by the state attribute.
enum class CustomerGrouping { ByName = 0, ByContact = 1, ByState = 2 };

// The key a contact's last name groups under: the upper-case initial of its
// pinyin; "#" for an ASCII digit, an empty text or one without a usable initial.
std::string customerGroupKey(const std::string& text);
// The state a customer groups under: its "State/Province/Region" value, "#"
// when absent, empty or beginning with a digit.
std::string customerStateKey(const PersonInfo& person);

// The groups of the persons in one grouping, in display order: keys by their
// pinyin and then by their own bytes (one consistent order whatever the keys),
// "#" last; rows in the order of the persons.
std::vector<std::shared_ptr<CustomerInfoList>> groupCustomers(const std::vector<std::shared_ptr<PersonInfo>>& persons,
                                                              CustomerGrouping mode);
