#pragma once

#include "DemoSource.h"
#include "Documents.h"

#include <string>
#include <vector>

class DataAccessManager;

// The demo client's rows, stored through the application's own batch saves.
namespace demo {

// File names of a product's k-th picture (from 1) and its thumbnail, and of a library cover.
std::string fullImageName(const Product& product, int k);
std::string thumbImageName(const Product& product, int k);
std::string coverImageName(const LibraryFile& file);

// Stores every table a screen reads; documents[i] belongs to client.libraryFiles[i].
// The build time (seconds since 1970) anchors discount windows and file dates.
bool storeRows(DataAccessManager& data, const Client& client, const std::vector<Document>& documents, double buildTime,
               std::string& error);

} // namespace demo
