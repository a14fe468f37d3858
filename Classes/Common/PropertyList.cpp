/*
 * Turns the XML text of a property list into a map of strings and back. Parsing is strict and goes
 * strictly forward: parseStringDictionary asks the reader for one tag at a time and gives up at
 * the first tag that is not the one expected, so a caller gets either a whole dictionary or
 * nothing. The reader holds one position in the text, which every read moves on, so its calls have
 * to follow the order of the document. Writing needs no reader and builds the text directly.
 */
#include "Classes/Common/PropertyList.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/XmlEscape.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A forward-only reader over the few XML shapes a property list uses.
class Reader {
public:
    // Keeps a reference and no copy, so the text has to outlive the reader.
    explicit Reader(const std::string& text) : s_(text) {}

    // Skips blanks, the XML declaration, the document type and comments.
    void skipMisc() {
        // Loops because blanks, declarations and comments may follow one another in any order. An
        // unterminated one leaves the position on its "<", so atEnd() then reports false and the
        // document is refused.
        for (;;) {
            while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
            if (startsWith("<?")) {
                if (!skipPast("?>")) return;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->")) return;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipPast(">")) return;
            } else {
                return;
            }
        }
    }

    // Reads one tag "<name ...>", "</name>" or "<name/>".
    bool readTag(std::string& name, bool& closing, bool& empty) {
        skipMisc();
        if (pos_ >= s_.size() || s_[pos_] != '<') return false;
        std::size_t end = s_.find('>', pos_);
        if (end == std::string::npos) return false;
        // The name ends at the first blank and attributes are dropped: <plist version="1.0"> reads
        // as "plist", and <dict /> as "dict" with empty set.
        std::string inner = s_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        closing = !inner.empty() && inner.front() == '/';
        if (closing) inner.erase(0, 1);
        empty = !inner.empty() && inner.back() == '/';
        if (empty) inner.pop_back();
        name = inner.substr(0, inner.find_first_of(" \t\r\n"));
        return !name.empty();
    }

    // Reads character data up to "</name>" and consumes that closing tag.
    bool readText(const std::string& name, std::string& out) {
        // The closing tag is matched to the letter, so "</key >" does not end a key. Reading
        // starts right behind the opening tag without skipMisc(), which keeps leading and trailing
        // blanks as part of the text.
        std::string close = "</" + name + ">";
        std::size_t end = s_.find(close, pos_);
        if (end == std::string::npos) return false;
        bool ok = decode(s_.substr(pos_, end - pos_), out);
        pos_ = end + close.size();
        return ok;
    }

    bool atEnd() {
        skipMisc();
        return pos_ >= s_.size();
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool startsWith(const char* p) const { return s_.compare(pos_, std::char_traits<char>::length(p), p) == 0; }
    bool skipPast(const char* p) {
        std::size_t at = s_.find(p, pos_);
        if (at == std::string::npos) return false;
        pos_ = at + std::char_traits<char>::length(p);
        return true;
    }

    // Encodes a code point as one to four UTF-8 bytes, the lead byte giving the length and each
    // later byte carrying six bits. For 0xA5, 0xA5 >> 6 is 2 and the low six bits are 0x25, giving
    // C2 A5. The caller has already ruled out surrogates and values above 0x10FFFF.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Replaces the five named entities and numeric references by their characters; a bare "&", an
    // unknown entity or a nested tag fails the whole text.
    static bool decode(const std::string& raw, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '<') return false; // markup inside a text value
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            std::size_t semi = raw.find(';', i);
            if (semi == std::string::npos) return false;
            std::string entity = raw.substr(i + 1, semi - i - 1);
            if (entity == "amp") out += '&';
            else if (entity == "lt") out += '<';
            else if (entity == "gt") out += '>';
            else if (entity == "quot") out += '"';
            else if (entity == "apos") out += '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                bool hex = entity[1] == 'x' || entity[1] == 'X';
                std::string digits = entity.substr(hex ? 2 : 1);
                // Eight digits at most keep the number within 32 bits, so strtoul cannot overflow.
                if (digits.empty() || digits.size() > 8) return false;
                char* end = nullptr;
                unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                // The end pointer must have reached the terminator, so stray letters as in
                // "&#12z;" are refused. By contrast "&#x41;" passes "41" in base 16 and yields 65,
                // the letter A.
                if (*end != '\0' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
                appendUtf8(out, static_cast<std::uint32_t>(cp));
            } else {
                return false;
            }
            // Leaves i on the semicolon; the loop's own increment then steps past it.
            i = semi;
        }
        return true;
    }

    const std::string& s_;
    std::size_t pos_ = 0;
};

} // namespace

std::optional<PropertyList::StringDictionary> PropertyList::parseStringDictionary(const std::string& xml) {
    Reader r(xml);
    std::string name;
    bool closing = false, empty = false;
    if (!r.readTag(name, closing, empty) || name != "plist" || closing || empty) return std::nullopt;
    // An empty <dict/> is accepted here and gives an empty dictionary, which differs from the
    // absent result of a malformed text.
    if (!r.readTag(name, closing, empty) || name != "dict" || closing) return std::nullopt;
    StringDictionary dict;
    if (!empty) {
        for (;;) {
            if (!r.readTag(name, closing, empty)) return std::nullopt;
            if (closing && name == "dict") break;
            // Between pairs only </dict> or an opening <key> may stand; <key/> is refused.
            if (closing || empty || name != "key") return std::nullopt;
            std::string key;
            if (!r.readText("key", key)) return std::nullopt;
            if (!r.readTag(name, closing, empty) || closing || name != "string") return std::nullopt;
            std::string value;
            // For <string/> there is no closing tag to look for, so the value stays empty.
            if (!empty && !r.readText("string", value)) return std::nullopt;
            // A repeated key keeps its last value.
            dict[key] = value;
        }
    }
    if (!r.readTag(name, closing, empty) || name != "plist" || !closing) return std::nullopt;
    // Anything but blanks, comments or declarations after </plist> makes the text invalid.
    if (!r.atEnd()) return std::nullopt;
    return dict;
}

std::optional<PropertyList::StringDictionary> PropertyList::readStringDictionary(const std::string& path) {
    std::string xml;
    // An unreadable file and a malformed one both come back as absent, so callers cannot tell them
    // apart.
    if (path.empty() || !fnd::FileManager::readFile(path, xml)) return std::nullopt;
    return parseStringDictionary(xml);
}

std::string PropertyList::writeStringDictionary(const StringDictionary& dictionary) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    // The map iterates in key order, so equal dictionaries give identical text.
    for (const auto& [key, value] : dictionary) {
        out += "\t<key>" + fnd::xmlEscape(key) + "</key>\n\t<string>" + fnd::xmlEscape(value) + "</string>\n";
    }
    out += "</dict>\n</plist>\n";
    return out;
}
