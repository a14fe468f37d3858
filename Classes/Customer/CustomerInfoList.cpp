#include "Classes/Customer/CustomerInfoList.h"

#include "Classes/Customer/PinyinKeys.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

constexpr const char* kNoInitial = "#";

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string pinyinOf(const std::string& utf8) {
    auto gb = fnd::toGB18030(utf8);
    return gb ? GbkTextToPinyin(*gb) : std::string();
}

// The upper-case first character of a pinyin text; "#" when there is none that
// can stand alone (a byte of a character without a reading) and, unless kept, a digit.
std::string initialOf(const std::string& pinyin, bool keepDigits = false) {
    if (pinyin.empty()) return kNoInitial;
    const char c = pinyin.front();
    if ((!keepDigits && isAsciiDigit(c)) || static_cast<unsigned char>(c) >= 0x80) return kNoInitial;
    return std::string(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
}

std::shared_ptr<ContactMode> rowOf(std::shared_ptr<PersonInfo> copy, std::optional<std::string> first = std::nullopt,
                                   std::optional<std::string> last = std::nullopt) {
    auto row = std::make_shared<ContactMode>();
    row->fristName = std::move(first);
    row->lastName = std::move(last);
    row->personInfo = std::move(copy);
    return row;
}

// Collects rows under their keys in walk order, then orders the groups.
class GroupBuilder {
public:
    void add(const std::string& key, std::shared_ptr<ContactMode> row) {
        auto& group = byKey_[key];
        if (!group) {
            group = std::make_shared<CustomerInfoList>();
            group->prefex = key;
        }
        group->arrayPersons.push_back(std::move(row));
    }

    std::vector<std::shared_ptr<CustomerInfoList>> ordered() {
        // Every key is compared by the same pair (pinyin, own bytes): a single
        // ASCII character is its own pinyin, so the usual one-letter keys sort as
        // plain characters, and longer or Chinese keys still give one order.
        std::vector<std::pair<std::pair<std::string, std::string>, std::shared_ptr<CustomerInfoList>>> keyed;
        std::shared_ptr<CustomerInfoList> noInitial;
        for (auto& [key, group] : byKey_) {
            if (key == kNoInitial) {
                noInitial = group;
                continue;
            }
            keyed.push_back({{key.size() > 1 ? pinyinOf(key) : key, key}, group});
        }
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::shared_ptr<CustomerInfoList>> groups;
        groups.reserve(keyed.size() + 1);
        for (auto& entry : keyed) groups.push_back(std::move(entry.second));
        if (noInitial) groups.push_back(std::move(noInitial));
        return groups;
    }

private:
    std::map<std::string, std::shared_ptr<CustomerInfoList>> byKey_;
};

} // namespace

std::string customerGroupKey(const std::string& text) {
    // Only a digit of the name itself means "#": a full-width one is keyed by its ASCII form.
    if (text.empty() || isAsciiDigit(text.front())) return kNoInitial;
    return initialOf(pinyinOf(text), true);
}

std::string customerStateKey(const PersonInfo& person) {
    std::optional<std::string> state;
    for (const auto& cell : person.attribute) {
        if (cell && cell->fieldName == "State/Province/Region") state = cell->attributeValue;
    }
    if (!state || state->empty() || isAsciiDigit(state->front())) return kNoInitial;
    return *state;
}

std::vector<std::shared_ptr<CustomerInfoList>> groupCustomers(const std::vector<std::shared_ptr<PersonInfo>>& persons,
                                                              CustomerGrouping mode) {
    GroupBuilder builder;
    for (const auto& person : persons) {
        if (!person) continue;
        if (mode == CustomerGrouping::ByName && person->name.empty()) continue;
        // Rows refer to the persons the list built for itself; copying each
        // person's lists would cost more than the grouping.
        const auto& copy = person;
        switch (mode) {
        case CustomerGrouping::ByName:
            // A name starting with an ASCII digit is caught by its pinyin's first character.
            builder.add(initialOf(pinyinOf(person->name)), rowOf(copy));
            break;
        case CustomerGrouping::ByState: builder.add(customerStateKey(*person), rowOf(copy)); break;
        case CustomerGrouping::ByContact:
            if (person->contact.empty()) {
                builder.add(kNoInitial, rowOf(copy, std::string(), person->name));
                break;
            }
            for (const auto& contact : person->contact) {
                if (!contact) continue;
                const std::string first = contact->first_name.value_or("");
                const std::string last = contact->last_name.value_or("");
                builder.add(customerGroupKey(last), rowOf(copy, first, last));
            }
            break;
        }
    }
    return builder.ordered();
}
