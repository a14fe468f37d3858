-- Template database vantorel_lite.sqlite: every table a client's database needs,
-- already in the form that the version migration leaves behind, so a fresh copy
-- works before its first migration and the migration finds nothing left to add.
-- Build: sqlite3 vantorel_lite.sqlite < vantorel_lite.sql


-- ---------------------------------------------------------------------------
-- Products, product attributes and tags
-- ---------------------------------------------------------------------------

-- Catalogue products as the server sends them; product_publish 1 shown, 0 hidden, -1 deleted.
CREATE TABLE vantorel_product (
    product_id       INTEGER PRIMARY KEY,
    product_sku      TEXT,
    product_name     TEXT,
    product_s_desc   TEXT,
    product_l_desc   TEXT,
    product_publish  INTEGER,
    product_ordering INTEGER,
    product_stock    INTEGER,
    product_sale     INTEGER,
    product_buy      INTEGER,
    product_tags     TEXT
);
-- Related products and related library files are found by SKU.
CREATE INDEX idx_vantorel_product_sku ON vantorel_product(product_sku);
-- The published products' ids, read without their rows.
CREATE INDEX idx_vantorel_product_product_publish ON vantorel_product(product_publish);

-- Attributes of each product: attribute_value holds the default value, selection_list the values offered.
CREATE TABLE vantorel_product_attribute (
    attribute_id        INTEGER PRIMARY KEY,
    product_id          INTEGER,
    attribute_fields_id INTEGER,
    attribute_value     TEXT,
    selection_list      TEXT
);
-- Every product save deletes its attributes; the detail view reads them per product.
CREATE INDEX idx_vantorel_product_attribute_product_id ON vantorel_product_attribute(product_id);

-- Product attribute field definitions (name, choices, display and publish flags).
CREATE TABLE vantorel_fields_product_attribute (
    field_id       INTEGER PRIMARY KEY,
    field_name     TEXT,
    description    TEXT,
    selection_list TEXT,
    display        INTEGER,
    published      INTEGER
);

-- Product tags, one row per tag name.
CREATE TABLE vantorel_product_tag (
    tag_id   INTEGER PRIMARY KEY AUTOINCREMENT,
    tag_name TEXT NOT NULL UNIQUE
);

-- Links between products and tags.
CREATE TABLE vantorel_product_related_tag (
    id         INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    product_id INTEGER NOT NULL,
    tag_id     INTEGER NOT NULL
);
CREATE INDEX idx_vantorel_product_related_tag_tag_id ON vantorel_product_related_tag(tag_id);
CREATE INDEX idx_vantorel_product_related_tag_product_id ON vantorel_product_related_tag(product_id);

-- ---------------------------------------------------------------------------
-- Categories, category links, images, icons, related products
-- ---------------------------------------------------------------------------

-- Catalogue category tree; category_parent_id 0 for a top-level category.
CREATE TABLE vantorel_category (
    category_id        INTEGER PRIMARY KEY,
    category_name      TEXT,
    category_code      TEXT,
    category_type      TEXT,
    category_publish   INTEGER,
    category_ordering  INTEGER,
    category_parent_id INTEGER
);

-- Which products lie in which category, one row per link; category_id 0 marks an uncategorised product.
CREATE TABLE vantorel_product_category_xref (
    category_id INTEGER,
    product_id  INTEGER
);
CREATE INDEX idx_vantorel_product_category_xref_product_id ON vantorel_product_category_xref(product_id);
CREATE INDEX idx_vantorel_product_category_xref_category_id ON vantorel_product_category_xref(category_id);

-- Product images (thumbnail and full image file names); key_id is the product id.
CREATE TABLE vantorel_image (
    image_id            INTEGER PRIMARY KEY,
    key_id              INTEGER,
    key_type            TEXT,
    image_thumb_address TEXT,
    image_full_address  TEXT,
    image_isdault       INTEGER,
    image_s_desc        TEXT,
    image_l_desc        TEXT,
    image_publis        INTEGER,
    image_ordering      INTEGER
);
CREATE INDEX idx_vantorel_image_key_id ON vantorel_image(key_id);

-- Configuration icons, looked up by title (the tab bar's "top bar").
CREATE TABLE vantorel_icon (
    id          INTEGER PRIMARY KEY,
    title       TEXT,
    name        TEXT,
    width       INTEGER,
    height      INTEGER,
    description TEXT,
    category    TEXT,
    publish     INTEGER
);

-- Related products of a product: the related SKUs joined by ",".
CREATE TABLE vantorel_product_related (
    product_id          INTEGER PRIMARY KEY,
    related_product_sku TEXT
);

-- ---------------------------------------------------------------------------
-- Prices
-- ---------------------------------------------------------------------------

-- Product prices with their discount window and tier fields; dates in seconds since 1970.
-- Declared as the price migration rebuilds it, so a migrated copy keeps the same form.
CREATE TABLE vantorel_product_price (
    price_id             integer PRIMARY KEY NOT NULL DEFAULT (0),
    product_id           integer,
    vendor_group_id_list Varchar,
    vendor_state_id_list Varchar,
    vendor_id_list       Varchar,
    customer_id_list     Varchar,
    price                double,
    currency             Varchar,
    discount_price       double,
    discount_identifier  Varchar,
    discount_start_date  Date DEFAULT (NULL),
    discount_end_date    Date DEFAULT (NULL),
    discount_publish     integer,
    tier_start_date      Date DEFAULT (NULL),
    tier_end_date        Date DEFAULT (NULL),
    tier_quantity_price  Varchar DEFAULT (NULL),
    tier_publish         integer,
    discount_rat         double
);
-- Every catalogue cell reads the price of its product.
CREATE INDEX idx_vantorel_product_price_product_id ON vantorel_product_price(product_id);

-- ---------------------------------------------------------------------------
-- Comparison list and favourites (kept on the device only)
-- ---------------------------------------------------------------------------

-- Products in the comparison list, one row per product.
CREATE TABLE vantorel_compare (
    product_id   INTEGER PRIMARY KEY,
    product_sku  TEXT,
    product_name TEXT
);

-- Favourite products, one row per product.
CREATE TABLE vantorel_favorite (
    product_id   INTEGER PRIMARY KEY,
    product_sku  TEXT,
    product_name TEXT
);

-- ---------------------------------------------------------------------------
-- Sales library
-- ---------------------------------------------------------------------------

-- Sales library categories.
CREATE TABLE vantorel_library_category (
    id        INTEGER PRIMARY KEY,
    name      TEXT,
    ordering  INTEGER,
    published INTEGER
);

-- Sales library documents; date is the server's date text, info the format and duration joined by ",".
CREATE TABLE vantorel_library_files (
    id          INTEGER PRIMARY KEY,
    title       TEXT,
    file_name   TEXT,
    category    INTEGER,
    type        TEXT,
    date        TEXT,
    description TEXT,
    ordering    INTEGER,
    published   INTEGER,
    cover_image TEXT,
    info        TEXT
);
-- Downloads and the file views look files up by their file name.
CREATE INDEX idx_vantorel_library_files_file_name ON vantorel_library_files(file_name);

-- Library files whose downloaded copy is out of date, with the name and type of that copy.
CREATE TABLE vantorel_update (
    fileId        INTEGER PRIMARY KEY,
    old_file_name TEXT DEFAULT NULL,
    old_file_type TEXT DEFAULT NULL
);

-- Library documents the user marked as favourites.
CREATE TABLE vantorel_library_favorite (
    id        INTEGER PRIMARY KEY NOT NULL,
    file_name TEXT
);

-- Library documents related to a product, matched by the product's SKU.
CREATE TABLE vantorel_product_related_file (
    id          INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    file_id     INTEGER NOT NULL,
    product_sku TEXT,
    product_id  INTEGER
);
CREATE INDEX idx_vantorel_product_related_file_product_sku ON vantorel_product_related_file(product_sku);

-- ---------------------------------------------------------------------------
-- Stored configuration
-- ---------------------------------------------------------------------------

-- The client's configuration rows, one per kind (modules shown, left panel, price editing, ...).
CREATE TABLE Vantorel_component_config (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    client_id   TEXT,
    cfg_type    TEXT NOT NULL UNIQUE,
    "desc"      TEXT,
    update_date TEXT
);

-- ---------------------------------------------------------------------------
-- Customers
-- ---------------------------------------------------------------------------

-- Customers; a negative customer_id is a customer made on the device and not uploaded yet.
CREATE TABLE vantorel_customer (
    customer_id       INTEGER PRIMARY KEY,
    customer_info_id  TEXT,
    customer_name     TEXT,
    customer_publish  INTEGER,
    customer_ordering INTEGER,
    discount          REAL,
    hidden            INTEGER DEFAULT 0
);

-- Attribute values of each customer.
CREATE TABLE vantorel_customer_attribute (
    attribute_id        INTEGER PRIMARY KEY,
    customer_id         INTEGER,
    attribute_fields_id INTEGER,
    attribute_value     TEXT
);
CREATE INDEX idx_vantorel_customer_attribute_customer_id ON vantorel_customer_attribute(customer_id);

-- Customer attribute field definitions.
CREATE TABLE vantorel_fields_customer_attribute (
    field_id       INTEGER PRIMARY KEY,
    field_name     TEXT,
    description    TEXT,
    data_type      TEXT,
    selection_list TEXT,
    display        INTEGER,
    published      INTEGER
);

-- Customer addresses; isDefault marks the customer's default address.
CREATE TABLE vantorel_customer_address (
    id          INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    customer_id INTEGER NOT NULL,
    address     TEXT,
    city        TEXT,
    state       TEXT,
    zip_code    TEXT,
    isDefault   INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX idx_vantorel_customer_address_customer_id ON vantorel_customer_address(customer_id);

-- Customer contacts; isDefault marks the customer's default contact.
CREATE TABLE vantorel_customer_contact (
    contact_id   INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    customer_id  INTEGER NOT NULL,
    first_name   TEXT,
    last_name    TEXT,
    job_title    TEXT,
    work_phone   TEXT,
    mobile_phone TEXT,
    email        TEXT,
    im           TEXT,
    note         TEXT,
    isDefault    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX idx_vantorel_customer_contact_customer_id ON vantorel_customer_contact(customer_id);

-- ---------------------------------------------------------------------------
-- Quote orders
-- ---------------------------------------------------------------------------

-- Quote orders made on the device; cdate and mdate are "MM/dd/yyyy HH:mm:ss" texts, uploaded 0 or 1.
-- Declared as the order migration rebuilds it, so a migrated copy keeps the same form.
CREATE TABLE vantorel_quote_order (
    order_id           integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL,
    customer_id        INTEGER NOT NULL DEFAULT 0,
    customer_info_id   Varchar(32),
    vendor_id          integer NOT NULL DEFAULT 0,
    order_number       Varchar(32) DEFAULT NULL,
    order_total        double DEFAULT NULL,
    order_subtotal     double DEFAULT NULL,
    order_tax          Float DEFAULT NULL,
    order_tax_details  TEXT DEFAULT NULL,
    order_shipping     Float DEFAULT NULL,
    order_shipping_tax Float DEFAULT NULL,
    coupon_discount    double DEFAULT NULL,
    coupon_code        Varchar(32) DEFAULT NULL,
    order_discount     double DEFAULT NULL,
    order_currency     Varchar(16) DEFAULT NULL,
    order_status       Varchar(1) DEFAULT NULL,
    cdate              Varchar(100) DEFAULT NULL,
    mdate              Varchar(100) DEFAULT NULL,
    ship_method        Varchar(255) DEFAULT NULL,
    customer_note      TEXT DEFAULT NULL,
    ip_address         Varchar(15) DEFAULT NULL,
    uploaded           integer,
    customer_name      VARCHAR(64),
    discount_rat       double
);
-- Re-keying after a customer upload and the customer screens look orders up by customer.
CREATE INDEX idx_vantorel_quote_order_customer_id ON vantorel_quote_order(customer_id);

-- Lines of the quote orders; order_item_id is unique over all orders.
CREATE TABLE vantorel_quote_order_item (
    order_item_id       integer PRIMARY KEY AUTOINCREMENT DEFAULT NULL,
    order_id            integer DEFAULT NULL,
    customer_info_id    Varchar(32) DEFAULT NULL,
    vendor_id           integer DEFAULT NULL,
    product_id          integer DEFAULT NULL,
    order_item_sku      Varchar(64) DEFAULT NULL,
    order_item_name     Varchar(64) DEFAULT NULL,
    product_quantity    integer DEFAULT NULL,
    product_item_price  double DEFAULT NULL,
    product_final_price double DEFAULT NULL,
    order_item_currency Varchar(16) DEFAULT NULL,
    order_item_subtotal double,
    order_status        Varchar(1) DEFAULT NULL,
    cdate               Varchar(100) DEFAULT NULL,
    mdate               Varchar(100) DEFAULT NULL,
    product_attribute   TEXT DEFAULT NULL,
    discount_rat        double
);
CREATE INDEX idx_vantorel_quote_order_item_order_id ON vantorel_quote_order_item(order_id);

-- ---------------------------------------------------------------------------
-- Local login users
-- ---------------------------------------------------------------------------

-- Users who logged in online on this device, for the offline login; password holds a salted digest only.
CREATE TABLE vantorel_login_user (
    indexId       INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    useName       TEXT NOT NULL UNIQUE,
    password      TEXT NOT NULL,
    clientId      TEXT NOT NULL,
    deviceId      TEXT NOT NULL,
    lastLoginTime TEXT,
    email         TEXT,
    companyName   TEXT,
    companyLink   TEXT
);

