#include "Classes/Network/SyncTableStream.h"

#include "Classes/Network/NetValue.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// ---- the fast reading: records straight from the text ----

// Thrown where the fast reading meets anything it leaves to the document parser:
// text that is no JSON, or a rare form (numbers past 64 bits, a byte order mark).
struct LeaveToParser {};

// Reads the table answer with no document and no allocation per value: each
// element of a table is laid out in one reused NetTape, its texts viewed in place.
// It accepts only what the document parser accepts, alike.
class FastReader {
public:
    FastReader(const std::string& text, const std::function<void(std::size_t, const NetView&)>& readElement,
               const std::function<void()>& startContent)
        : p_(text.data()), end_(text.data() + text.size()), readElement_(readElement), startContent_(startContent) {}

    json read() {
        json rest;
        skipSpace();
        if (peek() == '{') {
            rest = json::object();
            ++p_;
            skipSpace();
            if (peek() == '}') {
                ++p_;
            } else {
                while (true) {
                    if (peek() != '"') throw LeaveToParser();
                    keyStore_.clear();
                    const std::string key(readString(keyStore_));
                    skipSpace();
                    expect(':');
                    skipSpace();
                    if (key == "content") {
                        startContent_();
                        rest[key] = readContent();
                    } else {
                        rest[key] = readWhole(1);
                    }
                    if (!another('}')) break;
                }
            }
        } else {
            rest = readWhole(0);
        }
        skipSpace();
        if (p_ != end_) throw LeaveToParser();
        return rest;
    }

private:
    char peek() const { return p_ < end_ ? *p_ : '\0'; }

    void expect(char c) {
        if (peek() != c) throw LeaveToParser();
        ++p_;
    }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // After a member: true when another follows its comma, false at the closing mark.
    bool another(char close) {
        skipSpace();
        if (peek() == ',') {
            ++p_;
            skipSpace();
            return true;
        }
        expect(close);
        return false;
    }

    // The "content" array: its arrays are tables, read element by element; each
    // is left empty in the rest, and every other member is kept as it stands.
    json readContent() {
        if (peek() != '[') return readWhole(1);
        ++p_;
        json content = json::array();
        skipSpace();
        if (peek() == ']') {
            ++p_;
            return content;
        }
        for (std::size_t position = 0;; ++position) {
            if (peek() == '[') {
                content.push_back(json::array());
                readTable(position);
            } else {
                content.push_back(readWhole(2));
            }
            if (!another(']')) return content;
        }
    }

    void readTable(std::size_t table) {
        ++p_;
        skipSpace();
        if (peek() == ']') {
            ++p_;
            return;
        }
        while (true) {
            tape_.clear();
            readValue(tape_, 3, {});
            // An element that is no object makes no record.
            if (tape_.tokens.front().kind == NetToken::Object) readElement_(table, NetView(tape_, 0));
            if (!another(']')) return;
        }
    }

    json readWhole(std::size_t depth) {
        NetTape tape;
        readValue(tape, depth, {});
        return toJson(tape, 0);
    }

    static json toJson(const NetTape& tape, std::size_t index) {
        const NetToken& t = tape.tokens[index];
        switch (t.kind) {
        case NetToken::Null: return json(nullptr);
        case NetToken::Boolean: return json(t.boolean);
        case NetToken::Integer: return json(t.integer);
        case NetToken::Unsigned: return json(t.unsignedInteger);
        case NetToken::Floating: return json(t.floating);
        case NetToken::String: return json(std::string(t.text));
        case NetToken::Array: {
            json array = json::array();
            for (std::size_t i = index + 1; i < t.end; i = after(tape, i)) array.push_back(toJson(tape, i));
            return array;
        }
        case NetToken::Object: {
            json object = json::object();
            // A repeated name keeps its last value, as the document parser does.
            for (std::size_t i = index + 1; i < t.end; i = after(tape, i))
                object[std::string(tape.tokens[i].key)] = toJson(tape, i);
            return object;
        }
        }
        return json();
    }

    static std::size_t after(const NetTape& tape, std::size_t i) {
        const NetToken& t = tape.tokens[i];
        return t.kind == NetToken::Array || t.kind == NetToken::Object ? t.end : i + 1;
    }

    // One value at p_, enclosed in `depth` open containers, appended to the tape.
    void readValue(NetTape& tape, std::size_t depth, std::string_view key) {
        const std::size_t index = tape.tokens.size();
        tape.tokens.emplace_back();
        tape.tokens[index].key = key;
        if (!key.empty()) tape.tokens[index].keyWords = NetKeyWords(key);
        const char c = peek();
        if (c == '{' || c == '[') {
            if (depth >= NetValue::maxReplyDepth) throw LeaveToParser();
            const bool isObject = c == '{';
            tape.tokens[index].kind = isObject ? NetToken::Object : NetToken::Array;
            ++p_;
            skipSpace();
            const char close = isObject ? '}' : ']';
            if (peek() == close) {
                ++p_;
            } else {
                std::size_t previous = 0;
                while (true) {
                    std::string_view name;
                    if (isObject) {
                        if (peek() != '"') throw LeaveToParser();
                        name = readString(tape.unescaped);
                        skipSpace();
                        expect(':');
                        skipSpace();
                    }
                    const std::size_t member = tape.tokens.size();
                    readValue(tape, depth + 1, name);
                    tape.tokens[member].previous = static_cast<std::uint32_t>(previous);
                    tape.tokens[index].last = static_cast<std::uint32_t>(member);
                    if (isObject) tape.tokens[index].names |= tape.tokens[member].keyWords.bit();
                    previous = member;
                    if (!another(close)) break;
                }
            }
            if (tape.tokens.size() > std::numeric_limits<std::uint32_t>::max()) throw LeaveToParser();
            tape.tokens[index].end = static_cast<std::uint32_t>(tape.tokens.size());
            return;
        }
        NetToken& t = tape.tokens[index];
        if (c == '"') {
            t.kind = NetToken::String;
            t.text = readString(tape.unescaped);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            readNumber(t);
        } else if (literal("true")) {
            t.kind = NetToken::Boolean;
            t.boolean = true;
        } else if (literal("false")) {
            t.kind = NetToken::Boolean;
        } else if (!literal("null")) {
            throw LeaveToParser();
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // A number as the JSON grammar spells it: integers as 64-bit integers (the
    // non-negative ones unsigned), others as doubles.
    void readNumber(NetToken& t) {
        const char* start = p_;
        const bool negative = peek() == '-';
        if (negative) ++p_;
        if (peek() == '0') {
            ++p_;
        } else if (digit(peek())) {
            while (digit(peek())) ++p_;
        } else {
            throw LeaveToParser();
        }
        bool integral = true;
        if (peek() == '.') {
            integral = false;
            ++p_;
            if (!digit(peek())) throw LeaveToParser();
            while (digit(peek())) ++p_;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++p_;
            if (peek() == '+' || peek() == '-') ++p_;
            if (!digit(peek())) throw LeaveToParser();
            while (digit(peek())) ++p_;
        }
        if (integral) {
            std::uint64_t magnitude = 0;
            const char* digits = start + (negative ? 1 : 0);
            const auto [end, error] = std::from_chars(digits, p_, magnitude);
            if (error != std::errc() || end != p_)
                throw LeaveToParser(); // past 64 bits: the parser makes a double of it
            if (!negative) {
                t.kind = NetToken::Unsigned;
                t.unsignedInteger = magnitude;
                return;
            }
            if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1)
                throw LeaveToParser();
            t.kind = NetToken::Integer;
            t.integer = static_cast<std::int64_t>(0 - magnitude);
            return;
        }
        double value = 0;
        const auto [end, error] = std::from_chars(start, p_, value);
        if (error != std::errc() || end != p_ || !std::isfinite(value)) throw LeaveToParser();
        t.kind = NetToken::Floating;
        t.floating = value;
    }

    // A string at p_ (its opening quote): a view into the text, or into a copy
    // kept in `store` when it has escapes. Its bytes must be well-formed UTF-8.
    std::string_view readString(std::deque<std::string>& store) {
        ++p_;
        const char* start = p_;
        while (true) {
            skipPlainBytes();
            if (p_ >= end_) throw LeaveToParser();
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                std::string_view view(start, static_cast<std::size_t>(p_ - start));
                ++p_;
                return view;
            }
            if (c == '\\') break;
            if (c < 0x20) throw LeaveToParser();
            if (c < 0x80) ++p_;
            else skipMultibyte();
        }
        std::string& copy = store.emplace_back(start, p_);
        while (true) {
            if (p_ >= end_) throw LeaveToParser();
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return copy;
            }
            if (c < 0x20) throw LeaveToParser();
            if (c == '\\') {
                readEscape(copy);
            } else if (c < 0x80) {
                copy.push_back(static_cast<char>(c));
                ++p_;
            } else {
                const char* from = p_;
                skipMultibyte();
                copy.append(from, p_);
            }
        }
    }

    // Moves past whole words of eight plain bytes: printable ASCII that is neither
    // a quote nor a backslash.
    void skipPlainBytes() {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        const auto anyZero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
        while (end_ - p_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p_, 8);
            const std::uint64_t special = (word & highs) | ((word - ones * 0x20) & ~word & highs) |
                                          anyZero(word ^ (ones * '"')) | anyZero(word ^ (ones * '\\'));
            if (special) return;
            p_ += 8;
        }
    }

    // One UTF-8 sequence of two to four bytes, as RFC 3629 allows them.
    void skipMultibyte() {
        const auto byte = [this](std::size_t i) -> unsigned {
            return p_ + i < end_ ? static_cast<unsigned char>(p_[i]) : 0u;
        };
        const unsigned c = byte(0);
        const auto tail = [&](std::size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            else if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            else if (c == 0xF4) high = 0x8F;
        } else {
            throw LeaveToParser();
        }
        if (byte(1) < low || byte(1) > high) throw LeaveToParser();
        for (std::size_t i = 2; i < length; ++i)
            if (!tail(i)) throw LeaveToParser();
        p_ += length;
    }

    unsigned readHex4() {
        if (end_ - p_ < 4) throw LeaveToParser();
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = *p_++;
            value <<= 4;
            if (h >= '0' && h <= '9') value |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f') value |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') value |= static_cast<unsigned>(h - 'A' + 10);
            else throw LeaveToParser();
        }
        return value;
    }

    void readEscape(std::string& out) {
        ++p_;
        const char c = peek();
        ++p_;
        switch (c) {
        case '"': out.push_back('"'); return;
        case '\\': out.push_back('\\'); return;
        case '/': out.push_back('/'); return;
        case 'b': out.push_back('\b'); return;
        case 'f': out.push_back('\f'); return;
        case 'n': out.push_back('\n'); return;
        case 'r': out.push_back('\r'); return;
        case 't': out.push_back('\t'); return;
        case 'u': break;
        default: throw LeaveToParser();
        }
        unsigned code = readHex4();
        if (code >= 0xDC00 && code <= 0xDFFF) throw LeaveToParser(); // a low surrogate alone
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (!literal("\\u")) throw LeaveToParser();
            const unsigned second = readHex4();
            if (second < 0xDC00 || second > 0xDFFF) throw LeaveToParser();
            code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    const char* p_;
    const char* end_;
    const std::function<void(std::size_t, const NetView&)>& readElement_;
    const std::function<void()>& startContent_;
    NetTape tape_;
    std::deque<std::string> keyStore_;
};

// ---- the document parser's reading, for what the fast one leaves to it ----

// Builds one document from SAX events; the same placing rules as the library's
// own parser (a repeated key keeps its last value).
class Builder {
public:
    explicit Builder(json& root) : root_(root) {}

    void put(json&& value) { place(std::move(value)); }
    void open(json&& container) { stack_.push_back(place(std::move(container))); }
    void close() { stack_.pop_back(); }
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
    json* slot_ = nullptr;
};

// Depths counted in open containers: the root object is 1, "content" 2, a
// table 3, a table's element 4.
class TableHandler {
public:
    TableHandler(const std::function<void(std::size_t, const NetView&)>& readElement,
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
        if (inContent_ && depth_ == 2) ++position_;
        rest_.put(std::move(v));
        return true;
    }

    bool open(json&& container, bool isArray) {
        if (depth_ >= NetValue::maxReplyDepth) return false; // too deep to be read back safely: the reply is unreadable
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
        --depth_;
        if (inElement_) {
            element_.close();
            if (element_.idle()) {
                inElement_ = false;
                if (elementValue_.is_object()) readElement_(table_, NetView(elementValue_));
                elementValue_ = json();
            }
            return true;
        }
        rest_.close();
        if (inTable_ && depth_ == 2) inTable_ = false;
        else if (inContent_ && depth_ == 1) inContent_ = false;
        return true;
    }

    const std::function<void(std::size_t, const NetView&)>& readElement_;
    const std::function<void()>& startContent_;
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
                 const std::function<void(std::size_t table, const NetView& element)>& readElement,
                 const std::function<void()>& startContent) {
    try {
        return FastReader(text, readElement, startContent).read();
    } catch (const LeaveToParser&) {
        // What was read so far goes; the document parser reads the text anew.
        startContent();
    }
    TableHandler handler(readElement, startContent);
    if (!nlohmann::json::sax_parse(text, &handler)) return std::nullopt;
    return std::move(handler.rest);
}
