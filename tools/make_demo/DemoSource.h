#pragma once

#include "Pictures.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

// One demo client as its readable source describes it (Resources/demo/<client>/*.json),
// checked for consistency before anything is written.
namespace demo {

struct Category {
    int id = 0;
    int parent = 0;
    std::string name;
    std::string code;
    int ordering = 0;
};

struct Picture {
    std::string kind;
    std::vector<gfx::Color> colors; // one photograph per colour
    gfx::Color accent;
    std::string mark;
};

struct Discount {
    double price = 0;
    std::string identifier;
    int startsInDays = 0; // relative to the build date
    int days = 0;         // length of the window
};

struct Product {
    int id = 0;
    std::string sku;
    std::string name;
    std::string shortDesc;
    std::string longDesc;
    int stock = 0;
    int publish = 1;
    std::vector<int> categories; // empty: uncategorised
    std::vector<std::string> tags;
    std::vector<std::pair<std::string, std::vector<std::string>>> attributes; // field name, choices
    std::vector<std::string> related;                                         // SKUs
    double price = 0;                                                         // negative: no price shown
    std::optional<Discount> discount;
    Picture picture;
};

struct Field {
    int id = 0;
    std::string name;
    std::string description;
    std::string dataType; // customer fields only
    std::vector<std::string> choices;
};

struct Icon {
    int id = 0;
    std::string title;
    std::string name; // file name
    int width = 0;
    int height = 0;
    std::string description;
    std::string category;
    std::string style;
    std::string caption;
};

struct Section {
    std::string heading;
    std::vector<std::string> paragraphs;
};

struct LibraryFile {
    int id = 0;
    std::string title;
    std::string fileName;
    int category = 0;
    std::string type; // "PDF", "VEDIO" or another word
    int ageDays = 0;
    std::string description;
    // What the document holds: "catalogue" (products of categories), "pricelist"
    // (every priced product), "brochure" (sections of text), "table" (the price list
    // as comma-separated values), "video" (a turning product), "slides" (a pptx
    // deck of the products featured).
    std::string content;
    std::vector<int> categories;
    std::vector<Section> sections;
    std::string productSku;            // the product a video shows
    std::vector<std::string> products; // SKUs the file is linked to
};

struct Address {
    std::string address, city, state, zip;
};

struct Contact {
    std::string firstName, lastName, jobTitle, workPhone, mobilePhone, email, im, note;
};

struct Customer {
    int id = 0;
    std::string number;
    std::string name;
    double discount = 0;
    std::vector<std::pair<std::string, std::string>> attributes; // field name, value
    std::vector<Address> addresses;                              // the first is the default
    std::vector<Contact> contacts;                               // the first is the default
};

struct Client {
    std::string id;      // the client folder, "quenlar_"
    std::string company; // shown in documents
    std::string currency;
    std::string address; // one line for document footers
    std::string phone;
    std::string web;
    LogoLook logo;
    std::vector<std::pair<std::string, std::string>> config; // cfg_type, desc
    std::vector<Category> categories;
    std::vector<Field> productFields;
    std::vector<Product> products;
    std::vector<Icon> icons;
    std::vector<Category> libraryCategories;
    std::vector<LibraryFile> libraryFiles;
    std::vector<Field> customerFields;
    std::vector<Customer> customers;

    const Product* productBySku(const std::string& sku) const;
    const Category* categoryById(int id) const;
    // The category and every category below it.
    std::vector<int> subtree(int categoryId) const;
};

// Reads client.json, catalog.json, library.json and customers.json of the folder.
// On any fault answers nothing and names each fault in errors.
std::optional<Client> loadClient(const std::string& folder, std::vector<std::string>& errors);

} // namespace demo
