#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace images {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// The named colours of the description; every image refers to them by name.
class Palette {
public:
    // "name", "name:0.6" (alpha), "#RRGGBB" or "#RRGGBBAA"; false for anything else.
    bool parse(const std::string& text, Rgba& out) const;
    void set(const std::string& name, const Rgba& colour) { colours_[name] = colour; }

private:
    std::map<std::string, Rgba> colours_;
};

// One image of the description: its name, size in points, kind and the kind's settings.
struct Entry {
    std::string name;
    double width = 0;
    double height = 0;
    std::string kind;
    nlohmann::json settings;
    const Palette* palette = nullptr;

    std::string text(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback) const;
    bool flag(const std::string& key) const;
    bool has(const std::string& key) const { return settings.contains(key); }
    // A colour setting; the fallback is a colour text as well. Throws on a colour that is not
    // in the palette, so a typing error stops the build instead of drawing black.
    Rgba colour(const std::string& key, const std::string& fallback) const;
};

struct Description {
    Palette palette;
    std::vector<Entry> entries;
};

// Reads and checks the description; on failure answers false with the reason in error.
bool loadDescription(const std::string& path, Description& out, std::string& error);

} // namespace images
