// Input scripts from arbitrary bytes: a bad one is an InputScriptError, never a crash. A script that
// parses is played back around its first and last frames; a short one is also written out again, and
// the text written must parse. (write gives every frame of a drag a line of its own, so a one-line
// drag of a million frames writes a million lines: only the parser promises a cost in proportion
// to the script's length.)
#include "FuzzTarget.h"
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    jf::InputScript script;
    try {
        script = jf::InputScript::parse(in, "fuzz.txt");
    } catch (const jf::InputScriptError&) {
        return 0;
    }
    // A few hundred frames around the start and the end: a script may reach frame 100000000.
    const int last = script.lastFrame();
    for (int f = 0; f <= std::min(last, 300); ++f)
        script.eventsAt(f);
    for (int f = std::max(0, last - 300); f <= last + 1; ++f) {
        script.eventsAt(f);
        script.frameTime(f);
    }
    if (last > 20000)
        return 0;
    std::ostringstream out;
    script.write(out);
    std::istringstream again(out.str());
    try {
        jf::InputScript::parse(again, "written.txt");
    } catch (const jf::InputScriptError&) {
        std::abort();
    }
    return 0;
}
