/*
 * Checks that reading a file returns its bytes unchanged, and that a failure throws a FileError
 * carrying a kind, the path as it was passed in and a reason in words. The files are made in a
 * temporary folder for each test.
 */
#include "platform/files/FileAccess.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace jf {
namespace {

TEST(FileAccessTest, ReadsTheWholeFileByteForByte) {
    test::TempDir dir;
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    // The "\r\n" shows that line ends aren't translated.
    std::string bytes("a\0b\r\nc", 6);
    bytes += std::string(200000, 'x');
    test::writeFile(dir / "f.bin", bytes);
    EXPECT_EQ(readFile((dir / "f.bin").string()), bytes);
    test::writeFile(dir / "empty", "");
    EXPECT_EQ(readFile((dir / "empty").string()), "");
}

TEST(FileAccessTest, ErrorsNameThePathAndWhy) {
    test::TempDir dir;
    test::writeFile(dir / "big.json", std::string(101, ' '));
    test::writeFile(dir / "limit.json", std::string(100, ' '));
    // The limit is inclusive: 100 bytes pass with a limit of 100, and 101 are too big.
    EXPECT_EQ(readFile((dir / "limit.json").string(), 100).size(), 100u);
    struct Case {
        std::string path;
        FileError::Kind kind;
        std::string why;
    };
    // A missing parent folder counts as a missing file, whereas a folder in the file's place
    // exists but is unreadable.
    const Case cases[] = {
        {(dir / "missing.json").string(), FileError::Kind::Missing, "no such file"},
        {(dir / "no" / "such" / "folder.json").string(), FileError::Kind::Missing, "no such file"},
        {dir.path().string(), FileError::Kind::Unreadable, "is a folder"},
        {(dir / "big.json").string(), FileError::Kind::TooBig, "larger than 100 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            readFile(c.path, 100);
            ADD_FAILURE() << "read without an error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.path(), c.path);
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
            EXPECT_NE(e.why().find(c.why), std::string::npos) << e.why();
        }
    }
}

TEST(FileAccessTest, AFileWithoutReadPermissionIsUnreadable) {
    // Permission bits don't stop root, so the read would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files whatever their permissions";
    test::TempDir dir;
    const auto file = dir / "secret.json";
    test::writeFile(file, "{}");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    try {
        readFile(file.string());
        ADD_FAILURE() << "read a file without permission";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::Unreadable);
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace jf
