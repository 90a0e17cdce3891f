// The platform layer: case-blind name resolution and text-mode tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/names.hpp"
#include "platform/text_file.hpp"
#include "support/test_support.hpp"

namespace {

using platform::resolve_name;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

TEST(ResolveName, PrefersTheExactNameThenTheFirstCaseVariantThenTheNameAsBuilt) {
    TempDir dir;
    EXPECT_EQ(resolve_name("apa1BK.KEY"), "apa1BK.KEY");
    write_file("apa1bk.key", "");
    write_file("APA1BK.KEY", "");
    write_file("Apa1Bk.Key", "");
    EXPECT_EQ(resolve_name("apa1BK.KEY"), "APA1BK.KEY");  // byte order: 'A' < 'a'
    write_file("apa1BK.KEY", "");
    EXPECT_EQ(resolve_name("apa1BK.KEY"), "apa1BK.KEY");
    EXPECT_EQ(resolve_name("apa1BK.KE"), "apa1BK.KE");
    EXPECT_EQ(resolve_name("apa1BK.KEYS"), "apa1BK.KEYS");
}

TEST(ResolveName, FoldsOnlyAsciiLetters) {
    TempDir dir;
    write_file("\xe0pa.DUR", "");
    EXPECT_EQ(resolve_name("\xc0PA.DUR"), "\xc0PA.DUR");
    write_file("z^a.DUR", "");
    EXPECT_EQ(resolve_name("Z^A.dur"), "z^a.DUR");
}

TEST(ResolveName, FindsADanglingLinkByItsExactName) {
    TempDir dir;
    ASSERT_EQ(symlink("nowhere", "apa.DUR"), 0);
    EXPECT_EQ(resolve_name("apa.DUR"), "apa.DUR");
}

TEST(TextFile, StoresLineEndsAsCrLfAndAddsNothingAtTheEnd) {
    TempDir dir;
    platform::TextFile file;
    ASSERT_TRUE(file.open("t.txt", platform::TextFile::Mode::create));
    file.write("NOME\n");
    file.print("%s\t%d\t%4.1f\n\n%s", "a", -6, 8.75, "end");
    ASSERT_TRUE(file.close());
    EXPECT_EQ(read_file("t.txt"), "NOME\r\na\t-6\t 8.8\r\n\r\nend");
    ASSERT_TRUE(file.open("t.txt", platform::TextFile::Mode::append));
    file.print("%s", std::string(1000, 'x').c_str());
    ASSERT_TRUE(file.close());
    EXPECT_EQ(read_file("t.txt").size(), 22u + 1000u);
}

TEST(TextFile, ReportsAWriteThatFailsAtTheClose) {
    TempDir dir;
    ASSERT_EQ(symlink("/dev/full", "full.txt"), 0);
    platform::TextFile file;
    ASSERT_TRUE(file.open("full.txt", platform::TextFile::Mode::append));
    file.write("row\n");
    EXPECT_FALSE(file.close());
}

TEST(TextFile, PartialContentsReachTheDiskWhenTheFileIsDestroyedOpen) {
    TempDir dir;
    {
        platform::TextFile file;
        ASSERT_TRUE(file.open("t.txt", platform::TextFile::Mode::create));
        file.write("a\tb\t");
    }
    EXPECT_EQ(read_file("t.txt"), "a\tb\t");
}

}  // namespace
