/*
 * Runs the file helpers and application folders against the home folder of the TestHome fixture.
 * The name and path tests work on strings alone, the operations test builds one tree under the
 * documents folder and changes it step by step, and the last test looks at the standard folders
 * and resource lookup. Failure is read from return values: false, -1, or an empty string or list.
 */
#include "Platform/Foundation/AppPaths.h"
#include "Platform/Foundation/FileManager.h"
#include "tests/support/TestHome.h"

namespace fm = fnd::FileManager;

class FileManagerTest : public testsupport::TestHome {};

TEST_F(FileManagerTest, PlainNamesOnly) {
    struct Case {
        std::string name;
        bool plain;
    };
    // Only the exact names "." and ".." are refused, so "..hidden" passes. The explicit length 3
    // keeps the zero byte inside the string; the literal alone would end at "a" and be plain.
    const Case cases[] = {
        {"acme", true},  {"a 1.jpg", true}, {"..hidden", true},
        {"", false},     {".", false},      {"..", false},
        {"a/b", false},  {"a\\b", false},   {std::string("a\0b", 3), false},
        {"/etc", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fm::isPlainName(c.name), c.plain) << c.name;
        // childPath has to agree with isPlainName: a refused name gives an empty path, never a
        // joined one.
        EXPECT_EQ(fm::childPath("/x", c.name).empty(), !c.plain) << c.name;
    }
}

TEST_F(FileManagerTest, FolderAndFileOperations) {
    std::string docs = fnd::AppPaths::documents();
    std::string deep = docs + "/a/b/c";
    ASSERT_TRUE(fm::createDirectory(deep, true));
    EXPECT_TRUE(fm::isDirectory(deep));
    // The parent x does not exist and the flag is false, so no intermediate folder may be made.
    EXPECT_FALSE(fm::createDirectory(docs + "/x/y", false));

    std::string file = deep + "/f.txt";
    ASSERT_TRUE(fm::writeFileAtomically(file, "hello"));
    EXPECT_EQ(fm::fileSize(file), 5);
    EXPECT_EQ(fm::contentsOfDirectory(deep), (std::vector<std::string>{"f.txt"}));

    // The whole tree is copied, so a/b/c/f.txt is later found at moved/b/c/f.txt.
    EXPECT_TRUE(fm::copyItem(docs + "/a", docs + "/copy"));
    EXPECT_FALSE(fm::copyItem(docs + "/a", docs + "/copy")); // destination exists
    EXPECT_TRUE(fm::moveItem(docs + "/copy", docs + "/moved"));
    std::string text;
    EXPECT_TRUE(fm::readFile(docs + "/moved/b/c/f.txt", text));
    EXPECT_EQ(text, "hello");

    EXPECT_TRUE(fm::removeItem(docs + "/a"));
    EXPECT_FALSE(fm::fileExists(file));
    EXPECT_TRUE(fm::removeItem(docs + "/a")); // nothing to remove
    // -1 tells a file that is gone from an empty one, whose size would be 0.
    EXPECT_EQ(fm::fileSize(file), -1);
    EXPECT_TRUE(fm::contentsOfDirectory(file).empty());
}

TEST_F(FileManagerTest, PathPieces) {
    EXPECT_EQ(fm::lastPathComponent("/a/b/c.pdf"), "c.pdf");
    EXPECT_EQ(fm::deletingLastPathComponent("/a/b/c.pdf"), "/a/b");
    EXPECT_EQ(fm::pathExtension("/a/b/c.tar.gz"), "gz");
    // A leading dot starts a hidden name, not an extension.
    EXPECT_EQ(fm::pathExtension("/a/.profile"), "");
    EXPECT_EQ(fm::appendingPathComponent("/a/", "b"), "/a/b");
}

TEST_F(FileManagerTest, TheHomeHoldsTheStandardFolders) {
    EXPECT_EQ(fnd::AppPaths::home(), home);
    for (const auto& f :
         {"/Documents", "/tmp", "/Library/Caches", "/Library/Application Support", "/Library/Preferences"}) {
        EXPECT_TRUE(fm::isDirectory(home + f)) << f;
    }
    EXPECT_FALSE(fnd::AppPaths::resourcePath("vantorel_lite", "sqlite").empty());
    EXPECT_TRUE(fnd::AppPaths::resourcePath("no_such_resource", "png").empty());
    // The same resource was found by its plain name above, so it is the "../" that makes this
    // lookup fail.
    EXPECT_TRUE(fnd::AppPaths::resourcePath("../vantorel_lite", "sqlite").empty());
}
