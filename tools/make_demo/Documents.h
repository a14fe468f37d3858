#pragma once

#include "DemoSource.h"

#include "Platform/Graphics/Image.h"

#include <string>

// The sales library's files of a demo client, made from its catalogue: PDF
// catalogues, price lists and brochures, a comma-separated price table, a
// short video and a slide deck, each with a cover picture.
namespace demo {

struct Document {
    std::string bytes; // the file as stored
    std::string info;  // the library row's info: format text, "," and a duration
    int pages = 0;     // PDF pages, 0 for other files
    gfx::Image cover;  // the library cover
};

// The price as the catalogue shows it: currency sign and two decimals; "" for none.
std::string moneyText(const Client& client, double amount);
// The products a catalogue of these categories shows, each once, in catalogue order.
std::vector<const Product*> productsInCategories(const Client& client, const std::vector<int>& categories);

// Makes the file; false with the reason when it cannot be made.
bool makeDocument(const Client& client, const LibraryFile& file, Document& out, std::string& error);

} // namespace demo
