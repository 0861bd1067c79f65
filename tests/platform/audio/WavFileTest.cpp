/*
 * Checks the WAV writer byte by byte: one case writes five samples and reads the 44-byte header
 * and the data back, the other makes the write fail and looks for the file name in the error text.
 */
#include "platform/audio/WavFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

// Joins four bytes lowest first, whatever the host's byte order. Going through uint8_t keeps a
// byte such as 0xff from being sign-extended into the higher bytes.
std::uint32_t le32(const std::string& s, size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

TEST(WavFileTest, WritesMonoSixteenBitPcmThatPlayersRead) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeWav(dir / "a.wav", {0, 1, -1, 32767, -32768}, 44100, error)) << error;
    std::string f = test::readFile(dir / "a.wav");
    ASSERT_EQ(f.size(), 44u + 10u);
    EXPECT_EQ(f.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(f, 4), 36u + 10u);
    EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(f, 20) & 0xffff, 1u); // PCM
    EXPECT_EQ(le32(f, 20) >> 16, 1u);    // one channel
    EXPECT_EQ(le32(f, 24), 44100u);      // samples a second
    EXPECT_EQ(le32(f, 28), 88200u);      // bytes a second
    EXPECT_EQ(le32(f, 32) >> 16, 16u);   // bits a sample
    EXPECT_EQ(f.substr(36, 4), "data");
    EXPECT_EQ(le32(f, 40), 10u);
    // The length 10 is passed because the text starts with zero bytes, which would end a plain C
    // string at once. 32767 is 0x7fff, stored as ff 7f.
    EXPECT_EQ(f.substr(44), std::string("\x00\x00\x01\x00\xff\xff\xff\x7f\x00\x80", 10));
}

TEST(WavFileTest, AFileThatCannotBeWrittenIsAnError) {
    test::TempDir dir;
    test::writeFile(dir / "file", "x");
    std::string error;
    // "file" is a regular file, so a path that uses it as a folder cannot be opened.
    EXPECT_FALSE(writeWav(dir / "file" / "a.wav", {1, 2}, 44100, error));
    EXPECT_NE(error.find("a.wav"), std::string::npos) << error;
}

} // namespace
