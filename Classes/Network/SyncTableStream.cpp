/*
 * Parses a sync answer by SAX events and hands out table elements one at a time, so the full
 * document is not built. TableHandler follows the depth and passes events to one of two Builders:
 * element_ for the table element being read, rest_ for what lies outside the elements. When an
 * element closes, it goes to readElement and is dropped, while its table stays in rest as an empty
 * array. A handler method that returns false stops the parse and makes the whole result nullopt.
 */
#include "Classes/Network/SyncTableStream.h"

#include "Classes/Network/NetValue.h"

#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// Builds one document from SAX events; the same placing rules as the library's
// own parser (a repeated key keeps its last value).
class Builder {
public:
    explicit Builder(json& root) : root_(root) {}

    void put(json&& value) { place(std::move(value)); }
    // Pushes the address at which the container was placed, so later values go into the tree
    // itself and not into a copy.
    void open(json&& container) { stack_.push_back(place(std::move(container))); }
    void close() { stack_.pop_back(); }
    // Creates the member as null or finds the existing one, which is how a repeated name ends up
    // with its last value. Needs an open object on top of the stack.
    void key(const std::string& name) { slot_ = &(*stack_.back())[name]; }
    bool idle() const { return stack_.empty(); }

private:
    json* place(json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    json& root_;
    // The open containers; each is the last member of its parent, so no later
    // insertion moves it.
    std::vector<json*> stack_;
    // The member named by the last key, waiting for its value; read only when the innermost open
    // container is an object.
    json* slot_ = nullptr;
};

// Depths counted in open containers: the root object is 1, "content" 2, a
// table 3, a table's element 4.
class TableHandler {
public:
    TableHandler(const std::function<void(std::size_t, const json&)>& readElement,
                 const std::function<void()>& startContent)
        : readElement_(readElement), startContent_(startContent) {}

    json rest;

    bool null() { return value(json(nullptr)); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return value(json(v)); }
    bool string(json::string_t& v) { return value(json(std::move(v))); }
    bool binary(json::binary_t& v) { return value(json(json::binary_t(std::move(v)))); }

    bool start_object(std::size_t) { return open(json::object(), false); }
    bool start_array(std::size_t) { return open(json::array(), true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Only a key directly in the root object can mark "content"; the same name deeper down is
    // ordinary data.
    bool key(json::string_t& name) {
        if (inElement_) {
            element_.key(name);
            return true;
        }
        if (rootIsObject_ && depth_ == 1) {
            contentKey_ = name == "content";
            if (contentKey_) startContent_();
        }
        rest_.key(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const json::exception&) { return false; }

private:
    bool value(json&& v) {
        if (inElement_) {
            element_.put(std::move(v));
            return true;
        }
        if (inTable_ && depth_ == 3) return true; // an element that is no object makes no record
        // Scalars in "content" count too, so a table's index is its place in that array: with a
        // number first and two tables after it, the tables are 1 and 2.
        if (inContent_ && depth_ == 2) ++position_;
        rest_.put(std::move(v));
        return true;
    }

    bool open(json&& container, bool isArray) {
        if (depth_ >= NetValue::maxReplyDepth) return false; // too deep to be read back safely: the reply is unreadable
        // A container directly in a table starts an element, even when it is an array; close()
        // then hands over objects alone.
        if (inElement_ || (inTable_ && depth_ == 3)) {
            inElement_ = true;
            element_.open(std::move(container));
            ++depth_;
            return true;
        }
        if (depth_ == 0) rootIsObject_ = !isArray;
        const bool opensContent = rootIsObject_ && depth_ == 1 && contentKey_ && isArray;
        bool opensTable = false;
        if (inContent_ && depth_ == 2) {
            opensTable = isArray;
            table_ = position_++;
        }
        rest_.open(std::move(container));
        ++depth_;
        if (opensContent) {
            inContent_ = true;
            position_ = 0;
        }
        inTable_ = inTable_ || opensTable;
        return true;
    }

    bool close() {
        // Lowered first, so the tests below see the depth of the parent: a table closes to 2,
        // "content" to 1.
        --depth_;
        if (inElement_) {
            element_.close();
            // Idle means that the element's outermost container has closed; after a nested one
            // closes, the element goes on.
            if (element_.idle()) {
                inElement_ = false;
                if (elementValue_.is_object()) readElement_(table_, elementValue_);
                elementValue_ = json();
            }
            return true;
        }
        rest_.close();
        if (inTable_ && depth_ == 2) inTable_ = false;
        else if (inContent_ && depth_ == 1) inContent_ = false;
        return true;
    }

    const std::function<void(std::size_t, const json&)>& readElement_;
    const std::function<void()>& startContent_;
    // The Builders refer to members of this same object, so a copied handler would still write
    // into the original.
    Builder rest_{rest};
    json elementValue_;
    Builder element_{elementValue_};
    std::size_t depth_ = 0;
    bool rootIsObject_ = false;
    bool contentKey_ = false; // the member open at depth 1 is "content"
    bool inContent_ = false;
    bool inTable_ = false;
    bool inElement_ = false;
    std::size_t position_ = 0; // members of "content" seen so far
    std::size_t table_ = 0;    // index of the table open
};

} // namespace

std::optional<nlohmann::json>
streamSyncTables(const std::string& text,
                 const std::function<void(std::size_t table, const nlohmann::json& element)>& readElement,
                 const std::function<void()>& startContent) {
    TableHandler handler(readElement, startContent);
    // Elements handed out before a syntax error are not called back, so on nullopt the caller has
    // to drop what it collected.
    if (!nlohmann::json::sax_parse(text, &handler)) return std::nullopt;
    return std::move(handler.rest);
}
