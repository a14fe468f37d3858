#pragma once

#include "Database/CatalogEntities.h"
#include "Database/RecordList.h"

#include <map>
#include <string>

// The catalogue's own broadcasts on the default centre, posted and delivered on
// the main thread. The payload type of each is part of its contract.
namespace CatalogNotifications {

// int: the category id the grid shows (0 all, -1 uncategorised).
inline constexpr const char* kDisplayFourColumn = "displayFourColumn";
// TagProducts, or no payload (the grid empties and reads "TAG").
inline constexpr const char* kRefushRightData = "refushRightData";
// int: 0 name, 1 SKU, 2 price.
inline constexpr const char* kSortProduct = "SORT_PRODUCT";
// No payload: the panel or the grid's width may have changed.
inline constexpr const char* kSwitchProductStyle = "switchProductStyle";
// No payload: the panel refreshed after a sync; any open detail screen closes.
inline constexpr const char* kBtnBackClick = "btnBackClick";
// No payload: toggles the panel.
inline constexpr const char* kAppearOrHiddenMasterView = "AppearOrHiddenMasterView";
// CatalogLayout: a product picked on a compare, favourites or related-products screen.
inline constexpr const char* kSetCatalogLayOut = "setCatalogLayOut";
// std::string: a tag tapped on a detail screen.
inline constexpr const char* kDetailOnClickTagListener = "detailOnClickTagListener";
// No payload: a detail screen asks the panel to switch to tag mode.
inline constexpr const char* kChangeMasterViewState = "changeMasterViewState";
// std::string: the tag the panel's tag list selects.
inline constexpr const char* kDidSelectToFromNotification = "didSelectToFromNotification";

// Origin: "setCatalogLayOut" and "detailOnClickTagListener" carry their poster
// as the notification's object. The catalogue tab acts on them only when the
// poster is one of its own screens (on its grid's stack or presented by it) or
// none is given; a detail screen opened from another tab acts where it is.

using TagProducts = std::map<std::string, RecordList<vantorel_product_Entity>>;

struct CatalogLayout {
    int index = 0;
    RecordList<vantorel_product_Entity> products;
};

} // namespace CatalogNotifications
