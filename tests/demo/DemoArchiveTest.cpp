// The built demo archive, unpacked into a fresh home and opened as the demo login
// opens it: every read of the catalogue, library and customer screens must find
// what those screens show.
#include "Classes/Common/ConfigManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Login/LoginMode.h"
#include "Database/DataAccessManager.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/DocumentConverter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PdfDocument.h"
#include "tests/support/TestHome.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace fm = fnd::FileManager;

namespace {

// The parameter of the client tests: id is both the login name and the folder name, currency is
// compared with the stored price entity, and sign with the start of the price text.
struct DemoClient {
    const char* id;
    const char* currency;
    const char* sign;
};

// GoogleTest finds this by the argument's namespace and uses it to print the parameter; without it
// a failure would show the raw bytes of the struct.
void PrintTo(const DemoClient& c, std::ostream* os) { *os << c.id; }

const DemoClient kClients[] = {{"quenlar_", "CNY", "¥"}, {"brastim_", "USD", "$"}};

// True when some byte lies outside ASCII, as each byte of a multi-byte UTF-8 character does. The
// cast matters: where char is signed such bytes are negative and would not compare as 0x80 or
// more.
bool hasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Searching backwards from position 0 can match only at the start, so the rest of the text isn't
// scanned. An empty prefix matches.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A page's text with its line breaks as spaces: a long title wraps on its slide.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Unpacks the archive into a new home before each test, so what one test does to the files or the
// database can't reach the next. Tests of the bare archive use this fixture directly; those that
// need a session call demoLogin first.
class DemoArchive : public testsupport::TestHome {
protected:
    void SetUp() override {
        // Comes first because the clock set below belongs to the base fixture.
        TestHome::SetUp();
        // Discount windows count from the day the archive was built: read them today.
        clock->set(static_cast<double>(std::time(nullptr)));
        // Checked before unpacking so that a missing archive is reported as a build matter and not
        // as a failed unpack.
        ASSERT_FALSE(fnd::AppPaths::resourcePath("DEMO_Zh", "zip").empty()) << "the build makes DEMO_Zh.zip";
        ASSERT_TRUE(SkinManager::sharedInstance().initializeDemoZip());
    }

    // The session model's own demo login, on the unpacked folders.
    void demoLogin(const std::string& clientId) {
        // Fills data, which is null until then, so a test must call this before its first read.
        // The session is checked for both type and client id, so a login that left another client
        // active would show here.
        ASSERT_TRUE(testsupport::logIntoDemoClient(clientId));
        auto session = LoginMode::sharedInstance();
        ASSERT_EQ(session->loginType, LoginMode::Demo);
        ASSERT_EQ(session->clientID, clientId);
        data = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(data->hasModels());
    }

    std::string clientFolder(const std::string& id) {
        return fm::appendingPathComponent(fnd::AppPaths::documents(), id);
    }

    std::shared_ptr<DataAccessManager> data;
};

TEST_F(DemoArchive, UnpacksBothCompleteClientFoldersAndNothingElse) {
    EXPECT_FALSE(SkinManager::sharedInstance().needInitializeDemo());
    // Compares the whole listing, so a stray file or a third folder fails as surely as a missing
    // one. The expected names are in alphabetical order, not in the order of kClients.
    EXPECT_EQ(fm::contentsOfDirectory(fnd::AppPaths::documents()), (std::vector<std::string>{"brastim_", "quenlar_"}));
    for (const DemoClient& c : kClients) {
        SCOPED_TRACE(c.id);
        const std::string folder = clientFolder(c.id);
        // A size above 0 shows that the database was unpacked with content, not merely created.
        EXPECT_GT(fm::fileSize(fm::appendingPathComponent(folder, "vantorel_lite.sqlite")), 0);
        for (const char* sub : {"ProductImages", "CatalogImages", "ConfigImages", "LibraryImages", "Pdf", "Video",
                                "Keynote", "tempDownload", "SkinImages"}) {
            EXPECT_TRUE(fm::isDirectory(fm::appendingPathComponent(folder, sub))) << sub;
        }
        // The logo of the tab bar and of the login tiles, at both scales.
        std::string logo = SkinManager::getLogoPathWithClientId(std::string(c.id));
        ASSERT_FALSE(logo.empty());
        EXPECT_FALSE(gfx::Image::imageWithContentsOfFile(logo).isEmpty());
        gfx::Image logo2x = gfx::Image::imageWithContentsOfFile(folder + "/SkinImages/homelogo@2x.png");
        // The @2x picture must load with scale 2 and still report the size of the plain logo, so
        // that either one fills the same space on screen.
        EXPECT_EQ(logo2x.scale(), 2);
        EXPECT_EQ(logo2x.size(), gfx::imageSizeFromFile(logo));
        EXPECT_TRUE(fm::fileExists(folder + "/SkinImages/homelogo_highlight.png"));
    }
}

TEST_F(DemoArchive, ArchiveStaysSmallAndHoldsOnlyTheDemoFolders) {
    const std::string archive = fnd::AppPaths::resourcePath("DEMO_Zh", "zip");
    // The limit is 8,388,608 bytes, and the archive must stay below it. The LL suffix makes the
    // product 64 bits wide, like a large file size.
    EXPECT_LT(fm::fileSize(archive), 8LL * 1024 * 1024);
    unzFile zip = unzOpen64(archive.c_str());
    ASSERT_NE(zip, nullptr);
    int entries = 0;
    // The loop ends at the first answer other than UNZ_OK, be it the end of the list or an error.
    // The count after it catches a walk that broke off early.
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512] = {};
        // Only the entry's name is wanted: the null pointers with their zero sizes leave out the
        // file info, the extra field and the comment.
        ASSERT_EQ(unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        std::string entry = name;
        EXPECT_TRUE(startsWith(entry, "quenlar_/") || startsWith(entry, "brastim_/")) << entry;
        // A path with .. in it could lead out of the client's folder when unpacked. The test is a
        // plain substring search, so a name such as a..b is refused too.
        EXPECT_EQ(entry.find(".."), std::string::npos) << entry;
        ++entries;
    }
    unzClose(zip);
    EXPECT_GT(entries, 300);
}

// Joins the unpacked archive with a client as parameter, so each TEST_P below runs once for each
// entry of kClients.
class DemoClientTest : public DemoArchive, public ::testing::WithParamInterface<DemoClient> {};

TEST_P(DemoClientTest, ConfigurationShowsEveryModule) {
    demoLogin(GetParam().id);
    auto config = ConfigManager::sharedInstance();
    EXPECT_EQ(config->queryConfig()->desc, "1,1,1,1,1,1,1");
    // Eight module numbers, 0 to 7, are asked while the stored text has seven flags, so numbers
    // and flags don't pair off one to one. Keep that in mind when changing either.
    for (int module = 0; module <= 7; ++module) EXPECT_TRUE(config->isOnShow(module)) << module;
    EXPECT_EQ(config->leftPanelType(), "normal");
    EXPECT_TRUE(config->couldModifyPrice());
    for (const char* kind : {"date_format", "order_method"}) {
        // A missing value and an empty one fail alike, since value_or turns the first into the
        // second.
        EXPECT_FALSE(data->queryConfig(std::string(kind))->desc.value_or("").empty()) << kind;
    }
}

TEST_P(DemoClientTest, CategoryTreeLeadsToProductsWithPricesInTheClientsCurrency) {
    demoLogin(GetParam().id);
    // Parent 0 stands for the root: its children are the top categories, and the walk below starts
    // from it too.
    auto top = data->getCategoryWithParentCategoryid(0);
    ASSERT_GE(top.size(), 3u);
    int deepest = 0;
    std::set<int> listed;
    // Walks the tree as the category panel does: a category with children opens
    // them, a category without lists its products.
    std::function<void(int, int)> walk = [&](int parent, int depth) {
        auto children = data->getCategoryWithParentCategoryid(parent);
        // The count and the list come from separate calls and must agree, because the walk decides
        // by the count whether to descend and then loops over the list.
        EXPECT_EQ(data->getCategoryCountUnderCategoryid(parent), int(children.size()));
        for (const auto& c : children) {
            EXPECT_FALSE(c->category_name.value_or("").empty());
            // Each category is looked up again by its own id and asked for its parent, so the tree
            // holds when read upwards as well as downwards.
            EXPECT_EQ(data->getCategoryWithCategoryid(c->category_id)->category_id, c->category_id);
            EXPECT_EQ(data->getParentCategoryId(c->category_id), parent);
            deepest = std::max(deepest, depth);
            if (data->getCategoryCountUnderCategoryid(c->category_id) > 0) {
                walk(c->category_id, depth + 1);
                // Products of a category that has children aren't collected here. One attached to
                // such a category alone would be reported further down as listed nowhere.
                continue;
            }
            auto products = data->getProductsByCategory_id(c->category_id);
            EXPECT_FALSE(products.empty()) << "empty leaf " << c->category_name.value_or("");
            // A set, because the same product may sit in several leaves.
            for (const auto& p : products) listed.insert(p->product_id);
        }
    };
    // Top categories have depth 1, so the bound of 3 below asks for at least one category under a
    // child of a top category.
    walk(0, 1);
    EXPECT_GE(deepest, 3);
    // Products returned for the id -1 count as listed as well, although the walk doesn't reach
    // them through a leaf.
    for (const auto& p : data->getProductsByCategory_id(-1)) listed.insert(p->product_id);

    auto products = data->getAllProducts();
    ASSERT_GE(products.size(), 55u);
    int discounted = 0, onRequest = 0;
    for (const auto& p : products) {
        SCOPED_TRACE(p->product_sku.value_or("?"));
        EXPECT_TRUE(listed.count(p->product_id)) << "a product no category lists";
        EXPECT_FALSE(p->product_sku.value_or("").empty());
        EXPECT_FALSE(p->product_name.value_or("").empty());
        EXPECT_FALSE(p->product_s_desc.value_or("").empty());
        // Lengths are compared in bytes, and strictly: a long description that merely repeats the
        // short one fails.
        EXPECT_GT(p->product_l_desc.value_or("").size(), p->product_s_desc.value_or("").size());
        EXPECT_GT(p->product_stock, 0);
        auto price = data->getPriceEntityByProductId(p->product_id);
        EXPECT_EQ(price->currency, GetParam().currency);
        // A hidden price must give an empty text. The continue skips the sign check, which an
        // empty text would fail, and keeps such a product out of the discount count.
        if (price->isHidden()) {
            ++onRequest;
            EXPECT_EQ(price->strPrice(), "");
            continue;
        }
        EXPECT_TRUE(startsWith(price->strPrice(), GetParam().sign)) << price->strPrice();
        if (price->discount_flag) {
            ++discounted;
            // A discount must lower the price; an equal amount fails.
            EXPECT_LT(price->discount_price, price->price);
            EXPECT_TRUE(startsWith(price->strDiscountPrice(), GetParam().sign));
        }
    }
    // Reached only if enough discounts are in force at the fixture's clock, so this bound also
    // guards the setting of that clock.
    EXPECT_GE(discounted, 10);
    EXPECT_GE(onRequest, 1);
}

TEST_P(DemoClientTest, ProductsHaveImagesThumbnailsAttributesTagsAndRelatedProducts) {
    demoLogin(GetParam().id);
    int withAttributes = 0, withRelated = 0;
    for (const auto& p : data->getAllProducts()) {
        SCOPED_TRACE(p->product_sku.value_or("?"));
        auto images = data->getManyImageByKeyId(p->product_id);
        ASSERT_FALSE(images.empty());
        // The default picture has to come first, so the order of the returned list matters and not
        // just its content.
        EXPECT_EQ(images.front()->image_isdault, 1);
        ASSERT_NE(data->getImageByKeyId(p->product_id), nullptr);
        for (const auto& image : images) {
            std::string full = PublicFunction::filePathWithName(image->image_full_address.value_or(""), 1);
            std::string thumb = PublicFunction::filePathWithName(image->image_thumb_address.value_or(""), 1);
            gfx::Size fullSize = gfx::imageSizeFromFile(full);
            // Only the width of the full picture has a lower bound. The thumbnail needs a width
            // above 0, which shows it can be read, and may be as large as the two limits but no
            // larger.
            EXPECT_GE(fullSize.width, 400) << full;
            gfx::Size thumbSize = gfx::imageSizeFromFile(thumb);
            EXPECT_GT(thumbSize.width, 0) << thumb;
            EXPECT_LE(thumbSize.width, PublicFunction::kThumbWidth);
            EXPECT_LE(thumbSize.height, PublicFunction::kThumbHeight);
            // The local lookup must give the very path built above, which shows that it found the
            // picture and did not answer with a substitute.
            EXPECT_EQ(PublicFunction::getLocalImagePath(image->image_full_address, 1), full);
        }
        auto attributes = data->getProductAttributeByProductId(p->product_id);
        // Attributes and related products are counted, not required of each product; the bounds
        // after the loop say how many must have them. Tags, in contrast, are required throughout.
        if (!attributes.empty()) ++withAttributes;
        for (const auto& a : attributes) {
            EXPECT_FALSE(a->fieldName.value_or("").empty());
            EXPECT_FALSE(a->attributeList.value_or("").empty());
        }
        EXPECT_FALSE(data->getTagsByProductID(p->product_id).empty());
        auto related = data->getrelatedProductIDsByProductid(p->product_id);
        // The result may be absent as well as empty, and both count as no related products. The
        // first test must stay in front, as it guards the dereference.
        if (related && !related->empty()) ++withRelated;
    }
    EXPECT_GE(withAttributes, 40);
    EXPECT_GE(withRelated, 15);
    // The sync's list of product images finds every file on the device, so the
    // first sync of a demo user has nothing to fetch.
    for (const auto& entry : data->getPublishImages(true)) {
        // at() throws when a key is missing, so an entry without one of the two names fails the
        // test instead of passing with an empty path.
        EXPECT_TRUE(fm::fileExists(PublicFunction::filePathWithName(entry.at("imageFull"), 1)));
        EXPECT_TRUE(fm::fileExists(PublicFunction::filePathWithName(entry.at("imageThumb"), 1)));
    }
    auto tags = data->getAllProductTags();
    ASSERT_GE(tags.size(), 8u);
    for (const auto& tag : tags) {
        EXPECT_FALSE(tag->products.empty()) << tag->tag_name.value_or("");
        // The tag's name is used as search text, so a tag must lead to products in two ways: by
        // its own list and by the search.
        EXPECT_FALSE(data->getProductsBySearchString(tag->tag_name).empty()) << tag->tag_name.value_or("");
    }
    // Configuration icons, the tab bar's among them.
    auto icons = data->getAllIconAddress();
    ASSERT_FALSE(icons.empty());
    for (const auto& name : icons) EXPECT_TRUE(fm::fileExists(PublicFunction::filePathWithName(name, 3))) << name;
    auto bar = data->getFullImagePathByTitle(std::string("top bar"));
    ASSERT_TRUE(bar);
    // An exact size, unlike the lower bounds used for product pictures: a redrawn bar of other
    // dimensions fails here.
    EXPECT_EQ(gfx::imageSizeFromFile(PublicFunction::filePathWithName(*bar, 3)), (gfx::Size{1024, 66}));
}

TEST_P(DemoClientTest, LibraryFilesOpenWithTheirCoversAndPdfsHaveSeveralPages) {
    demoLogin(GetParam().id);
    auto categories = data->getLibraryCategorys();
    ASSERT_GE(categories.size(), 3u);
    size_t inCategories = 0;
    for (const auto& c : categories) {
        auto files = data->getLibFilesBycatalogId(c->categoryID);
        EXPECT_FALSE(files.empty()) << c->name.value_or("");
        inCategories += files.size();
    }
    auto files = data->getAllLibFiles();
    // The sum over the categories must equal the full list: categories of 2, 3 and 1 files need a
    // list of 6. One file without a category, or one listed twice, breaks it.
    EXPECT_EQ(files.size(), inCategories);
    std::set<int> types;
    for (const auto& f : files) {
        SCOPED_TRACE(f->file_name.value_or("?"));
        // Turns the stored type text into the number that the path lookup and the branches below
        // work with.
        int type = PublicFunction::getFileType(f->type);
        types.insert(type);
        std::string path = PublicFunction::filePathWithName(f->file_name.value_or(""), type);
        // A video is let through whatever the size check says; for the other types the check must
        // succeed.
        EXPECT_TRUE(PublicFunction::safeSizeOfPath(path) || type == PublicFunction::VideoFile);
        EXPECT_TRUE(PublicFunction::formatDate(f->date).has_value());
        EXPECT_FALSE(f->infoShow().empty());
        // The cover is the file's own picture, not the placeholder of its type.
        std::string cover = PublicFunction::getLocalImagePath(f->cover_image, type);
        // The cover is looked up by the file's type, yet must resolve to the path built with 4,
        // whatever that type is.
        EXPECT_EQ(cover, PublicFunction::filePathWithName(f->cover_image.value_or(""), 4));
        EXPECT_FALSE(gfx::Image::imageWithContentsOfFile(cover).isEmpty());
        // Looks the file up by name and expects its own id, so two library files can't share a
        // name.
        EXPECT_EQ(data->getFileIDbyFileName(f->file_name), f->id);
        if (type == PublicFunction::PdfFile) {
            auto pdf = gfx::PdfDocument::openFile(path);
            ASSERT_NE(pdf, nullptr);
            EXPECT_GE(pdf->pageCount(), 3);
            // The title inside the PDF must equal the one in the database, so changing either
            // means changing both.
            EXPECT_EQ(pdf->title(), f->title.value_or(""));
        }
        if (type == PublicFunction::VideoFile) {
            EXPECT_FALSE(f->duration().empty());
            // A Motion-JPEG AVI: its frames are pictures of their own.
            std::string video;
            ASSERT_TRUE(fm::readFile(path, video));
            // A RIFF file starts with its tag, then four bytes of length, then the form type;
            // hence the second comparison starts at byte 8.
            EXPECT_EQ(video.substr(0, 4), "RIFF");
            EXPECT_EQ(video.substr(8, 4), "AVI ");
            // Marks a compressed video frame of stream 0. The first match is taken as the first
            // frame: four bytes of tag, four of length, then the picture.
            size_t frame = video.find("00dc");
            ASSERT_NE(frame, std::string::npos);
            std::uint32_t size = 0;
            // The length is stored with its lowest byte first, so the loop runs from the last byte
            // back. Bytes 10 27 00 00 in hex give 0, 0, 0x27 and then 0x2710, which is 10000. The
            // cast keeps bytes from 0x80 up from turning negative and spoiling the upper bits.
            for (int i = 3; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(video[frame + 4 + size_t(i)]);
            gfx::Image first = gfx::Image::imageWithData(video.substr(frame + 8, size));
            EXPECT_EQ(first.pixelWidth(), 320);
            EXPECT_EQ(first.pixelHeight(), 240);
        }
    }
    // Set equality works both ways: each of the three types must occur, and a file of some other
    // type fails.
    EXPECT_EQ(types, (std::set<int>{PublicFunction::PdfFile, PublicFunction::VideoFile, PublicFunction::KeynoteFile}));
    EXPECT_FALSE(data->getAllLibFilesOrderByDate().empty());
    // One picture entry for each file, so none is dropped or doubled in the list of covers.
    EXPECT_EQ(data->getAllFilesImg().size(), files.size());

    // Catalogues are linked to the products they show.
    int linked = 0;
    for (const auto& p : data->getAllProducts()) {
        if (!data->getProductRelatedFilesByProductId(p->product_id).empty()) ++linked;
    }
    EXPECT_GE(linked, 40);
}

// The deck is a real presentation: its parts are in the archive and the office
// suite turns it into one PDF page a slide, with the text the slides hold.
TEST_P(DemoClientTest, TheSlideDeckConvertsToPdfPagesWithItsSlideText) {
    demoLogin(GetParam().id);
    std::shared_ptr<vantorel_library_files_Entity> deck;
    // The loop doesn't stop at a match, so with several such files the last would be used. None at
    // all leaves deck null, which the next check catches.
    for (const auto& f : data->getAllLibFiles())
        if (f->type == "PPT") deck = f;
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(PublicFunction::getFileType(deck->type), PublicFunction::KeynoteFile);
    // The stored type is PPT, while the text shown says PPTX and names the slide count. That count
    // must stay equal to the page count checked after the conversion.
    EXPECT_TRUE(startsWith(deck->infoShow(), "PPTX 3 slides ")) << deck->infoShow();
    EXPECT_TRUE(deck->duration().empty());
    const std::string path =
        PublicFunction::filePathWithName(deck->file_name.value_or(""), PublicFunction::KeynoteFile);
    ASSERT_TRUE(PublicFunction::safeSizeOfPath(path)) << path;

    // A PPTX file is itself a zip package, so the reader used for the archive can look inside it.
    unzFile zip = unzOpen64(path.c_str());
    ASSERT_NE(zip, nullptr);
    for (const char* part :
         {"[Content_Types].xml", "_rels/.rels", "ppt/presentation.xml", "ppt/_rels/presentation.xml.rels",
          "ppt/slideMasters/slideMaster1.xml", "ppt/slideLayouts/slideLayout1.xml", "ppt/theme/theme1.xml",
          "ppt/slides/slide1.xml", "ppt/slides/slide3.xml", "ppt/slides/_rels/slide3.xml.rels"}) {
        // The last argument asks for a case-sensitive match, so a part whose name differs only in
        // case counts as missing.
        EXPECT_EQ(unzLocateFile(zip, part, 1), UNZ_OK) << part;
    }
    unzClose(zip);

    // Placed after the package checks so that these still run on a machine without the office
    // suite; the skip leaves out just the rest of the test.
    if (!fnd::DocumentConverter::isAvailable()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::string out = fm::appendingPathComponent(home, "converted");
    ASSERT_TRUE(fm::createDirectory(out, true));
    // Kept apart from pdfPath because a failed conversion also answers, but without a path. The
    // two checks after the wait can then tell no answer from a refusal.
    bool answered = false;
    std::optional<std::string> pdfPath;
    fnd::DocumentConverter::convertToPdf(path, out, 120, [&](std::optional<std::string> made) {
        answered = true;
        pdfPath = made;
    });
    // Keeps things running until the callback has been called. The callback writes to locals of
    // this test, so the wait has to happen before they go out of scope.
    ASSERT_TRUE(drive([&] { return answered; }, 150));
    ASSERT_TRUE(pdfPath) << "the office suite did not convert " << path;
    auto pdf = gfx::PdfDocument::openFile(*pdfPath);
    ASSERT_NE(pdf, nullptr);
    ASSERT_EQ(pdf->pageCount(), 3);
    // The title's first capital letter is found, then the last space at or before it, and the text
    // after that space is kept. With four Chinese characters of three bytes, a space and "Spring
    // Sale", the capital is at 13, the space at 12, and the cut at 13. With no space in front,
    // npos + 1 wraps to 0 and the whole title is used.
    const std::string title = deck->title.value_or("");
    // The English half of a bilingual title: it reads back whatever fonts the desktop has.
    const std::string latin =
        title.substr(title.find_last_of(' ', title.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) + 1);
    EXPECT_NE(oneLine(pdf->pageText(1)).find(latin), std::string::npos) << oneLine(pdf->pageText(1));
    EXPECT_NE(oneLine(pdf->pageText(2)).find("Featured products"), std::string::npos) << oneLine(pdf->pageText(2));
    EXPECT_NE(oneLine(pdf->pageText(3)).find("Contact"), std::string::npos) << oneLine(pdf->pageText(3));
    // The products the deck is linked to are the ones it shows, with their prices.
    int shown = 0;
    for (const auto& p : data->getAllProducts()) {
        auto linked = data->getProductRelatedFilesByProductId(p->product_id);
        // Leaves out products whose linked files don't include this deck; a product with no linked
        // files is left out too.
        if (std::none_of(linked.begin(), linked.end(), [&](const auto& f) { return f->id == deck->id; })) continue;
        ++shown;
        const std::string name = p->product_name.value_or("");
        // Keeps the name from its first capital letter on. With no capital the search gives npos,
        // which min lowers to the name's length; substr then returns an empty text instead of
        // throwing, and the search below finds that in any page.
        const std::string english =
            name.substr(std::min(name.size(), name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
        EXPECT_NE(oneLine(pdf->pageText(2)).find(english), std::string::npos)
            << name << " in " << oneLine(pdf->pageText(2));
    }
    // Without this bound a deck linked to no product would pass, as the loop would have checked
    // nothing.
    EXPECT_GE(shown, 4);
    // Asks for the currency sign somewhere on the second page, not beside each product.
    EXPECT_NE(oneLine(pdf->pageText(2)).find(GetParam().sign), std::string::npos) << oneLine(pdf->pageText(2));
}

TEST_P(DemoClientTest, CustomersHaveAttributesAddressesAndContacts) {
    demoLogin(GetParam().id);
    auto customers = data->getAllCustomers(false);
    ASSERT_GE(customers.size(), 15u);
    EXPECT_GE(data->getAllAttributes().size(), 3u);
    int chineseNames = 0;
    // The map's key is the customer id, which the lookup by name at the end of the loop must give
    // back. That makes each name lead to one customer.
    for (const auto& [id, c] : customers) {
        SCOPED_TRACE(c->customer_name);
        EXPECT_GT(id, 0);
        EXPECT_FALSE(c->customer_info_id.empty());
        if (hasNonAscii(c->customer_name)) ++chineseNames;
        // These stop the test before front() is called, which on an empty list is undefined.
        ASSERT_FALSE(c->attribute.empty());
        EXPECT_FALSE(c->attribute.front()->fieldName.value_or("").empty());
        ASSERT_FALSE(c->address.empty());
        ASSERT_FALSE(c->contact.empty());
        // Exactly one address and one contact may be the default: none fails, and so do two.
        EXPECT_EQ(std::count_if(c->address.begin(), c->address.end(), [](const auto& a) { return a->isDefault; }), 1);
        EXPECT_EQ(std::count_if(c->contact.begin(), c->contact.end(), [](const auto& k) { return k->isDeful; }), 1);
        EXPECT_FALSE(c->address.front()->customerCity.value_or("").empty());
        EXPECT_FALSE(c->contact.front()->last_name.value_or("").empty());
        EXPECT_EQ(data->customerModel->getCustomerByCustomerName(c->customer_name)->customer_id, id);
    }
    // The CNY client's customers bear Chinese names, for the pinyin grouping.
    const int expected = std::string(GetParam().currency) == "CNY" ? int(customers.size()) : 0;
    EXPECT_EQ(chineseNames, expected);
    // This test adds no customer, so the answer describes the data as unpacked.
    EXPECT_EQ(data->getLastLocalCustomerId(), 0);
}

// The currency becomes the last part of each test's name, as in
// Clients/DemoClientTest.ConfigurationShowsEveryModule/CNY. GoogleTest needs these names to be
// unique, so a further client with a currency already in use would need another naming rule.
INSTANTIATE_TEST_SUITE_P(Clients, DemoClientTest, ::testing::ValuesIn(kClients),
                         [](const auto& info) { return std::string(info.param.currency); });

} // namespace
