// What the program keeps on disk is for its user only: the application home and
// every folder in it 0700, every file 0600, from the first start on and for a
// home left by an earlier version; a password file left in the clear goes at
// start-up, before any login.
#include "tests/shell/BackendShellFixture.h"

#include "Classes/Shell/HomeViewController.h"
#include "Platform/Foundation/AppPaths.h"

#include <filesystem>
#include <sys/stat.h>

using namespace shelltest;

namespace {

// Every entry under the folder (and the folder itself) whose mode is not the
// private one, as "mode path" lines.
std::vector<std::string> notPrivate(const std::string& folder, int* files = nullptr) {
    std::vector<std::string> wrong;
    auto check = [&](const std::string& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return;
        const unsigned wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
        if (!S_ISDIR(st.st_mode) && files) ++*files;
        if ((st.st_mode & 07777) != wanted) {
            char mode[8];
            std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
            wrong.push_back(std::string(mode) + " " + path);
        }
    };
    check(folder);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        check(it->path().string());
    return wrong;
}

std::string lines(const std::vector<std::string>& list) {
    std::string text;
    for (const auto& line : list) text += line + "\n";
    return text;
}

class PrivateHomeAfterLogins : public BackendShell {};

} // namespace

TEST_F(PrivateHomeAfterLogins, AFreshHomeAfterADemoAndAnOnlineLoginWithItsSyncHoldsOnlyPrivateFiles) {
    demoLogin();
    ASSERT_NE(tabs(), nullptr);
    app->showLoginPage();
    automation->runPending();

    typeLogin();
    ASSERT_TRUE(
        drive([&] { return tabs() != nullptr && alert() && alert()->tag() == HomeViewController::kOfferAlertTag; }));
    answerAlert(1); // the sync the home offers
    SyncViewController* sync = syncScreen();
    ASSERT_NE(sync, nullptr);
    ResourceUpdateView* panel = sync->resourceUpdateView_.get();
    ASSERT_TRUE(drive([&] {
        return panel->btnsync->isEnabled() &&
               panel->syncInfoProduc->lbprogressTxt->text() == Language::text("COMPLETED");
    }));
    automation->runPending();

    // The databases of both clients, the preferences and the downloaded pictures
    // are all there, and none of them is readable by anyone else.
    int files = 0;
    const auto wrong = notPrivate(home, &files);
    EXPECT_TRUE(wrong.empty()) << lines(wrong);
    EXPECT_TRUE(fm::fileExists(fnd::AppPaths::documents() + "/acme/vantorel_lite.sqlite"));
    EXPECT_TRUE(fm::fileExists(fnd::AppPaths::preferences() + "/vantorel.defaults.json"));
    EXPECT_TRUE(fm::fileExists(fnd::AppPaths::documents() + "/quenlar_/vantorel_lite.sqlite"));
    EXPECT_FALSE(fm::contentsOfDirectory(fnd::AppPaths::documents() + "/acme/ProductImages").empty());
    EXPECT_GE(files, 8);
}

namespace {

// A home as an earlier version left it: folders and files as the umask made
// them, and its passwords in the clear where no Secret Service ran.
class HomeOfAnEarlierVersion : public ShellTest {
protected:
    void prepare() override {
        const std::string old = fnd::AppPaths::documents() + "/oldclient";
        fm::createDirectory(old + "/Pdf", true);
        ASSERT_TRUE(fm::writeFileAtomically(old + "/vantorel_lite.sqlite", "rows"));
        ASSERT_TRUE(fm::writeFileAtomically(old + "/Pdf/brochure.pdf", "%PDF-1.4"));
        ASSERT_TRUE(fm::createDirectory(home + "/Library/Keychains", true));
        ASSERT_TRUE(fm::writeFileAtomically(legacy(), R"({"acme":{"rep":"secret"}})"));
        for (const std::string& folder : {home, fnd::AppPaths::documents(), old, old + "/Pdf"})
            ::chmod(folder.c_str(), 0755);
        for (const std::string& file : {old + "/vantorel_lite.sqlite", old + "/Pdf/brochure.pdf", legacy()})
            ::chmod(file.c_str(), 0644);
        // A link is left alone: what it points at need not be the program's.
        outside = testsupport::makeScratchFolder("outside") + "/shared.txt";
        ASSERT_TRUE(fm::writeFileAtomically(outside, "shared"));
        ::chmod(outside.c_str(), 0644);
        ::symlink(outside.c_str(), (old + "/link").c_str());
        ASSERT_FALSE(notPrivate(home).empty());
    }
    std::string legacy() const { return home + "/Library/Keychains/secrets.json"; }
    std::string outside;
};

} // namespace

TEST_F(HomeOfAnEarlierVersion, StartUpMakesItPrivateAndRemovesTheClearTextPasswordsBeforeAnyLogin) {
    // Only the login screen is up: no login has run, no password was asked for.
    ASSERT_TRUE(app->loginScreenIsRoot());
    EXPECT_FALSE(fm::fileExists(legacy()));
    EXPECT_FALSE(testsupport::anyFileHolds(home, "secret"));
    const auto wrong = notPrivate(home);
    EXPECT_TRUE(wrong.empty()) << lines(wrong);
    std::string kept;
    EXPECT_TRUE(fm::readFile(fnd::AppPaths::documents() + "/oldclient/Pdf/brochure.pdf", kept));
    EXPECT_EQ(kept, "%PDF-1.4");
    struct stat target {};
    ASSERT_EQ(::stat(outside.c_str(), &target), 0);
    EXPECT_EQ(target.st_mode & 07777, 0644u);
}
