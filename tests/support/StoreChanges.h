#pragma once

// Changes to the catalogue store such as a sync makes while a screen keeps
// showing a list read before it, for checks that a list draws what it read.

#include <cstddef>
#include <vector>

class DataAccessManager;

namespace testsupport {

// Up to n published products, in the store's order, with a price shown and a
// default picture whose thumbnail file is their own (not the placeholder).
std::vector<int> productsWithPriceAndPicture(DataAccessManager& data, std::size_t n);

// The product's price goes up by 1000 and its default picture names a
// thumbnail of no file (the placeholder is drawn for it). False when the product
// has no price record or no default picture to change.
bool changePriceAndPicture(DataAccessManager& data, int productId);

} // namespace testsupport
