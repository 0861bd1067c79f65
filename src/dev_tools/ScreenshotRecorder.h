#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Rect.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jf {

class GameObject;
class RenderTexture;

// Developer tool: renders the main camera into an off-screen image of captureWidth x captureHeight
// and writes it to a numbered file: one file per press of K (or captureScreenshot()), and one per
// frame while V is held (a frame sequence for videos); neither key counts while a text field has the
// keyboard. Encoding runs on the main thread; each file is written by its own worker thread, which
// owns its bytes and shares nothing with the game.
//
// Files are named "{folder}/screen_{width}x{height}_{n}.{ext}". With `folder` left empty, the folder
// is "<data dir>/screenshots" (created when missing), numbering starts at the count of files already
// there for that size and format, and an existing file is never replaced: a taken number is skipped.
// A folder set in the template is used as it stands (no folder is created), numbering starts at 0 and
// files of the same names are replaced, so a sequence can be recorded again over the last take.
// A capture that cannot be made (no camera or display) or a write that fails is logged as an error;
// the game goes on. Destroying the recorder waits for its files to be written.
class ScreenshotRecorder : public Component {
public:
    static void describe(ComponentBuilder<ScreenshotRecorder>& b);

    enum class Format : std::int32_t { RAW = 0, JPG = 1, PNG = 2, PPM = 3 };

    int captureWidth = 1920; // pixels; read when the buffers are made
    int captureHeight = 1080;
    Ref<GameObject> hideGameObject;         // deactivated during a capture; may be unset
    bool optimizeForManyScreenshots = true; // keep the target and image between captures
    Format format = Format::PPM;
    std::string folder;

    // A single capture at this component's next frame.
    void captureScreenshot();

    // The frame's pixels for a capture of `rect` (whole pixels from the lower-left of `target`). The
    // default renders the main camera into `target` and reads it back; tests may set their own.
    using FrameSource = std::function<Image(RenderTexture& target, const Rect& rect)>;
    void setFrameSource(FrameSource source) { source_ = std::move(source); }

    // "raw", "jpg", "png", "ppm".
    static std::string extension(Format format);
    // Blocks until every file handed to a worker so far has been written (or has failed).
    static void waitForWrites();

    void update() override;
    void onDestroy() override;

private:
    struct FileRecord {
        std::string filename;
        std::optional<std::vector<std::uint8_t>> fileHeader;
        std::vector<std::uint8_t> fileData;
        bool replace = true; // false: never overwrite an existing file
    };
    void capture();
    std::string uniqueFilename(int width, int height);
    static void write(FileRecord record);
    Image readFrame();

    Rect rect_;
    std::shared_ptr<RenderTexture> renderTexture_;
    std::optional<Image> screenShot_;
    int counter_ = 0;
    bool captureScreenshot_ = false;
    bool captureVideo_ = false;
    bool folderIsOwn_ = false; // chosen by the recorder inside the data folder
    FrameSource source_;
};

} // namespace jf
