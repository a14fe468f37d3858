/*
 * Turns stored record fields into display text and copies library file records. The text methods
 * read optional comma-separated strings or prices and answer with an empty string when there is
 * nothing to show, so callers need no null check. Nothing here changes the record it is called on.
 */
#include "CatalogEntities.h"
#include "LibraryEntities.h"

#include "Classes/Common/PublicFunction.h"
#include "Platform/Foundation/Text.h"

// Puts each comma-separated part on its own line, the last one included: "red,large" gives
// "red\nlarge\n". A trailing comma adds an empty line, since start then equals the length, which
// append still accepts.
std::string vantorel_product_Entity::attributesShow() const {
    if (!attributes || attributes->empty()) return {};
    std::string lines;
    size_t start = 0;
    while (true) {
        size_t comma = attributes->find(',', start);
        lines.append(*attributes, start, comma == std::string::npos ? std::string::npos : comma - start);
        lines.push_back('\n');
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return lines;
}

std::string vantorel_product_price_Entity::strPrice() const {
    if (isHidden()) return {};
    return PublicFunction::flagWithCurrency(currency) + PublicFunction::doubleFormate(price);
}

std::string vantorel_product_price_Entity::strDiscountPrice() const {
    if (isHidden()) return {};
    return PublicFunction::flagWithCurrency(currency) + PublicFunction::doubleFormate(discount_price);
}

std::string vantorel_library_files_Entity::infoShow() const {
    if (!info || info->empty()) return {};
    return info->substr(0, info->find(','));
}

std::string vantorel_library_files_Entity::duration() const {
    if (!info || info->empty()) return {};
    size_t comma = info->find(',');
    if (comma == std::string::npos) return {};
    // With the comma last, comma + 1 equals the length and substr gives an empty string instead of
    // throwing. "MP4,12:30" gives "12:30", while "PDF,5" ends up empty.
    std::string rest = info->substr(comma + 1);
    // A one-character remainder is no duration the server would send.
    return fnd::characterCount(rest) < 2 ? std::string() : rest;
}

// Fields are copied by hand, so one added to the class must be added here too or the copy keeps
// its default.
std::shared_ptr<vantorel_library_files_Entity> vantorel_library_files_Entity::copy() const {
    auto copied = std::make_shared<vantorel_library_files_Entity>();
    copied->id = id;
    copied->title = title;
    copied->file_name = file_name;
    copied->category = category;
    copied->type = type;
    copied->date = date;
    copied->description = description;
    copied->ordering = ordering;
    copied->published = published;
    copied->cover_image = cover_image;
    copied->info = info;
    return copied;
}
