/*
 * Checks against real files how a picture name becomes a path, how skin and demo archives unpack,
 * and which archives are refused. A fixture test gets a client folder under documents and a
 * scratch resources folder, plants files with put or writeZip, calls SkinManager or ZipArchive,
 * then inspects both the answer and what is left on disk. The resources path and the screen scale
 * source are shared across tests, so the fixture resets them after each one. Several tests reuse
 * one archive path or folder, so the order of their steps is part of what they check.
 */
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/ZipArchive.h"
#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/support/TestHome.h"

#include <minizip/zip.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace fm = fnd::FileManager;

namespace {

// Entries go into the archive in the order given. Tests put a good entry ahead of a bad one to
// tell a refusal made up front from one made halfway through unpacking.
struct ZipEntry {
    std::string name;
    std::string data;
    bool badChecksum = false;
};

// Writes a real zip file; an entry with badChecksum is stored with a wrong CRC.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    // APPEND_STATUS_CREATE starts a new archive, so a test can call writeZip repeatedly on the
    // same path. A failed ASSERT in here leaves only this helper, and the calling test runs on
    // with the failure recorded.
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        if (e.badChecksum) {
            // Method 0 with the raw flag 1 stores the bytes as they are and leaves the size and
            // CRC to the caller. In normal mode minizip computes the CRC itself, and a wrong one
            // could not be written.
            ASSERT_EQ(zipOpenNewFileInZip2(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1),
                      ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
            ASSERT_EQ(zipCloseFileInZipRaw(zf, e.data.size(), 0xDEADBEEF), ZIP_OK);
            continue;
        }
        ASSERT_EQ(zipOpenNewFileInZip64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        // An entry without data, such as the folder entry "SkinImages/", is still opened and
        // closed, so it appears in the archive's directory with size zero.
        if (!e.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// The result of readFile is not looked at: text starts out empty, and the comparison with the
// expected text is what reveals a file that could not be read.
std::string contents(const std::string& path) {
    std::string text;
    fm::readFile(path, text);
    return text;
}

class Skins : public testsupport::TestHome {
protected:
    void SetUp() override {
        TestHome::SetUp();
        // The ID is upper case and the folder below is lower case on purpose: SkinManager has to
        // turn ACME_01 into acme_01 to find the skin.
        LoginMode::sharedInstance()->clientID = "ACME_01";
        client = fnd::AppPaths::documents() + "/acme_01";
        skin = client + "/SkinImages";
        savedResources = fnd::AppPaths::resources();
        resources = testsupport::makeScratchFolder("skin-resources");
        fnd::AppPaths::setResources(resources);
        // Only the client folder is made. The skin folder stays absent because initializeSkinImage
        // unpacks only when it is missing.
        fm::createDirectory(client, true);
    }
    void TearDown() override {
        fnd::AppPaths::setResources(savedResources);
        fm::removeItem(resources);
        // The source set by the scale test holds a reference to a local counter, so it must be
        // replaced before a later test asks for the scale.
        SkinManager::setScreenScaleSource([] { return std::optional<double>(1.0); });
        TestHome::TearDown();
    }
    void useScale(double scale) {
        SkinManager::setScreenScaleSource([scale] { return std::optional<double>(scale); });
    }
    // Creates missing parent folders first, so putting a picture under skin also brings the skin
    // folder into being. An existing file gets the new text.
    void put(const std::string& path, const std::string& text = "img") {
        fm::createDirectory(fm::deletingLastPathComponent(path), true);
        fm::writeFileAtomically(path, text);
    }
    std::string client, skin, resources, savedResources;
};

// Files are added from the weakest candidate to the strongest, and each new one must win at once:
// resources at 2x beats resources at 1x, a plain skin picture beats both, and the skin's 2x
// picture beats all three. The same name gets three different answers, so an earlier answer must
// not stick.
TEST_F(Skins, LookupOrderAtScaleTwo) {
    useScale(2.0);
    put(resources + "/button.png");
    put(resources + "/button@2x.png");
    EXPECT_EQ(SkinManager::skinImagePathFromImageName("button.png"), resources + "/button@2x.png");
    put(skin + "/button.png");
    EXPECT_EQ(SkinManager::skinImagePathFromImageName("button.png"), skin + "/button.png");
    put(skin + "/button@2x.png");
    EXPECT_EQ(SkinManager::skinImagePathFromImageName("button.png"), skin + "/button@2x.png");
    // Any four-character ending gives way to "@2x.png".
    put(skin + "/photo@2x.png");
    // The exact name exists too, yet the 2x file with the other ending is preferred.
    put(skin + "/photo.jpg");
    EXPECT_EQ(SkinManager::skinImagePathFromImageName("photo.jpg"), skin + "/photo@2x.png");
    EXPECT_TRUE(SkinManager::hasCustomerImage("photo.jpg"));
}

TEST_F(Skins, LookupOrderAtScaleOneNeverLooksAtDoubleResolution) {
    useScale(1.0);
    put(resources + "/button.png");
    put(resources + "/button@2x.png");
    put(skin + "/button@2x.png");
    EXPECT_EQ(SkinManager::skinImagePathFromImageName("button.png"), resources + "/button.png");
    EXPECT_FALSE(SkinManager::hasCustomerImage("button.png"));
    put(skin + "/button.png");
    EXPECT_EQ(SkinManager::skinImagePathFromImageName("button.png"), skin + "/button.png");
    EXPECT_TRUE(SkinManager::hasCustomerImage("button.png"));
    // A name without an ending gets ".png" appended.
    put(resources + "/bg_searchbar.png");
    EXPECT_EQ(SkinManager::skinImagePathFromImageName("bg_searchbar"), resources + "/bg_searchbar.png");
}

// Screens decode skin pictures on the main thread: one whose header claims
// more than any screen needs is passed over for the resource image.
TEST_F(Skins, PicturesLargerThanAnyScreenNeedsArePassedOver) {
    // Builds the first 29 bytes of a PNG: signature and IHDR start (16), width and height (8),
    // then depth, colour type and three zero bytes (5). There is no pixel data, so the lookup has
    // to decide from the header. The explicit lengths 16 and 5 keep the zero bytes, at which a
    // plain C string would end.
    auto pngClaiming = [](unsigned width, unsigned height) {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // PNG stores numbers with the high byte first: 2048 becomes 00 00 08 00.
        for (unsigned v : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) bytes += char((v >> shift) & 0xFF);
        return bytes + std::string("\x08\x06\0\0\0", 5);
    };
    useScale(2.0);
    put(resources + "/bar@2x.png");
    // The width limit lies exactly between 4096 and 4097. A picture of 4097 x 8 has only 32,776
    // pixels and is still refused, so a long side is enough by itself, whatever the area.
    const struct {
        unsigned width, height;
        bool used;
    } cases[] = {{2048, 1536, true}, {4096, 3072, true}, {6000, 6000, false}, {4097, 8, false}, {8, 30000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        put(skin + "/bar@2x.png", pngClaiming(c.width, c.height));
        EXPECT_EQ(SkinManager::skinImagePathFromImageName("bar.png"),
                  c.used ? skin + "/bar@2x.png" : resources + "/bar@2x.png");
        EXPECT_EQ(SkinManager::hasCustomerImage("bar.png"), c.used);
    }
}

TEST_F(Skins, NamesThatAreAbsentEmptyOrLeaveTheSkinFolderFindNothing) {
    // Seen from the skin folder, "../vantorel_lite.sqlite" names this file one level up, in the
    // client folder.
    put(client + "/vantorel_lite.sqlite");
    for (const std::optional<std::string>& name :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("../vantorel_lite.sqlite"), std::optional<std::string>("missing.png")}) {
        EXPECT_EQ(SkinManager::skinImagePathFromImageName(name), "");
        EXPECT_FALSE(SkinManager::hasCustomerImage(name));
    }
}

TEST_F(Skins, LogoOfARememberedClient) {
    // The logo is looked up by the ID passed in, not by the current client ACME_01. Again the
    // upper-case ID leads to a lower-case folder, and the 2x file wins once it exists.
    useScale(2.0);
    const std::string other = fnd::AppPaths::documents() + "/beta/SkinImages";
    EXPECT_EQ(SkinManager::getLogoPathWithClientId("BETA"), "");
    put(resources + "/homelogo.png"); // never a fallback for a logo
    EXPECT_EQ(SkinManager::getLogoPathWithClientId("BETA"), "");
    put(other + "/homelogo.png");
    EXPECT_EQ(SkinManager::getLogoPathWithClientId("BETA"), other + "/homelogo.png");
    put(other + "/homelogo@2x.png");
    EXPECT_EQ(SkinManager::getLogoPathWithClientId("BETA"), other + "/homelogo@2x.png");
    EXPECT_EQ(SkinManager::getLogoPathWithClientId(""), "");
    EXPECT_EQ(SkinManager::getLogoPathWithClientId("../beta"), "");
}

// A reported scale is kept after the first call, and setting a new source discards it, or the
// later cases would see the first answer. 1.5 still counts as one, 1.95 and 3.0 as two, and a
// missing report gives 0.0, which is not kept.
TEST_F(Skins, ScaleIsAskedOnceAndRoundedToOneOrTwo) {
    const struct {
        std::optional<double> reported;
        double scale;
    } cases[] = {{1.0, 1.0}, {1.5, 1.0}, {1.95, 2.0}, {3.0, 2.0}, {std::nullopt, 0.0}};
    for (const auto& c : cases) {
        int asked = 0;
        SkinManager::setScreenScaleSource([&asked, c] {
            ++asked;
            return c.reported;
        });
        EXPECT_EQ(SkinManager::getUIScreenScaleFactor(), c.scale);
        EXPECT_EQ(SkinManager::getUIScreenScaleFactor(), c.scale);
        EXPECT_EQ(asked, c.reported ? 1 : 2); // no report: asked again next time
    }
}

TEST_F(Skins, SkinArchiveUnpacksOnlyWhenTheFolderIsMissing) {
    EXPECT_FALSE(SkinManager::sharedInstance().initializeSkinImage()); // no archive
    writeZip(client + "/SkinImages.zip", {{"SkinImages/", ""}, {"SkinImages/topbar-bg.png", "new"}});
    EXPECT_TRUE(SkinManager::sharedInstance().initializeSkinImage());
    EXPECT_EQ(contents(skin + "/topbar-bg.png"), "new");

    // A newer archive beside an existing folder changes nothing.
    put(skin + "/topbar-bg.png", "kept");
    writeZip(client + "/SkinImages.zip", {{"SkinImages/topbar-bg.png", "newer"}, {"SkinImages/extra.png", "x"}});
    // The existing folder alone decides the answer: true, with the archive left unread. Otherwise
    // a start of the program could overwrite a skin already in use.
    EXPECT_TRUE(SkinManager::sharedInstance().initializeSkinImage());
    EXPECT_EQ(contents(skin + "/topbar-bg.png"), "kept");
    EXPECT_FALSE(fm::fileExists(skin + "/extra.png"));
}

TEST_F(Skins, ZipSlipArchiveIsRefusedBeforeAnythingIsWritten) {
    const std::string outside = fm::deletingLastPathComponent(home);
    // The process ID keeps test runs at the same time, or a file left by an earlier one, from
    // disturbing the checks outside the scratch home.
    const std::string marker = "vantorel-zip-slip-" + std::to_string(::getpid());
    // Four ways out: climbing directly, climbing from inside SkinImages, an absolute path, and
    // backslashes as separators. From the client folder, "SkinImages/../../" plus the marker would
    // land in documents, which is one of the places checked below.
    for (const std::string& bad :
         {"../../" + marker, "SkinImages/../../" + marker, "/" + marker, "SkinImages/..\\..\\" + marker}) {
        SCOPED_TRACE(bad);
        writeZip(client + "/SkinImages.zip", {{"SkinImages/a.png", "a"}, {bad, "evil"}});
        EXPECT_FALSE(SkinManager::sharedInstance().initializeSkinImage());
        // The valid a.png comes first in the archive, so a missing skin folder shows that all
        // names were checked before the first write.
        EXPECT_FALSE(fm::fileExists(skin));
        EXPECT_FALSE(fm::fileExists(outside + "/" + marker));
        EXPECT_FALSE(fm::fileExists(fnd::AppPaths::documents() + "/" + marker));
        EXPECT_FALSE(fm::fileExists("/" + marker));
    }
}

TEST_F(Skins, SkinArchiveCannotReplaceTheDatabaseOrOtherFolders) {
    put(client + "/vantorel_lite.sqlite", "the client's data");
    // These stray entries stay inside the client folder, so unlike a climbing path they do not
    // stop the unpacking: they are skipped, logo.png is written, and the answer is still false.
    // "SkinImagesX/" guards against comparing a bare prefix without the slash.
    writeZip(client + "/SkinImages.zip", {{"SkinImages/logo.png", "logo"},
                                          {"vantorel_lite.sqlite", "replaced"},
                                          {"ProductImages/p.png", "p"},
                                          {"SkinImagesX/q.png", "q"}});
    EXPECT_FALSE(SkinManager::sharedInstance().initializeSkinImage());
    EXPECT_EQ(contents(client + "/vantorel_lite.sqlite"), "the client's data");
    EXPECT_FALSE(fm::fileExists(client + "/ProductImages"));
    EXPECT_FALSE(fm::fileExists(client + "/SkinImagesX"));
    EXPECT_EQ(contents(skin + "/logo.png"), "logo");
    // The full listing also catches leftovers such as a temporary file or folder.
    std::vector<std::string> names = fm::contentsOfDirectory(client);
    EXPECT_EQ(names, (std::vector<std::string>{"SkinImages", "SkinImages.zip", "vantorel_lite.sqlite"}));
}

TEST_F(Skins, DamagedEntryUnpacksTheRestAndAnswersNo) {
    writeZip(
        client + "/SkinImages.zip",
        {{"SkinImages/good.png", "good"}, {"SkinImages/bad.png", "bad data", true}, {"SkinImages/after.png", "after"}});
    EXPECT_FALSE(SkinManager::sharedInstance().initializeSkinImage());
    EXPECT_EQ(contents(skin + "/good.png"), "good");
    EXPECT_EQ(contents(skin + "/after.png"), "after");
    // A wrong CRC shows only once the data has been read, so the entry's output must not remain
    // under its final name.
    EXPECT_FALSE(fm::fileExists(skin + "/bad.png"));
    fm::writeFileAtomically(client + "/SkinImages.zip", "not a zip");
    // Without this removal the existing folder would make initializeSkinImage answer true and
    // never open the broken archive.
    fm::removeItem(skin);
    EXPECT_FALSE(SkinManager::sharedInstance().initializeSkinImage());
}

TEST_F(Skins, DemoDataReplacesBothDemoFolders) {
    const std::string docs = fnd::AppPaths::documents();
    EXPECT_TRUE(SkinManager::sharedInstance().needInitializeDemo());
    fm::createDirectory(docs + "/quenlar_", true);
    put(docs + "/quenlar_/stale.txt", "old");
    EXPECT_TRUE(SkinManager::sharedInstance().needInitializeDemo()); // one of two
    // The old demo folders are cleared before the archive is found to be missing, so stale.txt is
    // gone even though the call fails.
    EXPECT_FALSE(SkinManager::sharedInstance().initializeDemoZip()); // no archive among the resources
    EXPECT_FALSE(fm::fileExists(docs + "/quenlar_/stale.txt"));

    writeZip(resources + "/DEMO_Zh.zip", {{"quenlar_/vantorel_lite.sqlite", "q"},
                                          {"quenlar_/SkinImages/homelogo.png", "ql"},
                                          {"brastim_/vantorel_lite.sqlite", "b"}});
    EXPECT_TRUE(SkinManager::sharedInstance().initializeDemoZip());
    EXPECT_EQ(contents(docs + "/quenlar_/vantorel_lite.sqlite"), "q");
    EXPECT_EQ(contents(docs + "/quenlar_/SkinImages/homelogo.png"), "ql");
    EXPECT_EQ(contents(docs + "/brastim_/vantorel_lite.sqlite"), "b");
    // Both demo folders exist now; one by itself was not enough above.
    EXPECT_FALSE(SkinManager::sharedInstance().needInitializeDemo());
}

// An empty result means the name is refused. Dot parts and doubled slashes are dropped, so
// "./a//b/./c" becomes "a/b/c", while names with "..", a leading slash or backslashes are not
// repaired.
TEST(ZipEntryNames, OnlyPathsThatStayInside) {
    const std::pair<const char*, const char*> cases[] = {
        {"SkinImages/a.png", "SkinImages/a.png"},
        {"SkinImages/", "SkinImages"},
        {"./a//b/./c", "a/b/c"},
        {"../a", ""},
        {"a/../../b", ""},
        {"a/..", ""},
        {"/etc/passwd", ""},
        {"a\\..\\b", ""},
        {"", ""},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(ZipArchive::safeEntryPath(name), path) << name;
}

} // namespace

// An archive whose directory promises more than its use allows is refused from
// the directory alone: nothing of it is written.
TEST_F(Skins, ArchivesPastTheirLimitsAreRefusedBeforeAnythingIsWritten) {
    // Read from the cases below: 1000 bytes for one entry, 2500 for all together, a packing ratio
    // of 20, and 4 entries.
    const ZipLimits small{1000, 2500, 20, 4};
    const std::string dest = home + "/unpacked";
    // Text that hardly compresses, so the ratio limit stays out of the size cases. The generator's
    // high byte is taken because its low bits repeat quickly, and the fixed seed gives the same
    // bytes on every run.
    const std::string noise = [] {
        std::string text;
        std::uint32_t state = 12345;
        for (int i = 0; i < 100000; ++i) text.push_back(char((state = state * 1103515245u + 12345u) >> 24));
        return text;
    }();
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        bool accepted;
    };
    // The limits themselves are allowed: 1000 bytes pass and 1001 do not. Three entries of 900
    // pass singly but make 2700, over the 2500 in total.
    const Case cases[] = {
        {"within every limit", {{"a", noise.substr(0, 1000)}, {"b", noise.substr(0, 1000)}}, true},
        {"one entry too large", {{"a", "x"}, {"b", noise.substr(0, 1001)}}, false},
        {"too large together",
         {{"a", noise.substr(0, 900)}, {"b", noise.substr(0, 900)}, {"c", noise.substr(0, 900)}},
         false},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files from an accepted case would otherwise make the next refused case look as if it had
        // written something.
        fm::removeItem(dest);
        writeZip(home + "/test.zip", c.entries);
        EXPECT_EQ(ZipArchive::unpack(home + "/test.zip", dest, {}, small), c.accepted);
        EXPECT_EQ(fm::isDirectory(dest) && !fm::contentsOfDirectory(dest).empty(), c.accepted);
    }

    // Past the ratio: 200 KiB of one byte packs to a few hundred bytes.
    const ZipLimits dense{1 << 20, 1 << 20, 20, 4};
    fm::removeItem(dest);
    // The two entries hold 304,800 bytes, well below 1 MiB, so only the ratio can refuse them:
    // 204,800 bytes at 20 to 1 would need at least 10,240 packed.
    writeZip(home + "/test.zip", {{"ok", noise}, {"dense", std::string(200 * 1024, 'x')}});
    EXPECT_FALSE(ZipArchive::unpack(home + "/test.zip", dest, {}, dense));
    EXPECT_FALSE(fm::fileExists(dest + "/ok"));
    // Small entries are never held to the ratio.
    writeZip(home + "/test.zip", {{"ok", noise}, {"dense", std::string(60 * 1024, 'x')}});
    // 60 KiB of one byte also packs far beyond 20 to 1, but the entry is small enough to be
    // exempt.
    EXPECT_TRUE(ZipArchive::unpack(home + "/test.zip", dest, {}, dense));

    // A skin archive of 20 MiB of zeros: a few kilobytes from the server.
    writeZip(client + "/SkinImages.zip",
             {{"SkinImages/logo.png", "logo"}, {"SkinImages/bomb.png", std::string(20 << 20, '\0')}});
    EXPECT_FALSE(SkinManager::sharedInstance().initializeSkinImage());
    EXPECT_FALSE(fm::fileExists(skin));
}

// Stricter than initializeSkinImage, which keeps the good files of a damaged archive: here the old
// skin stays complete unless the whole new one unpacks. gone.png is not in the new archive and so
// tells replacing from merging.
TEST_F(Skins, ADownloadedSkinReplacesTheOldOneOnlyWhenItUnpacksWhole) {
    put(skin + "/homelogo.png", "old logo");
    put(skin + "/gone.png", "old");
    const std::string archive = client + "/SkinImages.zip";
    EXPECT_FALSE(SkinManager::sharedInstance().installSkinArchive()); // nothing downloaded

    // One archive for each reason: a damaged entry, a path that climbs out, an oversized entry,
    // and nothing under SkinImages at all. The first three also hold a valid new logo, which must
    // not reach the old skin.
    const std::vector<std::vector<ZipEntry>> refused = {
        {{"SkinImages/homelogo.png", "new logo"}, {"SkinImages/bad.png", "bad data", true}},
        {{"SkinImages/homelogo.png", "new logo"}, {"../escaped.png", "x"}},
        {{"SkinImages/homelogo.png", "new logo"}, {"SkinImages/bomb.png", std::string(20 << 20, '\0')}},
        {{"Elsewhere/homelogo.png", "new logo"}},
    };
    for (const auto& entries : refused) {
        writeZip(archive, entries);
        EXPECT_FALSE(SkinManager::sharedInstance().installSkinArchive());
        EXPECT_EQ(contents(skin + "/homelogo.png"), "old logo");
        EXPECT_EQ(contents(skin + "/gone.png"), "old");
    }

    writeZip(archive, {{"SkinImages/homelogo.png", "new logo"}, {"SkinImages/extra.png", "x"}});
    EXPECT_TRUE(SkinManager::sharedInstance().installSkinArchive());
    EXPECT_EQ(contents(skin + "/homelogo.png"), "new logo");
    EXPECT_EQ(contents(skin + "/extra.png"), "x");
    EXPECT_FALSE(fm::fileExists(skin + "/gone.png"));
    // After success the archive itself is gone, and no working folder is left beside the skin.
    EXPECT_EQ(fm::contentsOfDirectory(client), std::vector<std::string>{"SkinImages"});
}
