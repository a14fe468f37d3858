#pragma once

// Records of the library tables. Conventions as in CatalogEntities.h.

#include <memory>
#include <optional>
#include <string>

class vantorel_product_related_files_Entity {
public:
    int product_id = 0;
    std::optional<std::string> product_sku;
    int file_id = 0;
};

class vantorel_library_category_Entity {
public:
    // Column id.
    int categoryID = 0;
    std::optional<std::string> name;
    int ordering = 0;
    int published = 0;
};

class vantorel_library_files_Entity {
public:
    int id = 0;
    std::optional<std::string> title;
    std::optional<std::string> file_name;
    int category = 0;
    // "PDF", "VEDIO" or another word.
    std::optional<std::string> type;
    // The server's date text, "yyyy-MM-dd HH:mm:ss".
    std::optional<std::string> date;
    std::optional<std::string> description;
    int ordering = 0;
    int published = 0;
    std::optional<std::string> cover_image;
    // Format text, ",", duration text.
    std::optional<std::string> info;

    // The part of info before its first comma (all of it without a comma).
    std::string infoShow() const;
    // The part of info after its first comma; empty when shorter than two characters.
    std::string duration() const;

    // A new plain library file record with the eleven stored fields, also when
    // this one is a library favourite.
    std::shared_ptr<vantorel_library_files_Entity> copy() const;
};

// Rows of vantorel_library_favorite: only id and file_name are filled.
class vantorel_library_favorite_Entity : public vantorel_library_files_Entity {};

// A downloaded library file whose server version changed: the name and type of
// the copy still on the device.
class vantorel_library_files_update_Entity {
public:
    int fileID = 0;
    std::optional<std::string> oldFileName;
    std::optional<std::string> oldFileType;
};
