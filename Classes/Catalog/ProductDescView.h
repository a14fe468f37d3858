#pragma once

#include "Classes/Common/LanguageManager.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"

#include <memory>
#include <optional>
#include <string>

// A styled text: the characters and the stretches set in their own font and colour.
struct AttributedString {
    std::string text;
    std::vector<gfx::TextRun> runs;
    void append(const std::string& part, const gfx::Font& font, const gfx::Color& color);
    bool empty() const { return text.empty(); }
};

// Draws one styled text laid out in its bounds; white unless told otherwise.
class AttributedStringView : public ui::View {
public:
    AttributedStringView(gfx::Rect frame, AttributedString text);
    const AttributedString& attributedString() const { return text_; }
    void drawRect(gfx::DrawingContext& context, const gfx::Rect& rect) override;
    std::string accessibilityText() const override { return text_.text; }
    // The layout size of a styled text within a width, unlimited in height.
    static gfx::Size measure(const AttributedString& text, double width);

private:
    AttributedString text_;
};

// The placeholder of a product without descriptions; follows the language.
class NODescriptionView : public ui::View, public LanguageManagerDelegate {
public:
    explicit NODescriptionView(gfx::Rect frame);
    ~NODescriptionView() override;
    void notifiChangelanguage() override;
    ui::Label* label() const { return label_.get(); }

private:
    std::shared_ptr<ui::Label> label_;
};

// The description panel of the product detail: the short and the long
// description under localised headers, or the placeholder when both are empty.
class ProductDescView : public ui::ScrollView {
public:
    explicit ProductDescView(gfx::Rect frame = {});

    void setShortDesc(const std::optional<std::string>& text);
    void setLongDesc(const std::optional<std::string>& text);
    const std::string& shortDesc() const { return shortDesc_; }
    const std::string& longDesc() const { return longDesc_; }
    // Rebuilds the headers in the current language and the panel with them.
    void updateLanguage();

    // The text the panel shows, built anew when a description changed.
    const AttributedString& text();
    ui::View* contentView() const { return contentView_.get(); }

    void layoutSubviews() override;

    // The two headers, shared by all panels and rebuilt in the current language.
    static void rebuildHeaders();
    static const std::string& descriptionHeader();
    static const std::string& detailsHeader();

private:
    void markDirty();
    std::string shortDesc_, longDesc_;
    AttributedString text_;
    bool dirty_ = true;
    bool built_ = false;
    std::shared_ptr<ui::View> contentView_;
};
