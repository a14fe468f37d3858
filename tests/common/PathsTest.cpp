/*
 * Checks where files lie on disk, which addresses they are fetched from, and the settings those
 * addresses are built from. Most paths combine the client ID in LoginMode, a numeric file type and
 * a file name, so the fixture sets an ID before each test. Names and IDs can come from a server,
 * and one that would leave its folder gives an empty path or no address. The later tests cover the
 * moving of client folders, the repair of missing server settings in the user defaults, and the
 * size limits for documents.
 */
#include "Classes/Common/LanguageManager.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ServerInfo.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Network/HttpNetworkCtrl.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TestHome.h"

#include <string>

namespace fm = fnd::FileManager;

namespace {

// Drops the language manager after each test, because the web address tests switch its language.
class Paths : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        LoginMode::sharedInstance()->clientID = "ACME_01";
        LoginMode::sharedInstance()->acountID = "sam";
    }
    void TearDown() override {
        LanguageManager::resetSharedInstance();
        TestHome::TearDown();
    }
    std::string documents() const { return fnd::AppPaths::documents(); }
    std::string host() const { return ServerInfo::kConfiguredServerHost; }
};

// The two sides treat the same input differently. The local path uses the client ID in lower case
// and keeps the space, while the address keeps the ID as it is and escapes the space. The folder
// names differ too, as Pdf/ and library/pdf/ do for code 5. Codes 8, 0 and 42 have no folder of
// their own and use that of the client.
TEST_F(Paths, LocalPathAndDownloadAddressByTypeCode) {
    const struct {
        int type;
        const char* folder;   // local folder, "" for the client folder itself
        const char* download; // download folder, "" for none
    } cases[] = {
        {1, "ProductImages/", "product/"},
        {2, "CatalogImages/", "CatalogImages/"},
        {3, "ConfigImages/", "icon/"},
        {4, "LibraryImages/", "library/cover_image/"},
        {5, "Pdf/", "library/pdf/"},
        {6, "Video/", "library/vedio/"},
        {7, "Keynote/", "library/keynote/"},
        {8, "", ""},
        {0, "", ""},
        {42, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(PublicFunction::filePathWithName("a 1.jpg", c.type),
                  documents() + "/acme_01/" + c.folder + "a 1.jpg");
        EXPECT_EQ(PublicFunction::fileURLWithName("a 1.jpg", c.type),
                  "http://" + host() + ":480/vantorel_saas/images/ACME_01/" + c.download + "a%201.jpg");
    }
}

TEST_F(Paths, DownloadAddressEscapesWhatCannotStandInAUrl) {
    EXPECT_EQ(PublicFunction::fileURLWithName(std::nullopt, 1), std::nullopt);
    // Each UTF-8 byte is escaped on its own, so one Chinese character becomes three escapes.
    EXPECT_EQ(PublicFunction::fileURLWithName("\u4EA7\u54C1.png", 1),
              "http://" + host() + ":480/vantorel_saas/images/ACME_01/product/%E4%BA%A7%E5%93%81.png");
    // Left plain, "?" would start a query, "#" would cut the rest off, and "%" would be taken for
    // the start of an escape.
    EXPECT_EQ(PublicFunction::fileURLWithName("a?b#c%d.png", 1),
              "http://" + host() + ":480/vantorel_saas/images/ACME_01/product/a%3Fb%23c%25d.png");
}

TEST_F(Paths, ServerFileNamesThatLeaveTheirFolderAreRefused) {
    // The last name is built with its length, because the text would otherwise end at the zero
    // byte. File functions that take C strings would stop there too and open "a".
    const std::string bads[] = {"", ".", "..", "../x.png", "a/b.png", "a\\b.png", std::string("a\0b", 3)};
    for (const std::string& bad : bads) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(PublicFunction::filePathWithName(bad, 1), "");
        // Code 8 adds no folder, so here ".." would lead straight out of the client folder.
        EXPECT_EQ(PublicFunction::filePathWithName(bad, 8), "");
        EXPECT_EQ(PublicFunction::fileURLWithName(bad, 1), std::nullopt);
        EXPECT_EQ(HttpNetworkCtrl::temporaryPathFor("acme_01", 1, bad), "");
    }
    // The client ID is a part of the path as well, so a harmless file name does not make up for a
    // bad ID.
    LoginMode::sharedInstance()->clientID = "../other";
    EXPECT_EQ(PublicFunction::filePathWithName("a.png", 1), "");
    EXPECT_EQ(PublicFunction::fileURLWithName("a.png", 1), std::nullopt);
}

TEST_F(Paths, DownloadsUseThePrivateTemporaryFolder) {
    // Partial downloads are kept per client, file type and name, so a resume never
    // appends one file's bytes to another's.
    std::string partial = HttpNetworkCtrl::temporaryPathFor("ACME_01", 1, "a 1.jpg");
    // rfind with position 0 looks only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(partial.rfind(fnd::AppPaths::tmp() + "/", 0), 0u);
    // Each comparison changes a single argument, so each must affect the path by itself.
    EXPECT_NE(partial, HttpNetworkCtrl::temporaryPathFor("ACME_01", 2, "a 1.jpg"));
    EXPECT_NE(partial, HttpNetworkCtrl::temporaryPathFor("other", 1, "a 1.jpg"));
    EXPECT_EQ(fnd::AppPaths::tmp().rfind(home, 0), 0u);
}

// The comparison is exact and respects case: "pdf" is not "PDF". Whatever is not recognised, no
// value included, ends as 7, the same code as "KEYNOTE".
TEST(FileTypeWords, OnlyExactWordsNameDocuments) {
    EXPECT_EQ(PublicFunction::getFileType("PDF"), 5);
    EXPECT_EQ(PublicFunction::getFileType("VEDIO"), 6);
    EXPECT_EQ(PublicFunction::getFileType("pdf"), 7);
    EXPECT_EQ(PublicFunction::getFileType("KEYNOTE"), 7);
    EXPECT_EQ(PublicFunction::getFileType(std::nullopt), 7);
}

// Codes 5, 6 and 7 have placeholders of their own, and the other codes tried here share
// fileDefault.png. The resource folder is shared state and is put back by hand at the end, so keep
// to EXPECT in between.
TEST_F(Paths, LocalImageFallsBackToThePlaceholderOfItsCode) {
    const std::string resources = testsupport::makeScratchFolder("placeholders");
    for (const char* n :
         {"fileDefault.png", "icon-default_pdf.png", "icon-default_video.png", "icon-default_slide.png"})
        fm::writeFileAtomically(resources + "/" + n, "\x89PNG\r\n\x1a\n");
    const std::string saved = fnd::AppPaths::resources();
    fnd::AppPaths::setResources(resources);

    EXPECT_EQ(PublicFunction::getLocalImagePath("cover.png", 5), resources + "/icon-default_pdf.png");
    EXPECT_EQ(PublicFunction::getLocalImagePath("cover.png", 6), resources + "/icon-default_video.png");
    EXPECT_EQ(PublicFunction::getLocalImagePath("cover.png", 7), resources + "/icon-default_slide.png");
    EXPECT_EQ(PublicFunction::getLocalImagePath("cover.png", 1), resources + "/fileDefault.png");
    EXPECT_EQ(PublicFunction::getLocalImagePath(std::nullopt, 1), resources + "/fileDefault.png");

    // A document's cover lies with the library images; a file that is no image is not used.
    fm::createDirectory(documents() + "/acme_01/LibraryImages", true);
    // Only the signature is genuine; what follows could not be decoded. The path lookup accepts it
    // because it judges the first bytes, whereas getLocalImage falls back to the placeholder when
    // decoding fails.
    fm::writeFileAtomically(documents() + "/acme_01/LibraryImages/cover.png", "\x89PNG\r\n\x1a\nrest");
    fm::writeFileAtomically(documents() + "/acme_01/LibraryImages/broken.png", "not an image");
    EXPECT_EQ(PublicFunction::getLocalImagePath("cover.png", 5), documents() + "/acme_01/LibraryImages/cover.png");
    EXPECT_EQ(PublicFunction::getLocalImagePath("cover.png", 4), documents() + "/acme_01/LibraryImages/cover.png");
    EXPECT_EQ(PublicFunction::getLocalImagePath("broken.png", 4), resources + "/fileDefault.png");

    fnd::AppPaths::setResources(saved);
    fm::removeItem(resources);
}

TEST_F(Paths, CreateDirectoryOnlyInsideDocuments) {
    PublicFunction::createDirectoryifNeed("acme_01/ProductImages");
    EXPECT_TRUE(fm::isDirectory(documents() + "/acme_01/ProductImages"));

    // Something already there (even a file) is left alone.
    fm::writeFileAtomically(documents() + "/acme_01/tempDownload", "x");
    PublicFunction::createDirectoryifNeed("acme_01/tempDownload");
    EXPECT_FALSE(fm::isDirectory(documents() + "/acme_01/tempDownload"));

    // The third name starts inside the client folder and climbs out later, so looking only at the
    // beginning of a name would not stop it.
    for (const char* bad : {"", "../escaped", "acme_01/../../escaped", "/abs/folder"}) {
        PublicFunction::createDirectoryifNeed(bad);
    }
    // Looks in the places that a climbing or an absolute name could have reached.
    EXPECT_FALSE(fm::fileExists(home + "/escaped"));
    EXPECT_FALSE(fm::fileExists(fm::deletingLastPathComponent(home) + "/escaped"));
    EXPECT_FALSE(fm::fileExists("/abs/folder"));
}

// "Beta" keeps its name because "beta" already exists, and moving one onto the other could mix the
// data of two folders. "gamma" is in lower case already and stays as it is.
TEST_F(Paths, ClientFoldersMoveToLowerCaseUnlessTaken) {
    fm::createDirectory(documents() + "/ACME_01", true);
    fm::writeFileAtomically(documents() + "/ACME_01/vantorel_lite.sqlite", "db");
    fm::createDirectory(documents() + "/Beta", true);
    fm::createDirectory(documents() + "/beta", true);
    fm::createDirectory(documents() + "/gamma", true);

    PublicFunction::changeAllClientFolderToLower();

    EXPECT_FALSE(fm::fileExists(documents() + "/ACME_01"));
    EXPECT_TRUE(fm::fileExists(documents() + "/acme_01/vantorel_lite.sqlite"));
    EXPECT_TRUE(fm::isDirectory(documents() + "/Beta"));
    EXPECT_TRUE(fm::isDirectory(documents() + "/beta"));
    EXPECT_TRUE(fm::isDirectory(documents() + "/gamma"));
}

// moveAllClientFolderToTmp takes entries out of the temporary folder and puts them into the
// documents under lower-case names. "Taken" is a plain file and "taken" a folder, so the name
// alone decides whether a place is occupied.
TEST_F(Paths, TemporaryEntriesMoveIntoDocuments) {
    fm::createDirectory(fnd::AppPaths::tmp() + "/OLD_Client", true);
    fm::writeFileAtomically(fnd::AppPaths::tmp() + "/OLD_Client/vantorel_lite.sqlite", "db");
    fm::createDirectory(documents() + "/taken", true);
    fm::writeFileAtomically(fnd::AppPaths::tmp() + "/Taken", "stays");

    PublicFunction::moveAllClientFolderToTmp();

    EXPECT_TRUE(fm::fileExists(documents() + "/old_client/vantorel_lite.sqlite"));
    EXPECT_FALSE(fm::fileExists(fnd::AppPaths::tmp() + "/OLD_Client"));
    EXPECT_TRUE(fm::fileExists(fnd::AppPaths::tmp() + "/Taken"));
    EXPECT_TRUE(fm::isDirectory(documents() + "/taken"));
}

// The argument is a file address with its scheme, not a bare path.
TEST_F(Paths, BackupExclusionOfAMissingItemFails) {
    EXPECT_FALSE(PublicFunction::addSkipBackupAttributeToItemAtURL("file://" + documents() + "/missing"));
}

// After the store is emptied, GetServer fills in each missing setting and also writes it back, so
// code that reads the defaults directly sees the same values.
TEST_F(Paths, GetServerRepairsMissingKeysAfterAClearedStore) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("unrelated", "x");
    PublicFunction::clearUserDefault();
    EXPECT_FALSE(defaults.hasKey("unrelated"));

    auto server = PublicFunction::GetServer();
    EXPECT_EQ(server->strIP, host());
    EXPECT_EQ(server->httpPort, 48080);
    EXPECT_EQ(server->websiteServer, "VantorelSaas");
    EXPECT_EQ(server->imageIP, host());
    EXPECT_EQ(server->imageHttpPort, 480);
    EXPECT_EQ(server->imageWebsiteServer, "vantorel_saas");
    EXPECT_EQ(server->imageUrlStr(), host() + ":480/vantorel_saas");
    EXPECT_EQ(defaults.stringForKey("IP"), host());
    EXPECT_EQ(defaults.integerForKey("Port"), 48080);
    EXPECT_EQ(defaults.stringForKey("Path"), "VantorelSaas");
    EXPECT_EQ(defaults.stringForKey("ImageIP"), host());
    EXPECT_EQ(defaults.integerForKey("ImagePort"), 480);
    EXPECT_EQ(defaults.stringForKey("ImagePath"), "vantorel_saas");
    // A second call returns the same object, so what one caller holds is what the others see.
    EXPECT_EQ(PublicFunction::GetServer(), server);
}

// A port must be a number and is replaced in the store too, but an empty path is a valid setting
// that means the root of the server.
TEST_F(Paths, GetServerReplacesAPortThatIsNoNumberButKeepsAnEmptyPath) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("IP", "127.0.0.1");
    defaults.setString("Port", "abc");
    defaults.setString("Path", "");
    defaults.setInteger("ImagePort", 80);
    defaults.setString("ImagePath", "");

    auto server = PublicFunction::GetServer();
    EXPECT_EQ(server->httpPort, 48080);
    EXPECT_EQ(defaults.integerForKey("Port"), 48080);
    EXPECT_EQ(server->websiteServer, "");
    EXPECT_EQ(defaults.stringForKey("Path"), "");
    // Port 80 is the default for HTTP and is left out, and the empty path adds no slash. Only IP
    // was set here, and the image host follows it.
    EXPECT_EQ(server->imageUrlStr(), "127.0.0.1");
    EXPECT_EQ(PublicFunction::fileURLWithName("s.zip", 8), "http://127.0.0.1/images/ACME_01/s.zip");
}

// Unlike clearUserDefault, which removes unrelated keys, a reset touches the server settings and
// leaves "kept" alone.
TEST_F(Paths, ResetWritesTheDefaultsBack) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("IP", "10.0.0.1");
    defaults.setInteger("ImagePort", 9000);
    defaults.setString("kept", "yes");
    PublicFunction::resetUserSetting();
    EXPECT_EQ(defaults.stringForKey("IP"), host());
    EXPECT_EQ(defaults.integerForKey("ImagePort"), 480);
    EXPECT_EQ(defaults.stringForKey("ImagePath"), "vantorel_saas");
    EXPECT_EQ(defaults.stringForKey("kept"), "yes");
}

// Left plain, the "&" and "=" in the account would add a parameter of their own, and the "#" in
// the client ID would cut off the rest. The "@" that joins the two IDs is not escaped.
TEST_F(Paths, WebPageAddressesEscapeTheIds) {
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setString("IP", "example.test");
    LoginMode::sharedInstance()->acountID = "sam&x=1";
    LoginMode::sharedInstance()->clientID = "AC ME#";
    LanguageManager::sharedInstance().setCurrentLanguage(1);
    EXPECT_EQ(PublicFunction::editUserUrl(),
              "http://example.test:480/vantorel_saas/index.php?option=com_news&view=check"
              "&username=sam%26x%3D1@AC%20ME%23&from=app&lan=en");
    EXPECT_EQ(PublicFunction::forgetPassWordUrl(),
              "http://example.test:480/vantorel_saas/index.php?option=com_forgetpw&view=newsletter");
    LanguageManager::sharedInstance().setCurrentLanguage(2);
    EXPECT_NE(PublicFunction::editUserUrl().find("&lan=zh"), std::string::npos);
    // The language changes the option in this address, while editUserUrl carries it as the lan
    // parameter.
    EXPECT_EQ(PublicFunction::forgetPassWordUrl(),
              "http://example.test:480/vantorel_saas/index.php?option=com_cforgetpw&view=newsletter");
}

// The limits are 20, 40 and 5 times 1024 * 1024 bytes. A model that matches no known prefix gets
// the smallest, as does an empty name.
TEST(DocumentSizeLimit, ByMachineModelPrefix) {
    const struct {
        const char* machine;
        long long limit;
    } cases[] = {
        {"iPad2,1", 20971520}, {"iPad3,4", 41943040}, {"x86_64", 41943040},
        {"iPad4,1", 5242880},  {"aarch64", 5242880},  {"", 5242880},
    };
    for (const auto& c : cases) EXPECT_EQ(PublicFunction::maxSizeForMachine(c.machine), c.limit) << c.machine;
}

TEST_F(Paths, SafeSizeRefusesMissingEmptyAndTooLargeFiles) {
    const std::string path = documents() + "/doc.pdf";
    EXPECT_FALSE(PublicFunction::safeSizeOfPath(path));
    fm::writeFileAtomically(path, "");
    EXPECT_FALSE(PublicFunction::safeSizeOfPath(path));
    fm::writeFileAtomically(path, "%PDF");
    EXPECT_TRUE(PublicFunction::safeSizeOfPath(path));
    // One byte over the limit, which is taken from the device so that the test holds on whatever
    // machine it runs.
    fm::writeFileAtomically(path, std::string(PublicFunction::getMaxSizeForDevice() + 1, 'x'));
    EXPECT_FALSE(PublicFunction::safeSizeOfPath(path));
    // A folder exists but is no document, so it is refused as well.
    EXPECT_FALSE(PublicFunction::safeSizeOfPath(documents()));
}

} // namespace

namespace {

// Uses the fixture from above, since an unnamed namespace opened again in the same file is the
// same one.
TEST_F(Paths, ClientFoldersFoldTheCaseOfEveryLetter) {
    // The capital is the bytes C3 84 and the small letter C3 A4, so lowering ASCII letters alone
    // would leave it unchanged and give one client two folders. The literals are split because a
    // hexadecimal escape runs on through each hexadecimal digit after it, and the "C" or "c" that
    // follows is one.
    const std::string expected = documents() + "/\xC3\xA4"
                                               "cme/ProductImages/a.jpg"; // äcme
    for (const char* client : {"\xC3\x84"
                               "CME",
                               "\xC3\xA4"
                               "cme",
                               "\xC3\x84"
                               "cMe"}) { // ÄCME, äcme, ÄcMe
        LoginMode::sharedInstance()->clientID = client;
        EXPECT_EQ(PublicFunction::filePathWithName("a.jpg", 1), expected) << client;
    }
}

} // namespace
