#include "platform/input/InputScript.h"

#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>

namespace jf {
namespace {

[[noreturn]] void fail(const std::string& source, int line, const std::string& what) {
    throw InputScriptError(source + ":" + std::to_string(line) + ": " + what);
}

float readFloat(std::istringstream& s, const std::string& source, int line, const char* what) {
    float v;
    if (!(s >> v) || !std::isfinite(v))
        fail(source, line, std::string("expected a number for ") + what);
    return v;
}

int readInt(std::istringstream& s, const std::string& source, int line, const char* what) {
    long long v;
    if (!(s >> v) || v < 0 || v > std::numeric_limits<int>::max())
        fail(source, line, std::string("expected a non-negative whole number for ") + what);
    return static_cast<int>(v);
}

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
    events_[frame].push_back(e);
    lastFrame_ = std::max(lastFrame_, frame);
}

InputScript InputScript::parse(std::istream& in, const std::string& source) {
    InputScript script;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::istringstream s(raw);
        std::string first;
        if (!(s >> first))
            continue;
        if (first[0] == '#')
            continue;
        long long frameL;
        try {
            size_t used = 0;
            frameL = std::stoll(first, &used);
            if (used != first.size() || frameL < 0 || frameL > 100000000)
                throw std::invalid_argument("frame");
        } catch (const std::exception&) {
            fail(source, lineNo, "a line must start with a frame number, got '" + first + "'");
        }
        int frame = static_cast<int>(frameL);
        std::string cmd;
        if (!(s >> cmd))
            fail(source, lineNo, "missing command after the frame number");
        InputEvent e;
        if (cmd == "dt") {
            float dt = readFloat(s, source, lineNo, "dt");
            if (dt <= 0.0f || dt > 10.0f)
                fail(source, lineNo, "dt must be between 0 and 10 seconds");
            script.setFrameTime(frame, dt);
        } else if (cmd == "ticks") {
            long long ticks;
            if (frame != 0 || !(s >> ticks))
                fail(source, lineNo, "ticks belongs to frame 0 and needs a whole number of milliseconds");
            script.setStartTicks(ticks);
        } else if (cmd == "touch") {
            std::string what;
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
            e.fingerId = readInt(s, source, lineNo, "the finger id");
            e.position.x = readFloat(s, source, lineNo, "x");
            e.position.y = readFloat(s, source, lineNo, "y");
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
            e.position.x = readFloat(s, source, lineNo, "x");
            e.position.y = readFloat(s, source, lineNo, "y");
            script.add(frame, e);
        } else if (cmd == "key") {
            std::string what, name;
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
            std::getline(s, rest);
            if (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
            e.kind = InputEvent::Kind::Text;
            e.key = rest;
            script.add(frame, e);
        } else if (cmd == "drag") {
            float x0 = readFloat(s, source, lineNo, "x0"), y0 = readFloat(s, source, lineNo, "y0");
            float x1 = readFloat(s, source, lineNo, "x1"), y1 = readFloat(s, source, lineNo, "y1");
            int frames = readInt(s, source, lineNo, "the frame count");
            if (frames < 1)
                fail(source, lineNo, "a drag lasts at least one frame");
            script.add(frame, {InputEvent::Kind::TouchDown, 0, {x0, y0}, {}});
            for (int i = 1; i <= frames; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(frames);
                script.add(frame + i, {InputEvent::Kind::TouchMove, 0, {x0 + (x1 - x0) * t, y0 + (y1 - y0) * t}, {}});
            }
            script.add(frame + frames + 1, {InputEvent::Kind::TouchUp, 0, {x1, y1}, {}});
        } else if (cmd == "tap") {
            float x = readFloat(s, source, lineNo, "x"), y = readFloat(s, source, lineNo, "y");
            script.add(frame, {InputEvent::Kind::TouchDown, 0, {x, y}, {}});
            script.add(frame + 1, {InputEvent::Kind::TouchUp, 0, {x, y}, {}});
        } else if (cmd == "click") {
            float x = readFloat(s, source, lineNo, "x"), y = readFloat(s, source, lineNo, "y");
            script.add(frame, {InputEvent::Kind::MouseDown, 0, {x, y}, {}});
            script.add(frame + 1, {InputEvent::Kind::MouseUp, 0, {x, y}, {}});
        } else {
            fail(source, lineNo, "unknown command '" + cmd + "'");
        }
        std::string extra;
        if (cmd != "text" && (s >> extra) && extra[0] != '#')
            fail(source, lineNo, "unexpected '" + extra + "' at the end of the line");
    }
    return script;
}

InputScript InputScript::load(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw InputScriptError(path + ": cannot open the input script");
    return parse(in, path);
}

void InputScript::feed(int frame, Input& input) const {
    auto it = events_.find(frame);
    if (it == events_.end())
        return;
    for (const InputEvent& e : it->second)
        input.push(e);
}

std::optional<float> InputScript::frameTime(int frame) const {
    auto it = frameTimes_.find(frame);
    if (it == frameTimes_.end())
        return std::nullopt;
    return it->second;
}

void InputScript::write(std::ostream& out) const {
    out << "# jellyfall input: <frame> <command> ...; positions in pixels from the bottom-left\n";
    out << std::setprecision(9);
    if (startTicks_)
        out << "0 ticks " << *startTicks_ << "\n";
    for (int f = 0; f <= lastFrame_; ++f) {
        if (auto dt = frameTime(f))
            out << f << " dt " << *dt << "\n";
        auto it = events_.find(f);
        if (it == events_.end())
            continue;
        for (const InputEvent& e : it->second) {
            switch (e.kind) {
            case InputEvent::Kind::TouchDown:
            case InputEvent::Kind::TouchMove:
            case InputEvent::Kind::TouchUp:
            case InputEvent::Kind::TouchCancel:
                out << f << " touch " << kindWord(e.kind) << " " << e.fingerId << " " << e.position.x << " "
                    << e.position.y << "\n";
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
                out << f << " text " << e.key << "\n";
                break;
            }
        }
    }
}

} // namespace jf
