/*
 * Turns two optional descriptions into one styled text and shows it in a panel that scrolls only
 * when the text is too tall. The setters store a text and mark the panel; the next layout asks
 * text() for the joined text, measures it and replaces the content view. If both descriptions are
 * empty, a placeholder view takes its place. The header strings are shared by all panels, so they
 * must be rebuilt before a text is joined in a new language.
 */
#include "Classes/Catalog/ProductDescView.h"

#include "Classes/Common/Language.h"
#include "Platform/Graphics/DrawingContext.h"

#include <cfloat>

namespace {

// Both strings are empty until rebuildHeaders has run, which the constructors here take care of.
std::string& headerText(int which) {
    static std::string headers[2];
    return headers[which];
}

gfx::Font headerFont() { return gfx::Font::italicSystemFontOfSize(16); }
gfx::Font bodyFont() { return gfx::Font::systemFontOfSize(14); }

gfx::TextStyle bodyStyle() {
    gfx::TextStyle style;
    style.font = bodyFont();
    return style;
}

} // namespace

// A run covers the characters from its start up to, not including, its end, counted in bytes.
// Adding 3 and then 5 bytes gives runs 0 to 3 and 3 to 8. An empty part adds no run.
void AttributedString::append(const std::string& part, const gfx::Font& font, const gfx::Color& color) {
    if (part.empty()) return;
    runs.push_back({text.size(), text.size() + part.size(), font, color});
    text += part;
}

AttributedStringView::AttributedStringView(gfx::Rect frame, AttributedString text)
    : ui::View(frame), text_(std::move(text)) {
    ProductDescView::rebuildHeaders();
    setBackgroundColor(gfx::Color::whiteColor());
}

// Uses the same style and runs as drawRect; if the two differed, the measured frame would no
// longer fit the drawn text.
gfx::Size AttributedStringView::measure(const AttributedString& text, double width) {
    return gfx::TextLayout(text.text, bodyStyle(), {width, 0}, text.runs).size();
}

void AttributedStringView::drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) {
    ui::View::drawRect(context, rect);
    gfx::TextLayout layout(text_.text, bodyStyle(), bounds().size, text_.runs);
    context.drawText(layout, bounds().origin);
}

NODescriptionView::NODescriptionView(gfx::Rect frame) : ui::View(frame) {
    // The manager is given this object itself, so the destructor has to take it off the list
    // again.
    LanguageManager::sharedInstance().registerLanugageNotification(this);
    label_ = std::make_shared<ui::Label>(gfx::Rect{0, 50, frame.width(), 50});
    label_->setTextColor(gfx::Color::grayColor());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(label_);
    // Called directly to set the first text and font, without waiting for a language change.
    notifiChangelanguage();
}

NODescriptionView::~NODescriptionView() { LanguageManager::sharedInstance().unRegisterLanugageNotification(this); }

void NODescriptionView::notifiChangelanguage() {
    const bool chinese = LanguageManager::sharedInstance().currentLanguage() == 2;
    label_->setFont(gfx::Font::fontWithName("Zapfino", chinese ? 35 : 25));
    label_->setText(Language::text("NODESCRIPTION"));
}

void ProductDescView::rebuildHeaders() {
    headerText(0) = Language::text("DESCRIPTION") + ":\n";
    headerText(1) = "\n" + Language::text("DETAILS") + ":\n";
}

const std::string& ProductDescView::descriptionHeader() { return headerText(0); }
const std::string& ProductDescView::detailsHeader() { return headerText(1); }

ProductDescView::ProductDescView(gfx::Rect frame) : ui::ScrollView(frame) { rebuildHeaders(); }

// Two flags are needed because text() can be called before a layout: it clears dirty_, while
// built_ stays false until the views are replaced as well.
void ProductDescView::markDirty() {
    dirty_ = true;
    built_ = false;
    setNeedsLayout();
}

void ProductDescView::setShortDesc(const std::optional<std::string>& text) {
    shortDesc_ = text.value_or("");
    markDirty();
}

void ProductDescView::setLongDesc(const std::optional<std::string>& text) {
    longDesc_ = text.value_or("");
    markDirty();
}

const AttributedString& ProductDescView::text() {
    if (!dirty_) return text_;
    text_ = {};
    const gfx::Color grey = gfx::Color::grayColor(), black = gfx::Color::blackColor();
    if (!shortDesc_.empty()) {
        text_.append(descriptionHeader(), headerFont(), grey);
        // This line end and the one opening the details header leave a blank line between the two
        // parts. With only a long description, the text starts with that header's empty line.
        text_.append(shortDesc_ + "\n", bodyFont(), black);
    }
    if (!longDesc_.empty()) {
        text_.append(detailsHeader(), headerFont(), grey);
        text_.append(longDesc_, bodyFont(), black);
    }
    dirty_ = false;
    return text_;
}

void ProductDescView::layoutSubviews() {
    // Layout can run many times; the content is built once per markDirty.
    if (built_) return;
    built_ = true;
    if (contentView_) contentView_->removeFromSuperview();
    scrollEnabled = false;
    const AttributedString& shown = text();
    gfx::Rect b{{0, 0}, bounds().size};
    if (!shown.empty()) {
        // In a panel 352 x 137 the text is measured at a width of 348. A height of 200 turns
        // scrolling on, while 100 leaves it off with the content as large as the panel.
        gfx::Size size = AttributedStringView::measure(shown, b.width() - 4);
        if (size.height > b.height()) {
            scrollEnabled = true;
            setContentSize(size);
        } else {
            setContentSize(b.size);
        }
        auto view = std::make_shared<AttributedStringView>(gfx::Rect{b.x(), b.y() - 3, size.width, size.height}, shown);
        view->setBackgroundColor(gfx::Color::clearColor());
        contentView_ = view;
    } else {
        setContentSize(b.size);
        contentView_ = std::make_shared<NODescriptionView>(gfx::Rect{2, 2, b.width() - 4, b.height() - 4});
    }
    addSubview(contentView_);
}

void ProductDescView::updateLanguage() {
    // The headers come first, as the text joined at the next layout copies them.
    rebuildHeaders();
    if (contentView_) contentView_->removeFromSuperview();
    contentView_.reset();
    markDirty();
}
