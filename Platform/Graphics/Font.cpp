#include "Platform/Graphics/Font.h"

#include "Platform/Graphics/PangoContext.h"

#include <pango/pangocairo.h>

#include <cctype>
#include <future>
#include <mutex>
#include <thread>
#include <map>
#include <memory>
#include <tuple>

namespace gfx {

namespace {

// Families drawn where none is named or the name is unknown, and where the chosen
// family has no glyph: symbols such as ℃ (DejaVu draws them; the Chinese face maps
// some of them to empty glyphs), then Chinese text.
constexpr const char* kSystemFamily = "Liberation Sans";
constexpr const char* kFallbackFamilies = "DejaVu Sans,WenQuanYi Micro Hei";

struct FamilyMapping {
    const char* family; // as screens name it, spaces removed
    const char* installed;
    bool italic; // the family only comes slanted
};

// Liberation Sans and Serif share the metrics of Arial/Helvetica and Times; DejaVu
// Sans is as wide as Verdana. The decorative faces get the nearest plain serif.
constexpr FamilyMapping kFamilies[] = {
    {"Helvetica", "Liberation Sans", false},
    {"HelveticaNeue", "Liberation Sans", false},
    {"Arial", "Liberation Sans", false},
    {"ArialMT", "Liberation Sans", false},
    {"Verdana", "DejaVu Sans", false},
    {"Zapfino", "Liberation Serif", true},
    {"Copperplate", "DejaVu Serif", false},
    {"Didot", "Liberation Serif", false},
    {"Times", "Liberation Serif", false},
    {"TimesNewRoman", "Liberation Serif", false},
    {"TimesNewRomanPSMT", "Liberation Serif", false},
    {"Georgia", "DejaVu Serif", false},
    {"Courier", "Liberation Mono", false},
    {"CourierNew", "Liberation Mono", false},
    {"CourierNewPSMT", "Liberation Mono", false},
};

std::string withoutSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct DescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

using MetricsKey = std::tuple<std::string, double, bool, bool>;
using Metrics = std::map<MetricsKey, std::pair<double, double>>;

MetricsKey metricsKey(const Font& font) {
    return {font.familyName(), font.pointSize(), font.isBold(), font.isItalic()};
}

PangoContext* newContext(PangoFontMap* map) {
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

// Lays out one line in the font: the first time a context meets a font, this
// loads it (the font configuration, the matching faces and their fallbacks).
std::pair<double, double> measure(PangoContext* context, const Font& font) {
    std::unique_ptr<PangoLayout, ObjectDeleter> layout(pango_layout_new(context));
    std::unique_ptr<PangoFontDescription, DescriptionDeleter> desc(font.newPangoDescription());
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_text(layout.get(), "Ag", -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double ascent = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    return {ascent, logical.height / double(PANGO_SCALE) - ascent};
}

// What a thread's context measured: screens ask for a font's line metrics at
// every layout and text draw, and the answer for a font never changes.
thread_local Metrics measuredMetrics;

thread_local std::unique_ptr<PangoContext, ObjectDeleter> threadContext;

// Fonts loaded on a worker for one thread, which takes them with its first text.
struct PreparedFonts {
    std::unique_ptr<PangoContext, ObjectDeleter> context;
    Metrics metrics;
};
struct Preparation {
    std::mutex mutex;
    std::thread::id forThread;
    std::future<PreparedFonts> fonts;
};
Preparation& preparation() {
    static Preparation p;
    return p;
}

// Ascent (positive) and descent (positive) of one laid-out line, in points.
void lineMetrics(const Font& font, double& ascent, double& descent) {
    PangoContext* context = threadPangoContext();
    auto key = metricsKey(font);
    auto known = measuredMetrics.find(key);
    if (known == measuredMetrics.end()) known = measuredMetrics.emplace(std::move(key), measure(context, font)).first;
    ascent = known->second.first;
    descent = known->second.second;
}

} // namespace

PangoContext* threadPangoContext() {
    if (threadContext) return threadContext.get();
    std::future<PreparedFonts> prepared;
    {
        Preparation& p = preparation();
        std::lock_guard lock(p.mutex);
        if (p.fonts.valid() && p.forThread == std::this_thread::get_id()) prepared = std::move(p.fonts);
    }
    if (prepared.valid()) {
        PreparedFonts fonts = prepared.get();
        threadContext = std::move(fonts.context);
        measuredMetrics.merge(fonts.metrics);
        // Whoever asks this thread for its default font map gets the same fonts.
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(pango_context_get_font_map(threadContext.get())));
    } else {
        threadContext.reset(newContext(pango_cairo_font_map_get_default()));
    }
    return threadContext.get();
}

void prepareThreadFonts(std::vector<Font> fonts) {
    if (threadContext) return;
    Preparation& p = preparation();
    std::lock_guard lock(p.mutex);
    if (p.fonts.valid()) return;
    p.forThread = std::this_thread::get_id();
    p.fonts = std::async(std::launch::async, [fonts = std::move(fonts)] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PreparedFonts prepared;
        prepared.context.reset(newContext(map));
        g_object_unref(map); // the context holds it
        for (const Font& font : fonts)
            prepared.metrics.emplace(metricsKey(font), measure(prepared.context.get(), font));
        // Nothing of the worker keeps the context: the thread it was made for
        // is the only one to use it from here on.
        return prepared;
    });
}

Font Font::fontWithName(const std::string& name, double pointSize) {
    std::string plain = withoutSpaces(name);
    std::string::size_type dash = plain.find('-');
    std::string family = plain.substr(0, dash);
    std::string face = dash == std::string::npos ? "" : plain.substr(dash + 1);
    bool bold = contains(face, "Bold") || contains(face, "Black") || contains(face, "Heavy");
    bool italic = contains(face, "Italic") || contains(face, "Oblique");
    std::string installed = kSystemFamily;
    for (const FamilyMapping& m : kFamilies) {
        if (family == m.family) {
            installed = m.installed;
            italic = italic || m.italic;
            break;
        }
    }
    return Font(name, pointSize, installed, bold, italic);
}

Font Font::systemFontOfSize(double pointSize) { return Font(".SystemFont", pointSize, kSystemFamily, false, false); }
Font Font::boldSystemFontOfSize(double pointSize) {
    return Font(".SystemFont-Bold", pointSize, kSystemFamily, true, false);
}
Font Font::italicSystemFontOfSize(double pointSize) {
    return Font(".SystemFont-Italic", pointSize, kSystemFamily, false, true);
}

Font Font::fontWithSize(double pointSize) const {
    Font copy = *this;
    copy.pointSize_ = pointSize;
    return copy;
}

PangoFontDescription* Font::newPangoDescription() const {
    PangoFontDescription* desc = pango_font_description_new();
    std::string families = family_ + "," + kFallbackFamilies;
    pango_font_description_set_family(desc, families.c_str());
    pango_font_description_set_weight(desc, bold_ ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, italic_ ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Absolute size: one point of font size is one unit of user space, like the
    // screens' layouts assume (no 96 dpi enlargement).
    double size = pointSize_ > 0 ? pointSize_ : 1;
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    return desc;
}

double Font::ascender() const {
    double a, d;
    lineMetrics(*this, a, d);
    return a;
}

double Font::descender() const {
    double a, d;
    lineMetrics(*this, a, d);
    return -d;
}

double Font::lineHeight() const {
    double a, d;
    lineMetrics(*this, a, d);
    return a + d;
}

} // namespace gfx

// GCC names AddressSanitizer with a macro; clang 14 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VANTOREL_LSAN_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOREL_LSAN_SUPPRESSIONS 1
#endif
#endif
#if defined(VANTOREL_LSAN_SUPPRESSIONS)
// Fontconfig stores pattern links as offsets, so the leak checker cannot see
// that its caches are still reachable and reports them at exit. Pulled in with
// every program that lays out text. GLib keeps a buffer made by its library
// constructor for the whole run once the media library has loaded it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libglib-2.0.so\n"; }
#endif
