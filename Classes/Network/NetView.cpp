/*
 * Reads a reply value through one interface from either of two sources, a JSON node or a token on
 * a flat tape. The type tests and value readers try the node first, then the tape; a view with
 * neither acts as a missing value, giving false, 0 or no text. A failed member lookup returns such
 * an empty view, so lookups can be chained without checks between them.
 */
#include "Classes/Network/NetView.h"

#include "Classes/Network/NetValue.h"

#include <algorithm>
#include <limits>

// The tape is tested before token() is called, since an empty view has no token to look at.
bool NetView::isObject() const { return json_ ? json_->is_object() : tape_ && token().kind == NetToken::Object; }

bool NetView::isArray() const { return json_ ? json_->is_array() : tape_ && token().kind == NetToken::Array; }

bool NetView::isNumber() const {
    if (json_) return json_->is_number();
    if (!tape_) return false;
    const auto kind = token().kind;
    return kind == NetToken::Integer || kind == NetToken::Unsigned || kind == NetToken::Floating;
}

bool NetView::isString() const { return json_ ? json_->is_string() : tape_ && token().kind == NetToken::String; }

// Needs a view on a tape, which it does not check. A container jumps to its end, past everything
// nested in it, so a walk stays among siblings: from a container at 3 with end 9 to 9, from a
// number at 3 to 4.
std::size_t NetView::next(std::size_t i) const {
    const NetToken& t = tape_->tokens[i];
    return t.kind == NetToken::Array || t.kind == NetToken::Object ? t.end : i + 1;
}

NetView NetView::member(std::string_view key) const {
    if (json_) {
        if (!json_->is_object()) return {};
        const auto found = json_->find(key);
        return found == json_->end() ? NetView() : NetView(*found);
    }
    if (!tape_ || token().kind != NetToken::Object) return {};
    // From the last member back: a repeated name gives its last value.
    const NetKeyWords words(key);
    // A clear bit rules the name out without a walk; a set bit proves nothing and is confirmed by
    // the comparison below.
    if (!(token().names & words.bit())) return {};
    // Index 0 ends the chain; it can't be a member, because the enclosing object's token comes
    // earlier on the tape.
    for (std::size_t i = token().last; i != 0; i = tape_->tokens[i].previous) {
        const NetToken& t = tape_->tokens[i];
        // With equal lengths, the head and tail words settle names of up to 16 characters; longer
        // ones also need the full comparison.
        if (t.key.size() == key.size() && t.keyWords.head == words.head && t.keyWords.tail == words.tail &&
            (key.size() <= 16 || t.key == key))
            return NetView(*tape_, i);
    }
    return {};
}

std::int64_t NetView::integer64() const {
    if (json_) return NetValue::integer64(json_);
    if (!tape_) return 0;
    const NetToken& t = token();
    switch (t.kind) {
    case NetToken::Integer: return t.integer;
    case NetToken::Unsigned:
        // Saturates as NetValue::integer64 does, so both sources give the same number.
        return t.unsignedInteger > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(t.unsignedInteger);
    case NetToken::Floating: return NetValue::clampToInt64(t.floating);
    case NetToken::Boolean: return t.boolean ? 1 : 0;
    case NetToken::String: return NetValue::integerInText(t.text);
    default: return 0;
    }
}

std::int32_t NetView::integer() const {
    // Clamped while still 64 bits wide: -3000000000 becomes -2147483648 instead of wrapping to a
    // positive number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(integer64(), std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

double NetView::floating() const {
    if (json_) return NetValue::floating(json_);
    if (!tape_) return 0;
    const NetToken& t = token();
    switch (t.kind) {
    // Beyond 2^53 a double can't hold every integer: 9007199254740993 becomes 9007199254740992.
    case NetToken::Integer: return static_cast<double>(t.integer);
    case NetToken::Unsigned: return static_cast<double>(t.unsignedInteger);
    case NetToken::Floating: return t.floating;
    case NetToken::Boolean: return t.boolean ? 1 : 0;
    // A string's view ends at its closing quote or the NUL of its unescaped copy.
    case NetToken::String: return NetValue::floatingInText(t.text);
    default: return 0;
    }
}

std::optional<std::string> NetView::text() const {
    if (json_) return NetValue::text(json_);
    if (!tape_ || token().kind != NetToken::String) return std::nullopt;
    // Copies the characters, so the result doesn't depend on the tape's lifetime.
    return std::string(token().text);
}
