// The file helpers the game uses instead of std::filesystem (absent from the browser build).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Files.h"

namespace files = engine::files;

// Parent, FileName and Stem work on the text as written, so the parent of "bin/../assets/./music"
// keeps its dots; only Tidy resolves them, to "assets/music". Tidy drops a ".." that would climb
// above the root but keeps a leading one in a relative path. Stem removes just the last extension
// and leaves ".hidden" whole.
TEST(Files, PathPartsAndTidying) {
    struct Case {
        std::string path, parent, name, stem, tidy;
    };
    const Case cases[] = {
        {"/a/b/c.wav", "/a/b", "c.wav", "c", "/a/b/c.wav"},
        {"c.tar.gz", "", "c.tar.gz", "c.tar", "c.tar.gz"},
        {"/top", "/", "top", "top", "/top"},
        {"bin/../assets/./music", "bin/../assets/.", "music", "music", "assets/music"},
        {"/x/../../y//z/", "/x/../../y/", "", "", "/y/z"},
        {"../up", "..", "up", "up", "../up"},
        {".hidden", "", ".hidden", ".hidden", ".hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(files::Parent(c.path), c.parent);
        EXPECT_EQ(files::FileName(c.path), c.name);
        EXPECT_EQ(files::Stem(c.path), c.stem);
        EXPECT_EQ(files::Tidy(c.path), c.tidy);
    }
}

TEST(Files, MakeListCopyAndRemoveATree) {
    std::string root = files::MakeTempDirectory("qorb-files-test");
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(files::IsDirectory(root));
    EXPECT_NE(files::MakeTempDirectory("qorb-files-test"), root);
    ASSERT_TRUE(files::CreateDirectories(root + "/a/b/c"));
    EXPECT_TRUE(files::CreateDirectories(root + "/a/b/c"));  // already there
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // file is listed or copied. "two" is made before "one" to show that ListFiles sorts by name.
    std::ofstream(root + "/a/two.txt") << "two";
    std::ofstream(root + "/a/one.txt") << "one";
    EXPECT_EQ(files::ListFiles(root + "/a"), (std::vector<std::string>{"one.txt", "two.txt"}));  // no folders
    EXPECT_TRUE(files::ListFiles(root + "/missing").empty());
    std::string error;
    ASSERT_TRUE(files::CopyFile(root + "/a/two.txt", root + "/a/b/copy.txt", &error)) << error;
    std::ifstream in(root + "/a/b/copy.txt");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "two");
    EXPECT_FALSE(files::CopyFile(root + "/nothing", root + "/x", &error));
    EXPECT_NE(error.find("nothing"), std::string::npos);
    // Remove does not descend into folders; only RemoveAll takes a folder with its contents.
    EXPECT_FALSE(files::Remove(root + "/a"));  // not empty
    EXPECT_TRUE(files::Remove(root + "/a/one.txt"));
    EXPECT_FALSE(files::Exists(root + "/a/one.txt"));
    EXPECT_TRUE(files::Remove(root + "/a/one.txt"));  // nothing left is success
    EXPECT_TRUE(files::RemoveAll(root));
    EXPECT_FALSE(files::Exists(root));
}
