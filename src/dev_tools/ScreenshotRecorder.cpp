/*
 * Turns key presses and requests into picture files. update() decides whether this frame is
 * captured; capture() gets the pixels from readFrame(), copies them into a kept image, encodes it
 * and gives the bytes to write() on a detached thread. The rectangle, render target and image are
 * made together and reused until update() drops the buffers. A process-wide count of unfinished
 * writes goes up before a worker starts and down as its last act, which is what waitForWrites()
 * relies on.
 */
#include "dev_tools/ScreenshotRecorder.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEncoding.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace jf {

namespace {

// Files handed to workers and not yet written. Only for waiting at shutdown and in tests: the
// workers themselves share nothing else.
struct PendingWrites {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

PendingWrites& pending() {
    static PendingWrites p;
    return p;
}

bool matchesPattern(const std::string& name, const std::string& prefix, const std::string& suffix) {
    // The length test keeps prefix and suffix from sharing characters: "abc" does not match "ab"
    // with "bc".
    return name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix);
}

} // namespace

std::string ScreenshotRecorder::extension(Format f) {
    switch (f) {
    case Format::RAW:
        return "raw";
    case Format::JPG:
        return "jpg";
    case Format::PNG:
        return "png";
    case Format::PPM:
        return "ppm";
    }
    return "raw";
}

void ScreenshotRecorder::waitForWrites() {
    PendingWrites& p = pending();
    std::unique_lock lock(p.mutex);
    // The condition is tested before sleeping and after each wake-up, so this returns at once when
    // nothing is pending and does not stop at the first of several workers.
    p.done.wait(lock, [&] { return p.count == 0; });
}

void ScreenshotRecorder::captureScreenshot() {
    captureScreenshot_ = true;
}

void ScreenshotRecorder::update() {
    const Input& input = Input::current();
    // Joined with the stored request, so K and captureScreenshot() in the same frame make one
    // file.
    captureScreenshot_ = captureScreenshot_ || input.getHotkeyDown("k");
    captureVideo_ = input.getHotkey("v");
    if (!captureScreenshot_ && !captureVideo_)
        return;
    // Cleared before the attempt, so a capture that fails is not tried again on every following
    // frame.
    captureScreenshot_ = false;

    GameObject* hidden = hideGameObject.get();
    if (hidden)
        hidden->setActive(false);
    // A std::exception ends here, so the hidden object comes back and the buffers are dropped
    // after a failure too.
    try {
        capture();
    } catch (const std::exception& e) {
        Log::error(std::string("Screenshot not taken: ") + e.what());
    }
    if (hidden)
        hidden->setActive(true);
    if (!optimizeForManyScreenshots) {
        // The next capture() then makes new buffers and reads the capture size again; with kept
        // buffers a changed captureWidth or captureHeight has no effect.
        renderTexture_.reset();
        screenShot_.reset();
    }
}

void ScreenshotRecorder::onDestroy() {
    // Files still being written would be cut short if the process ended now.
    waitForWrites();
}

Image ScreenshotRecorder::readFrame() {
    if (source_)
        return source_(*renderTexture_, rect_);
    Camera* camera = Camera::main();
    if (!camera)
        throw std::runtime_error("there is no main camera");
    // The camera's own target is put back on both ways out; otherwise the game would go on
    // rendering into the recorder's texture.
    std::shared_ptr<RenderTexture> previous = camera->targetTexture();
    camera->setTargetTexture(renderTexture_);
    try {
        camera->render();
    } catch (...) {
        camera->setTargetTexture(previous);
        throw;
    }
    camera->setTargetTexture(previous);
    return renderTexture_->readPixels();
}

void ScreenshotRecorder::capture() {
    if (!renderTexture_) {
        if (captureWidth <= 0 || captureHeight <= 0)
            throw std::runtime_error("the capture size " + std::to_string(captureWidth) + "x" +
                                     std::to_string(captureHeight) + " is not a picture");
        rect_ = {0, 0, static_cast<float>(captureWidth), static_cast<float>(captureHeight)};
        renderTexture_ = std::make_shared<RenderTexture>(captureWidth, captureHeight);
        screenShot_.emplace(captureWidth, captureHeight);
    }
    Image frame = readFrame();
    Image& shot = *screenShot_;
    // Copy the rectangle into the kept buffer, row by row (rows from the top in both).
    int w = std::min(shot.width, frame.width), h = std::min(shot.height, frame.height);
    // A smaller frame leaves part of the image uncovered. Blacken it first, or pixels of the
    // previous capture would remain there.
    if (w < shot.width || h < shot.height)
        std::fill(shot.rgb.begin(), shot.rgb.end(), std::uint8_t{0});
    for (int y = 0; y < h; ++y)
        std::copy_n(frame.pixel(0, y), static_cast<size_t>(w) * 3, shot.pixel(0, y));

    int width = static_cast<int>(rect_.width), height = static_cast<int>(rect_.height);
    FileRecord record;
    record.filename = uniqueFilename(width, height);
    // Must follow uniqueFilename(), which may choose the folder and set folderIsOwn_ on its first
    // call.
    record.replace = !folderIsOwn_;
    switch (format) {
    case Format::PNG:
        record.fileData = image::encodePng(shot);
        break;
    case Format::JPG:
        record.fileData = image::encodeJpg(shot);
        break;
    case Format::RAW:
        record.fileData = image::encodeRaw(shot);
        break;
    case Format::PPM:
        // The body is the same bytes as RAW; the header travels separately and write() puts it in
        // front.
        record.fileHeader = image::ppmHeader(width, height);
        record.fileData = image::encodeRaw(shot);
        break;
    }
    {
        // Counted before the thread exists: a quick worker could otherwise lower the count first,
        // and waitForWrites() could miss the file.
        std::lock_guard lock(pending().mutex);
        ++pending().count;
    }
    try {
        std::thread(&ScreenshotRecorder::write, std::move(record)).detach();
    } catch (const std::system_error& e) {
        // write() will not run for this record, so its count is taken back here; otherwise
        // waitForWrites() would block forever.
        std::lock_guard lock(pending().mutex);
        --pending().count;
        pending().done.notify_all();
        throw std::runtime_error(std::string("no thread to write the file: ") + e.what());
    }
}

std::string ScreenshotRecorder::uniqueFilename(int width, int height) {
    std::string ext = extension(format);
    // Entered once at most with a usable result: it fills `folder`, so later captures skip the
    // directory scan and go on from counter_.
    if (folder.empty()) {
        std::filesystem::path data = Engine::current().config().dataDir;
        folder = data.string() + "/screenshots";
        folderIsOwn_ = true;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            Log::error("Could not create the screenshot folder " + folder + ": " + ec.message());
        counter_ = 0;
        std::string prefix = "screen_" + std::to_string(width) + "x" + std::to_string(height);
        std::string suffix = "." + ext;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && matchesPattern(entry.path().filename().string(), prefix, suffix))
                ++counter_;
    }
    // "{0}/screen_{1}x{2}_{3}.{4}": folder, width, height, counter, format name.
    auto nameFor = [&](int n) {
        return folder + "/screen_" + std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(n) +
               "." + ext;
    };
    std::string name = nameFor(counter_);
    // Counting files gives a taken number when earlier ones were deleted (0, 1, 5 present gives 3,
    // 4, then 5 again): skip every number in use rather than replace a screenshot.
    std::error_code ec;
    while (folderIsOwn_ && std::filesystem::exists(name, ec))
        name = nameFor(++counter_);
    // Moves on without waiting for the file to appear, so two quick captures by this recorder get
    // different names even while the first is still being written.
    ++counter_;
    return name;
}

void ScreenshotRecorder::write(FileRecord record) {
    // "x": fail rather than replace when the file appeared since its name was chosen.
    std::FILE* f = std::fopen(record.filename.c_str(), record.replace ? "wb" : "wbx");
    bool ok = f != nullptr;
    // errno is turned into text at once, before later calls can change it.
    std::string why = ok ? "" : std::strerror(errno);
    if (ok && record.fileHeader)
        ok = std::fwrite(record.fileHeader->data(), 1, record.fileHeader->size(), f) == record.fileHeader->size();
    if (ok && !record.fileData.empty())
        ok = std::fwrite(record.fileData.data(), 1, record.fileData.size(), f) == record.fileData.size();
    if (f && !ok && why.empty())
        why = std::strerror(errno);
    // Closing writes out what is still buffered, so a full disk may show up only now. The file is
    // closed after a failed write as well, but then the earlier reason is kept.
    if (f && std::fclose(f) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    if (ok)
        Log::info("Wrote screenshot " + record.filename + " of size " + std::to_string(record.fileData.size()));
    else
        Log::error("Could not write screenshot " + record.filename + ": " + why);

    // Reached after failures too, so a waiting thread is released whether or not the file was
    // written.
    PendingWrites& p = pending();
    std::lock_guard lock(p.mutex);
    --p.count;
    p.done.notify_all();
}

void ScreenshotRecorder::describe(ComponentBuilder<ScreenshotRecorder>& b) {
    registerEnum<Format>({{Format::RAW, "RAW"}, {Format::JPG, "JPG"}, {Format::PNG, "PNG"}, {Format::PPM, "PPM"}});
    b.name("ScreenshotRecorder")
        .field("captureWidth", &ScreenshotRecorder::captureWidth)
        .field("captureHeight", &ScreenshotRecorder::captureHeight)
        .field("hideGameObject", &ScreenshotRecorder::hideGameObject)
        .field("optimizeForManyScreenshots", &ScreenshotRecorder::optimizeForManyScreenshots)
        .field("format", &ScreenshotRecorder::format)
        .field("folder", &ScreenshotRecorder::folder)
        .method("CaptureScreenshot", &ScreenshotRecorder::captureScreenshot);
}

} // namespace jf
