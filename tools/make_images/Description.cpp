/*
 * Reads the JSON description into a palette and a list of checked image entries, then answers the
 * typed lookups that drawing code makes on an entry. loadDescription fills the palette first,
 * checks the entries one after another and finally points them at the palette inside the same
 * Description. Entry::colour follows that pointer, so entries are usable only after a successful
 * load, and the Description must stay where it is, neither moved nor copied, while they are in
 * use.
 */
#include "Description.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace images {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHex(const std::string& text, Rgba& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    // Alpha starts at 255, so the six-digit form is opaque. "#FF8000" gives 255, 128, 0, 255 and
    // so 1.0, 0.502, 0, 1.0; out is written only once all digits have parsed.
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hexDigit(text[i + 1]);
        int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = hi * 16 + lo;
    }
    out = {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0};
    return true;
}

// File names become resource paths: one plain name, nothing that leaves the folder.
bool isPlainImageName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    // "logo@2x" is refused because toolkits commonly use that suffix for the double-density
    // variant of an image.
    return name.find("@2x") == std::string::npos;
}

} // namespace

bool Palette::parse(const std::string& text, Rgba& out) const {
    if (!text.empty() && text[0] == '#') return parseHex(text, out);
    std::string name = text;
    // -1 means that no alpha was given. "black:0" must still count as one, hence the test for >= 0
    // at the end.
    double alpha = -1;
    if (auto colon = text.find(':'); colon != std::string::npos) {
        name = text.substr(0, colon);
        try {
            alpha = std::stod(text.substr(colon + 1));
        } catch (const std::exception&) {
            return false;
        }
        if (alpha < 0 || alpha > 1) return false;
    }
    auto it = colours_.find(name);
    if (it == colours_.end()) return false;
    out = it->second;
    // The given alpha replaces the palette colour's own alpha; the two are not multiplied.
    if (alpha >= 0) out.a = alpha;
    return true;
}

std::string Entry::text(const std::string& key, const std::string& fallback) const {
    auto it = settings.find(key);
    // A missing key and a value of another type both give the fallback, so no JSON exception
    // leaves here.
    return it != settings.end() && it->is_string() ? it->get<std::string>() : fallback;
}

double Entry::number(const std::string& key, double fallback) const {
    auto it = settings.find(key);
    return it != settings.end() && it->is_number() ? it->get<double>() : fallback;
}

bool Entry::flag(const std::string& key) const {
    auto it = settings.find(key);
    return it != settings.end() && it->is_boolean() && it->get<bool>();
}

Rgba Entry::colour(const std::string& key, const std::string& fallback) const {
    std::string value = text(key, fallback);
    Rgba c;
    if (!palette->parse(value, c)) {
        throw std::runtime_error(name + ": unknown colour \"" + value + "\" for " + key);
    }
    return c;
}

bool loadDescription(const std::string& path, Description& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    // On a non-const document a missing key is added as null, which then fails the type checks
    // below.
    const auto& palette = doc["palette"];
    const auto& images = doc["images"];
    if (!palette.is_object() || !images.is_array()) {
        error = path + " needs a \"palette\" object and an \"images\" array";
        return false;
    }
    for (const auto& [name, value] : palette.items()) {
        Rgba c;
        if (!value.is_string() || !parseHex(value.get<std::string>(), c)) {
            error = "palette colour " + name + " is not #RRGGBB";
            return false;
        }
        out.palette.set(name, c);
    }
    std::set<std::string> seen;
    for (const auto& image : images) {
        Entry e;
        if (!image.is_object() || !image["name"].is_string() || !image["kind"].is_string() ||
            !image["size"].is_array() || image["size"].size() != 2 || !image["size"][0].is_number_integer() ||
            !image["size"][1].is_number_integer()) {
            error = "an image needs name, kind and size [w, h] in whole points: " + image.dump();
            return false;
        }
        e.name = image["name"].get<std::string>();
        e.kind = image["kind"].get<std::string>();
        e.width = image["size"][0].get<double>();
        e.height = image["size"][1].get<double>();
        e.settings = image;
        // insert reports false for a name already seen, so a second image cannot take the first
        // one's name.
        if (!isPlainImageName(e.name) || !seen.insert(e.name).second) {
            error = "image name missing, not plain or given twice: " + e.name;
            return false;
        }
        if (e.width < 1 || e.height < 1 || e.width > 2048 || e.height > 2048) {
            error = e.name + ": size out of range";
            return false;
        }
        out.entries.push_back(std::move(e));
    }
    // Set only after the loop has accepted all entries; a failed load leaves the pointers null and
    // out partly filled.
    for (auto& e : out.entries) e.palette = &out.palette;
    return true;
}

} // namespace images
