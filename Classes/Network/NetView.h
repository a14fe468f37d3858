#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The first and the last eight bytes of a member name (zero-filled when shorter):
// with its length they tell two names of up to 16 bytes apart without a memcmp.
struct NetKeyWords {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    explicit NetKeyWords(std::string_view name) {
        if (name.size() >= 8) {
            std::memcpy(&head, name.data(), 8);
            std::memcpy(&tail, name.data() + name.size() - 8, 8);
        } else {
            std::memcpy(&head, name.data(), name.size());
        }
    }
    NetKeyWords() = default;
    // One of 64 bits, the same for the same name.
    std::uint64_t bit() const { return std::uint64_t(1) << (((head ^ (tail >> 1)) * 0x9E3779B97F4A7C15u) >> 58); }
};

// One JSON value read by the table reader's own parser, kept flat: a container is
// followed by its members, and `end` is the index just past its last one.
struct NetToken {
    enum Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Floating, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    std::uint32_t end = 0;      // a container's: just past its last member
    std::uint32_t last = 0;     // a container's: its last member, 0 when it has none
    std::uint32_t previous = 0; // the member before this one in its container, 0 for the first
    std::uint64_t names = 0;    // an object's: the bits of its member names, to tell a missing one at once
    std::string_view key;       // the member name, within an object
    NetKeyWords keyWords;       // of that name
    std::string_view text;      // a string's value (unescaped)
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double floating = 0;
};

// The values of one record: views into the reply text, or into `unescaped` for
// the few strings with escapes.
struct NetTape {
    std::vector<NetToken> tokens;
    std::deque<std::string> unescaped;
    void clear() {
        tokens.clear();
        unescaped.clear();
    }
};

// A read-only view of one JSON value, standing for a value of a parsed document
// or of a NetTape alike, so that each record reader is written once for both.
// A default view is a missing value.
class NetView {
public:
    NetView() = default;
    NetView(const nlohmann::json& value) : json_(&value) {}
    NetView(const NetTape& tape, std::size_t index) : tape_(&tape), index_(index) {}

    bool exists() const { return json_ || tape_; }
    bool isObject() const;
    bool isArray() const;
    bool isNumber() const;
    bool isString() const;

    // The member itself; a missing view when there is none or this is no object.
    // A repeated name gives its last value, as the document keeps it.
    NetView member(std::string_view key) const;

    // Calls read(element) for each element of an array; nothing for other values.
    template <typename Read> void forEach(Read read) const {
        if (json_) {
            if (json_->is_array())
                for (const auto& element : *json_) read(NetView(element));
            return;
        }
        if (!tape_ || token().kind != NetToken::Array) return;
        for (std::size_t i = index_ + 1; i < token().end; i = next(i)) read(NetView(*tape_, i));
    }

    // The conversions of NetValue, with their rules for numbers as text, other
    // types and missing values.
    std::int64_t integer64() const;
    std::int32_t integer() const;
    double floating() const;
    std::optional<std::string> text() const;

private:
    const NetToken& token() const { return tape_->tokens[index_]; }
    std::size_t next(std::size_t i) const;

    const nlohmann::json* json_ = nullptr;
    const NetTape* tape_ = nullptr;
    std::size_t index_ = 0;
};

// The member conversions of NetValue over a view.
namespace NetValue {
inline std::int32_t integer(const NetView& object, std::string_view key) { return object.member(key).integer(); }
inline std::int64_t integer64(const NetView& object, std::string_view key) { return object.member(key).integer64(); }
inline double floating(const NetView& object, std::string_view key) { return object.member(key).floating(); }
inline double date(const NetView& object, std::string_view key) { return floating(object, key); }
inline std::optional<std::string> text(const NetView& object, std::string_view key) {
    return object.member(key).text();
}
inline std::string textOrEmpty(const NetView& object, std::string_view key) { return text(object, key).value_or(""); }
} // namespace NetValue
