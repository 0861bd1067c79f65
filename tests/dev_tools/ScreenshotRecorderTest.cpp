/*
 * Drives ScreenshotRecorder with key events and frames and checks the files it writes below a
 * temporary directory. Most tests swap the frame source for a lambda that paints a known pattern,
 * so that bytes can be compared without a display; the last one renders a real camera through a
 * headless display. The helper frame waits for pending writes, so a test may look at the folder as
 * soon as it returns. File names end in a counter that one recorder carries on across changes of
 * format and size.
 */
#include "dev_tools/ScreenshotRecorder.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ImageEncoding.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace jf {
namespace {

namespace fs = std::filesystem;
using Format = ScreenshotRecorder::Format;

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty vector
// and no error, so callers check the size before they index.
std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns bare names in a set, so the order in which the directory is walked does not matter. It
// throws when the folder is missing, which is why tests that expect no folder ask fs::exists.
std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// A recorder fed by a made-up frame (so no display is needed): pixel (x, y) = (x, y, frame number).
class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& g = engine.createObject("Recorder");
        recorder = &g.addComponent<ScreenshotRecorder>();
        recorder->captureWidth = 64;
        recorder->captureHeight = 32;
        // The lambda reads the engine through this fixture, and the image takes its size from the
        // requested rectangle, so the recorder's own size settings decide the dimensions.
        recorder->setFrameSource([this](RenderTexture&, const Rect& r) {
            Image img(static_cast<int>(r.width), static_cast<int>(r.height));
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    std::uint8_t* p = img.pixel(x, y);
                    // At 64 by 32 both coordinates fit into a byte, so red and green give the
                    // exact position. The frame number in blue wraps at 256.
                    p[0] = static_cast<std::uint8_t>(x);
                    p[1] = static_cast<std::uint8_t>(y);
                    p[2] = static_cast<std::uint8_t>(engine.time().frameCount);
                }
            return img;
        });
    }

    void key(InputEvent::Kind kind, const char* name) { engine.input().push({kind, 0, {}, name}); }
    // Writing may still be going on when the engine's frame returns; without the wait, checks on
    // files and log lines would race with it.
    void frame() {
        engine.frame(1.0f / 60);
        ScreenshotRecorder::waitForWrites();
    }
    // Two frames per press, with the release in the second, so that each call counts as a new
    // press and gives one capture.
    void pressK() {
        key(InputEvent::Kind::KeyDown, "k");
        frame();
        key(InputEvent::Kind::KeyUp, "k");
        frame();
    }
    fs::path shots() const { return tmp.path() / "screenshots"; }

    // Declared before the engine, which is constructed from its path and is destroyed before it.
    test::TempDir tmp;
    Engine engine{EngineConfig{test::assetsDir(), tmp.path()}};
    ScreenshotRecorder* recorder = nullptr;
};

TEST_F(Recorder, WritesNothingUntilAsked) {
    frame();
    frame();
    EXPECT_FALSE(fs::exists(shots()));
}

TEST_F(Recorder, RawIsPpmWithoutItsHeader) {
    recorder->format = Format::PPM;
    pressK();
    recorder->format = Format::RAW;
    // Same folder, another extension: its numbering is counted anew only for a fresh recorder,
    // so this one goes on from 1.
    pressK();
    // The two presses share one counter, so the PPM has number 0 and the RAW file number 1.
    std::vector<std::uint8_t> ppm = readBytes(shots() / "screen_64x32_0.ppm");
    std::vector<std::uint8_t> raw = readBytes(shots() / "screen_64x32_1.raw");
    const std::string header = "P6\n64 32\n255\n";
    // The header has 3 + 6 + 4 = 13 bytes and the pixels 64 * 32 * 3 = 6144, so the file is 6157
    // bytes long. As an ASSERT it also guards the indexing further down.
    ASSERT_EQ(ppm.size(), header.size() + 64 * 32 * 3);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<long>(header.size())), header);
    ASSERT_EQ(raw.size(), 64u * 32u * 3u);
    // The made-up frame carries its frame number in blue; compare all but that.
    for (size_t i = 0; i < raw.size(); ++i)
        if (i % 3 != 2) {
            ASSERT_EQ(raw[i], ppm[header.size() + i]) << "byte " << i;
        }
    // Rows from the top, 3 bytes a pixel: pixel (5, 7) of the frame.
    size_t at = (7 * 64 + 5) * 3;
    // The offset is (7 * 64 + 5) * 3 = 1359: byte 1359 holds x = 5 and byte 1360 holds y = 7. A
    // picture stored bottom row first would give 24 for y.
    EXPECT_EQ(raw[at], 5);
    EXPECT_EQ(raw[at + 1], 7);
}

TEST_F(Recorder, EncodesPngAndJpgThatDecodeToTheCapturedSize) {
    for (Format f : {Format::PNG, Format::JPG}) {
        recorder->format = f;
        pressK();
    }
    // PNG is lossless, so single pixels can be compared exactly. JPG is lossy, so for it only the
    // size is checked.
    Image png = image::loadRgb(shots() / "screen_64x32_0.png");
    EXPECT_EQ(png.width, 64);
    EXPECT_EQ(png.height, 32);
    EXPECT_EQ(png.pixel(5, 7)[0], 5);
    EXPECT_EQ(png.pixel(5, 7)[1], 7);
    Image jpg = image::loadRgb(shots() / "screen_64x32_1.jpg");
    EXPECT_EQ(jpg.width, 64);
    EXPECT_EQ(jpg.height, 32);
}

TEST_F(Recorder, HoldingVForTenFramesWritesTenNumberedFiles) {
    key(InputEvent::Kind::KeyDown, "v");
    for (int i = 0; i < 10; ++i)
        frame();
    // The release is pushed before the eleventh frame, so that frame no longer records, and one
    // more shows that nothing trails behind. No format is set here, so the .ppm names also pin the
    // default.
    key(InputEvent::Kind::KeyUp, "v");
    frame();
    frame();
    std::set<std::string> want;
    for (int i = 0; i < 10; ++i)
        want.insert("screen_64x32_" + std::to_string(i) + ".ppm");
    EXPECT_EQ(filesIn(shots()), want);
}

TEST_F(Recorder, KPressedWhileVIsHeldCapturesOnceInThatFrame) {
    key(InputEvent::Kind::KeyDown, "v");
    frame(); // capture 0
    key(InputEvent::Kind::KeyDown, "k");
    frame(); // capture 1 only
    // Both keys go up before the next frame, so it adds no file. A third file would mean that K
    // and V had each captured in the shared frame.
    key(InputEvent::Kind::KeyUp, "v");
    key(InputEvent::Kind::KeyUp, "k");
    frame();
    EXPECT_EQ(filesIn(shots()), (std::set<std::string>{"screen_64x32_0.ppm", "screen_64x32_1.ppm"}));
}

TEST_F(Recorder, KeysTypedIntoATextFieldCaptureNothing) {
    int field = 0;
    engine.input().takeKeyboard(&field);
    pressK();
    key(InputEvent::Kind::KeyDown, "v");
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_FALSE(fs::exists(shots())) << "typing k or v into the console is no capture";

    // The key-down of V was pushed while the field held the keyboard and is not sent again, so
    // recording has to follow the held state and not a fresh press.
    engine.input().releaseKeyboard(&field);
    frame(); // v is still held: now it records
    key(InputEvent::Kind::KeyUp, "v");
    frame();
    EXPECT_EQ(filesIn(shots()), (std::set<std::string>{"screen_64x32_0.ppm"}));
}

TEST_F(Recorder, CaptureScreenshotTakesOneFrameAtTheNextUpdate) {
    // The call only leaves a request: no file exists until a frame has run, and the second frame
    // shows that the request is used up by one capture.
    recorder->captureScreenshot();
    EXPECT_FALSE(fs::exists(shots()));
    frame();
    frame();
    EXPECT_EQ(filesIn(shots()), (std::set<std::string>{"screen_64x32_0.ppm"}));
}

TEST_F(Recorder, LogsEachFileWithItsDataSize) {
    LogCapture log;
    recorder->format = Format::PPM;
    pressK();
    // 6144 is 64 * 32 * 3, the pixel bytes alone; the PPM on disk is 13 bytes longer.
    std::string name = tmp.path().string() + "/screenshots/screen_64x32_0.ppm";
    EXPECT_EQ(log.count("Wrote screenshot " + name + " of size 6144"), 1) << "the header is not counted";
}

TEST_F(Recorder, HidesTheHiddenObjectOnlyDuringTheCapture) {
    GameObject& overlay = engine.createObject("Overlay");
    recorder->hideGameObject = Ref<GameObject>(&overlay);
    // Starts as true so that the test fails if the frame source is never called.
    bool activeWhileCapturing = true;
    // The source runs in the middle of a capture, the one moment at which the object should be
    // inactive. It refers to locals of this test, so no frame may run after the test body ends.
    recorder->setFrameSource([&](RenderTexture&, const Rect& r) {
        activeWhileCapturing = overlay.activeSelf();
        return Image(static_cast<int>(r.width), static_cast<int>(r.height));
    });
    pressK();
    EXPECT_FALSE(activeWhileCapturing);
    EXPECT_TRUE(overlay.activeSelf());
}

// optimize goes into the recorder before its first capture; secondFile is the name expected from
// the second one, taken after the size has changed.
struct SizeCase {
    const char* name;
    bool optimize;
    const char* secondFile;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

// Recorder already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RecorderBuffers : public Recorder, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RecorderBuffers, ReadTheSizeOnlyWhenTheyAreMade) {
    recorder->optimizeForManyScreenshots = GetParam().optimize;
    pressK();
    // The first press has captured at 64 by 32. With optimize on, the second file is still named
    // 64x32; with it off, it is named 16x8. The number is 1 in both cases.
    recorder->captureWidth = 16;
    recorder->captureHeight = 8;
    pressK();
    EXPECT_TRUE(fs::exists(shots() / GetParam().secondFile)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RecorderBuffers,
                         ::testing::Values(SizeCase{"kept_buffers_keep_the_first_size", true, "screen_64x32_1.ppm"},
                                           // A fresh size counts on from the recorder's counter.
                                           SizeCase{"fresh_buffers_take_the_new_size", false, "screen_16x8_1.ppm"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct NumberingCase {
    const char* name;
    std::vector<std::string> existing;
    std::vector<std::string> written; // by three captures, in order
};
void PrintTo(const NumberingCase& c, std::ostream* os) {
    *os << c.name;
}

class RecorderNumbering : public Recorder, public ::testing::WithParamInterface<NumberingCase> {};

// Each file already there holds its own name as text, so a replaced one shows up by its content.
// The folder must then hold the old and new names and no others, which also proves that taken
// numbers were skipped and not reused.
TEST_P(RecorderNumbering, CountsOnFromTheFilesThereAndNeverReplacesOne) {
    const NumberingCase& c = GetParam();
    fs::create_directories(shots());
    for (const std::string& n : c.existing)
        test::writeFile(shots() / n, "keep " + n);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        pressK();
    std::set<std::string> want(c.existing.begin(), c.existing.end());
    want.insert(c.written.begin(), c.written.end());
    EXPECT_EQ(filesIn(shots()), want) << c.name;
    for (const std::string& n : c.existing)
        EXPECT_EQ(test::readFile(shots() / n), "keep " + n) << c.name << ": " << n << " was replaced";
    for (const std::string& n : c.written)
        EXPECT_EQ(log.count("Wrote screenshot " + shots().string() + "/" + n + " of size 6144"), 1) << c.name;
}

// Numbering starts from how many files of the same size and extension exist, not from the highest
// number: with 0 to 2 present the next is 3, while a 640x480 PPM or a 64x32 PNG does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecorderNumbering,
    ::testing::Values(
        NumberingCase{"empty_folder", {}, {"screen_64x32_0.ppm", "screen_64x32_1.ppm", "screen_64x32_2.ppm"}},
        NumberingCase{"three_files_there",
                      {"screen_64x32_0.ppm", "screen_64x32_1.ppm", "screen_64x32_2.ppm"},
                      {"screen_64x32_3.ppm", "screen_64x32_4.ppm", "screen_64x32_5.ppm"}},
        NumberingCase{"other_sizes_and_formats_do_not_count",
                      {"screen_640x480_0.ppm", "screen_64x32_0.png", "notes.txt"},
                      {"screen_64x32_0.ppm", "screen_64x32_1.ppm", "screen_64x32_2.ppm"}},
        // 0, 1, 5 present counts 3, then 4; 5 is taken, so 6.
        NumberingCase{"a_gap_skips_the_taken_number",
                      {"screen_64x32_0.ppm", "screen_64x32_1.ppm", "screen_64x32_5.ppm"},
                      {"screen_64x32_3.ppm", "screen_64x32_4.ppm", "screen_64x32_6.ppm"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Recorder, AFolderSetInTheTemplateIsUsedAsItStandsAndReplacesFiles) {
    fs::path own = tmp.path() / "take";
    fs::create_directories(own);
    // The old file has 8 bytes, so a size of 13 + 6144 proves that it was replaced.
    test::writeFile(own / "screen_64x32_0.ppm", "old take");
    recorder->folder = own.string();
    pressK();
    EXPECT_EQ(readBytes(own / "screen_64x32_0.ppm").size(), 13u + 64u * 32u * 3u) << "numbering starts at 0";
    EXPECT_FALSE(fs::exists(shots()));
}

TEST_F(Recorder, AFailedWriteIsLoggedAndTheGameGoesOn) {
    recorder->folder = (tmp.path() / "missing" / "folder").string(); // not created for a set folder
    LogCapture log;
    pressK();
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_NE(log.texts(LogLevel::Error)[0].find("Could not write screenshot"), std::string::npos);
    // The failed capture has used up number 0, so the next file is number 1 although no file 0
    // exists.
    recorder->folder = tmp.path().string();
    pressK();
    EXPECT_TRUE(fs::exists(tmp.path() / "screen_64x32_1.ppm"));
}

TEST_F(Recorder, ACaptureWithoutACameraIsLoggedAndTheGameGoesOn) {
    // Without a source the recorder falls back to the main camera, and this engine has none. The
    // folder must not appear either when there is no picture to write.
    recorder->setFrameSource(nullptr);
    LogCapture log;
    pressK();
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FALSE(fs::exists(shots()));
}

// The real path: the main camera rendered off screen by the headless display.
TEST(RecorderOnADisplay, FirstKPressWritesAFullSizePpmOfTheMainCamera) {
    test::TempDir tmp;
    Engine engine{EngineConfig{test::assetsDir(), tmp.path()}};
    // The window is 540 by 960, but the expected file is 1920 by 1080: the picture takes the
    // recorder's default size, not that of the display.
    auto display = Display::create({.width = 540, .height = 960, .headless = true});
    display->attach(engine);
    GameObject& cam = engine.createObject("Main Camera");
    Camera& camera = cam.addComponent<Camera>();
    camera.isMain = true;
    camera.backgroundColor = Color::fromBytes(200, 40, 90);
    engine.createObject("Recorder").addComponent<ScreenshotRecorder>();

    LogCapture log;
    engine.input().push({InputEvent::Kind::KeyDown, 0, {}, "k"});
    engine.frame(1.0f / 60);
    ScreenshotRecorder::waitForWrites();

    fs::path file = tmp.path() / "screenshots" / "screen_1920x1080_0.ppm";
    std::vector<std::uint8_t> bytes = readBytes(file);
    const std::string header = "P6\n1920 1080\n255\n";
    ASSERT_EQ(header.size(), 17u);
    // 17 header bytes plus 1920 * 1080 * 3 = 6220800 pixel bytes.
    ASSERT_EQ(bytes.size(), 17u + 6220800u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), header);
    // The camera's background fills the picture.
    for (size_t at : {size_t{17}, bytes.size() - 3, size_t{17} + (540u * 1920u + 960u) * 3u}) {
        // Three pixels are sampled: the first, right behind the header; the last, three bytes
        // before the end; and the one at row 540, column 960, in the middle.
        EXPECT_EQ(bytes[at], 200);
        EXPECT_EQ(bytes[at + 1], 40);
        EXPECT_EQ(bytes[at + 2], 90);
    }
    EXPECT_EQ(
        log.count("Wrote screenshot " + tmp.path().string() + "/screenshots/screen_1920x1080_0.ppm of size 6220800"),
        1);
    EXPECT_EQ(camera.targetTexture(), nullptr) << "the camera draws to the screen again";
}

} // namespace
} // namespace jf
