/*
 * Reads a text script of input commands, plays it back frame by frame and writes it out again.
 * parse turns each line into events, a drag, a frame time or the start ticks, and stops with an
 * InputScriptError naming source and line at the first mistake. Drags are stored whole and turned
 * into touch events only when eventsAt is asked for a frame. Events and drags draw on one running
 * order number, which lets eventsAt restore the order of the script within a frame. feed pushes
 * that result into an Input, and write uses it to print the script.
 */
#include "platform/input/InputScript.h"

#include "platform/files/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

namespace jf {
namespace {

// Since this does not return, code after a failed check can rely on the checked value.
[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    throw InputScriptError(source + ":" + std::to_string(line) + ": " + what);
}

std::string number(long long v) {
    return std::to_string(v);
}

float readFloat(std::istringstream& s, const std::string& source, int line, const char* what) {
    float v;
    // The finite test keeps infinities and NaN out of the positions and times computed later.
    if (!(s >> v) || !std::isfinite(v))
        fail(source, line, std::string("expected a number for ") + what);
    return v;
}

float readCoordinate(std::istringstream& s, const std::string& source, int line, const char* what) {
    float v = readFloat(s, source, line, what);
    if (std::fabs(v) > InputScript::MAX_COORDINATE)
        fail(source, line,
             std::string(what) + " must be within " + number(static_cast<long long>(InputScript::MAX_COORDINATE)) +
                 " pixels of the origin");
    return v;
}

// A whole number from 0 to `max`.
int readCount(std::istringstream& s, const std::string& source, int line, const char* what, int max) {
    // Reading into a long long lets a value just beyond int reach the range message below instead
    // of failing as unreadable, and makes the final cast lossless.
    long long v;
    if (!(s >> v) || v < 0)
        fail(source, line, std::string("expected a non-negative whole number for ") + what);
    if (v > max)
        fail(source, line, std::string(what) + " " + number(v) + " is more than " + number(max));
    return static_cast<int>(v);
}

// Every frame a command reaches must be a frame a script may use.
void checkReach(const std::string& source, int line, int frame, long long lastReached, const std::string& what) {
    // lastReached is a long long so that the caller's sum of frame and length cannot overflow
    // before it is compared.
    if (lastReached > InputScript::MAX_FRAME)
        fail(source, line,
             what + " from frame " + number(frame) + " ends at frame " + number(lastReached) + ", past frame " +
                 number(InputScript::MAX_FRAME) + ", the last a script may use");
}

// End means that no bytes were left; a last line without a newline still counts as Line.
enum class LineRead { Line, End, TooLong };

// Reads byte by byte so that an overlong line is given up at the limit rather than first being
// stored whole. total grows across calls and includes the newlines, which lets parse limit the
// whole script.
LineRead readLine(std::streambuf& in, std::string& line, std::size_t& total) {
    line.clear();
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof())
            return line.empty() ? LineRead::End : LineRead::Line;
        ++total;
        // Testing for the newline before the length lets a line of exactly MAX_LINE_BYTES pass.
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == InputScript::MAX_LINE_BYTES)
            return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

// Touch, mouse and key events share these words; writeFrame puts the device name in front, and
// parse reads the same words back.
std::string kindWord(InputEvent::Kind k) {
    switch (k) {
    case InputEvent::Kind::TouchDown:
    case InputEvent::Kind::MouseDown:
    case InputEvent::Kind::KeyDown:
        return "down";
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::MouseMove:
        return "move";
    case InputEvent::Kind::TouchUp:
    case InputEvent::Kind::MouseUp:
    case InputEvent::Kind::KeyUp:
        return "up";
    case InputEvent::Kind::TouchCancel:
        return "cancel";
    case InputEvent::Kind::Text:
        return "text";
    }
    return "";
}

} // namespace

void InputScript::add(int frame, const InputEvent& e) {
    // Order numbers only rise, so each frame's list is already sorted by order, which the merge in
    // eventsAt relies on.
    events_[frame].push_back({nextOrder_++, e});
    lastFrame_ = std::max(lastFrame_, frame);
}

// A drag takes frames + 2 frames: the press, one move per frame, and the release one frame after
// the last move. A drag of 5 frames starting at 10 presses at 10, moves at 11 to 15 and releases
// at 16.
void InputScript::addDrag(int frame, int frames, Vec2 from, Vec2 to) {
    drags_.emplace(frame, Drag{nextOrder_++, frame, frames, from, to});
    // eventsAt and nextBusyFrame use the longest length to limit how far back they search, so it
    // has to cover every drag added.
    longestDrag_ = std::max(longestDrag_, frames);
    lastFrame_ = std::max(lastFrame_, frame + frames + 1);
}

InputScript InputScript::parse(std::istream& in, const std::string& source) {
    InputScript script;
    std::string raw;
    int lineNo = 0;
    std::size_t total = 0;
    std::streambuf* buffer = in.rdbuf();
    if (!buffer)
        throw InputScriptError(source + ": nothing to read");
    for (;;) {
        const LineRead got = readLine(*buffer, raw, total);
        if (got == LineRead::End)
            break;
        ++lineNo;
        if (got == LineRead::TooLong)
            fail(source, lineNo, "the line is longer than " + number(MAX_LINE_BYTES) + " bytes");
        if (total > MAX_SCRIPT_BYTES)
            fail(source, lineNo, "the script is longer than " + number(MAX_SCRIPT_BYTES >> 20) + " MiB");
        std::istringstream s(raw);
        std::string first;
        // Blank lines and comment lines are skipped but have been counted, so line numbers in
        // messages match the text.
        if (!(s >> first))
            continue;
        if (first[0] == '#')
            continue;
        long long frameL = -1;
        // stoll stops at the first character that is not part of a number, so used shows whether
        // the whole word was read: "12abc" gives 12 with used 2 and is refused below.
        std::size_t used = 0;
        try {
            frameL = std::stoll(first, &used);
        } catch (const std::out_of_range&) {
            // A positive number too large even for long long gets the same message as any frame
            // past the limit; a negative one falls through to the general message.
            if (first[0] != '-')
                fail(source, lineNo,
                     "frame " + first + " is past frame " + number(MAX_FRAME) + ", the last a script may use");
            used = 0;
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != first.size() || frameL < 0)
            fail(source, lineNo, "a line must start with a frame number, got '" + first + "'");
        // The limit is tested while the value is still a long long, before the cast to int.
        if (frameL > MAX_FRAME)
            fail(source, lineNo,
                 "frame " + first + " is past frame " + number(MAX_FRAME) + ", the last a script may use");
        int frame = static_cast<int>(frameL);
        std::string cmd;
        if (!(s >> cmd))
            fail(source, lineNo, "missing command after the frame number");
        InputEvent e;
        if (cmd == "dt") {
            float dt = readFloat(s, source, lineNo, "dt");
            if (dt <= 0.0f || dt > MAX_FRAME_TIME)
                fail(source, lineNo,
                     "dt must be between 0 and " + number(static_cast<long long>(MAX_FRAME_TIME)) + " seconds");
            script.setFrameTime(frame, dt);
        } else if (cmd == "ticks") {
            long long ticks;
            // A frame other than 0 fails before anything is read, and both mistakes share one
            // message.
            if (frame != 0 || !(s >> ticks))
                fail(source, lineNo, "ticks belongs to frame 0 and needs a whole number of milliseconds");
            if (ticks < 0 || ticks > MAX_TICKS)
                fail(source, lineNo, "ticks must be from 0 to " + number(MAX_TICKS) + " milliseconds");
            script.setStartTicks(ticks);
        } else if (cmd == "touch") {
            std::string what;
            // If the word is missing, what stays empty and ends in the else branch, which reports
            // it as ''.
            s >> what;
            if (what == "down")
                e.kind = InputEvent::Kind::TouchDown;
            else if (what == "move")
                e.kind = InputEvent::Kind::TouchMove;
            else if (what == "up")
                e.kind = InputEvent::Kind::TouchUp;
            else if (what == "cancel")
                e.kind = InputEvent::Kind::TouchCancel;
            else
                fail(source, lineNo, "touch needs down, move, up or cancel, got '" + what + "'");
            e.fingerId = readCount(s, source, lineNo, "the finger id", MAX_FINGER);
            e.position.x = readCoordinate(s, source, lineNo, "x");
            e.position.y = readCoordinate(s, source, lineNo, "y");
            script.add(frame, e);
        } else if (cmd == "mouse") {
            std::string what;
            s >> what;
            if (what == "down")
                e.kind = InputEvent::Kind::MouseDown;
            else if (what == "move")
                e.kind = InputEvent::Kind::MouseMove;
            else if (what == "up")
                e.kind = InputEvent::Kind::MouseUp;
            else
                fail(source, lineNo, "mouse needs down, move or up, got '" + what + "'");
            e.position.x = readCoordinate(s, source, lineNo, "x");
            e.position.y = readCoordinate(s, source, lineNo, "y");
            script.add(frame, e);
        } else if (cmd == "key") {
            std::string what, name;
            // Both words are read before either is checked; a missing one is left empty and caught
            // by the tests below.
            s >> what >> name;
            if (what != "down" && what != "up")
                fail(source, lineNo, "key needs down or up, got '" + what + "'");
            if (name.empty())
                fail(source, lineNo, "key needs a key name");
            e.kind = what == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            e.key = name;
            script.add(frame, e);
        } else if (cmd == "text") {
            std::string rest;
            // The rest of the line is the text, including any '#', so a text command cannot carry
            // a trailing comment. Only the one separating space is removed: with two spaces after
            // the command, the typed text begins with a space.
            std::getline(s, rest);
            if (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
            e.kind = InputEvent::Kind::Text;
            e.key = rest;
            script.add(frame, e);
        } else if (cmd == "drag") {
            float x0 = readCoordinate(s, source, lineNo, "x0"), y0 = readCoordinate(s, source, lineNo, "y0");
            float x1 = readCoordinate(s, source, lineNo, "x1"), y1 = readCoordinate(s, source, lineNo, "y1");
            int frames = readCount(s, source, lineNo, "the frame count", MAX_FRAME);
            // At least one frame is required because eventsAt divides by the length.
            if (frames < 1)
                fail(source, lineNo, "a drag lasts at least one frame");
            // The extra 1 is the release frame, which must also lie within the allowed range.
            checkReach(source, lineNo, frame, static_cast<long long>(frame) + frames + 1,
                       "a drag of " + number(frames) + " frames");
            script.addDrag(frame, frames, {x0, y0}, {x1, y1});
        } else if (cmd == "tap" || cmd == "click") {
            float x = readCoordinate(s, source, lineNo, "x"), y = readCoordinate(s, source, lineNo, "y");
            // The release comes on the next frame, so a tap or click on the last allowed frame is
            // refused.
            checkReach(source, lineNo, frame, static_cast<long long>(frame) + 1, "a " + cmd);
            const bool tap = cmd == "tap";
            script.add(frame, {tap ? InputEvent::Kind::TouchDown : InputEvent::Kind::MouseDown, 0, {x, y}, {}});
            script.add(frame + 1, {tap ? InputEvent::Kind::TouchUp : InputEvent::Kind::MouseUp, 0, {x, y}, {}});
        } else {
            fail(source, lineNo, "unknown command '" + cmd + "'");
        }
        std::string extra;
        // After a complete command only a comment may follow. text is left out because it has
        // already taken the whole line.
        if (cmd != "text" && (s >> extra) && extra[0] != '#')
            fail(source, lineNo, "unexpected '" + extra + "' at the end of the line");
    }
    return script;
}

InputScript InputScript::load(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw InputScriptError(path + ": is a folder, not an input script");
    std::string text;
    try {
        text = readFile(path, MAX_SCRIPT_BYTES);
    } catch (const FileError& e) {
        // Read failures are turned into InputScriptError, so loading and parsing report through
        // the same exception type.
        throw InputScriptError(path + ": cannot open the input script (" + e.why() + ")");
    }
    std::istringstream in(text);
    return parse(in, path);
}

// Builds the events of one frame from two sources, those stored for the frame and those computed
// from running drags, and merges them by order number.
std::vector<InputEvent> InputScript::eventsAt(int frame) const {
    std::vector<const Ordered*> explicitEvents;
    if (auto it = events_.find(frame); it != events_.end())
        for (const Ordered& o : it->second)
            explicitEvents.push_back(&o);
    std::vector<Ordered> fromDrags;
    // Only drags that started at most the longest drag's length before can still be under way.
    const long long earliest = static_cast<long long>(frame) - longestDrag_ - 1;
    auto first = drags_.lower_bound(static_cast<int>(std::max<long long>(earliest, std::numeric_limits<int>::min())));
    for (auto it = first; it != drags_.end() && it->first <= frame; ++it) {
        const Drag& d = it->second;
        const int i = frame - d.start;
        // i counts frames since the press. A shorter drag that has already ended matches no branch
        // and adds nothing.
        if (i == 0) {
            fromDrags.push_back({d.order, {InputEvent::Kind::TouchDown, 0, d.from, {}}});
        } else if (i <= d.frames) {
            // t runs from 1/frames to 1, so the first move already leaves the start: from x 0 to
            // 100 in 4 frames the moves are at 25, 50, 75 and 100.
            float t = static_cast<float>(i) / static_cast<float>(d.frames);
            Vec2 at{d.from.x + (d.to.x - d.from.x) * t, d.from.y + (d.to.y - d.from.y) * t};
            fromDrags.push_back({d.order, {InputEvent::Kind::TouchMove, 0, at, {}}});
        } else if (i == d.frames + 1) {
            fromDrags.push_back({d.order, {InputEvent::Kind::TouchUp, 0, d.to, {}}});
        }
    }
    // The drags were visited by start frame, which need not be the order they had in the script,
    // so they are sorted before the merge.
    std::sort(fromDrags.begin(), fromDrags.end(), [](const Ordered& a, const Ordered& b) { return a.order < b.order; });

    std::vector<InputEvent> out;
    out.reserve(explicitEvents.size() + fromDrags.size());
    size_t a = 0, b = 0;
    while (a < explicitEvents.size() || b < fromDrags.size()) {
        // Takes the explicit event when the drags are used up or its order number is lower. Order
        // numbers are unique, so there are no ties to settle.
        if (b == fromDrags.size() || (a < explicitEvents.size() && explicitEvents[a]->order < fromDrags[b].order))
            out.push_back(explicitEvents[a++]->event);
        else
            out.push_back(fromDrags[b++].event);
    }
    return out;
}

void InputScript::feed(int frame, Input& input) const {
    // Skips building the lists when nothing can happen; with any drag present, eventsAt has to
    // decide.
    if (!events_.count(frame) && drags_.empty())
        return;
    for (const InputEvent& e : eventsAt(frame))
        input.push(e);
}

// An empty result means the script sets no time for this frame, which differs from a time of zero.
std::optional<float> InputScript::frameTime(int frame) const {
    auto it = frameTimes_.find(frame);
    if (it == frameTimes_.end())
        return std::nullopt;
    return it->second;
}

// Gives the first frame at or after the given one that has an event, a frame time or a drag step,
// or nothing when none is left. Each source offers its earliest candidate and the smallest wins.
std::optional<int> InputScript::nextBusyFrame(int frame) const {
    std::optional<int> next;
    auto consider = [&next](int f) { next = next ? std::min(*next, f) : f; };
    if (auto it = events_.lower_bound(frame); it != events_.end())
        consider(it->first);
    if (auto it = frameTimes_.lower_bound(frame); it != frameTimes_.end())
        consider(it->first);
    if (auto it = drags_.lower_bound(frame); it != drags_.end())
        consider(it->first);
    // A drag that started before `frame` and is still under way.
    const long long earliest = static_cast<long long>(frame) - longestDrag_ - 1;
    auto first = drags_.lower_bound(static_cast<int>(std::max<long long>(earliest, std::numeric_limits<int>::min())));
    // A drag has an event on each frame from its press to its release, so one that reaches this
    // frame makes the frame itself busy.
    for (auto it = first; it != drags_.end() && it->first < frame; ++it)
        if (it->first + it->second.frames + 1 >= frame)
            consider(frame);
    return next;
}

// The ticks line carries frame 0 because parse accepts that command only there.
void InputScript::writeHeader(std::ostream& out, std::optional<long long> startTicks) {
    out << "# jellyfall input: <frame> <command> ...; positions in pixels from the bottom-left\n";
    if (startTicks)
        out << "0 ticks " << *startTicks << "\n";
}

void InputScript::writeFrame(std::ostream& out, int f, std::optional<float> dt, const std::vector<InputEvent>& events) {
    // Nine significant digits are enough for a float to read back as the same value. The stream
    // belongs to the caller, so its old precision is restored at the end.
    const auto precision = out.precision(9);
    if (dt)
        out << f << " dt " << *dt << "\n";
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::TouchDown:
        case InputEvent::Kind::TouchMove:
        case InputEvent::Kind::TouchUp:
        case InputEvent::Kind::TouchCancel:
            out << f << " touch " << kindWord(e.kind) << " " << e.fingerId << " " << e.position.x << " " << e.position.y
                << "\n";
            break;
        case InputEvent::Kind::MouseDown:
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::MouseUp:
            out << f << " mouse " << kindWord(e.kind) << " " << e.position.x << " " << e.position.y << "\n";
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            out << f << " key " << kindWord(e.kind) << " " << e.key << "\n";
            break;
        case InputEvent::Kind::Text:
            // The single space after the command is the one parse removes, so leading spaces in
            // the text survive.
            out << f << " text " << e.key << "\n";
            break;
        }
    }
    out.precision(precision);
}

// Drags are written as the touch events they produce, not as drag commands, so reading the output
// back gives the same events in a longer script.
void InputScript::write(std::ostream& out) const {
    writeHeader(out, startTicks_);
    // Visits only frames with something to write, and the test against lastFrame_ ends the walk
    // without searching past the last event.
    for (std::optional<int> f = nextBusyFrame(0); f; f = *f < lastFrame_ ? nextBusyFrame(*f + 1) : std::nullopt)
        writeFrame(out, *f, frameTime(*f), eventsAt(*f));
}

} // namespace jf
