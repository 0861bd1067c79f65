// Console lines from arbitrary bytes: the line is the input up to the first zero byte, and each byte
// after it is one word test a listener could make, in any order; getInt's and popInt's documented
// exceptions are the only way out, and no read leaves the word cursor before the first word.
#include "FuzzTarget.h"
#include "dev_tools/DebugConsoleEvent.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(all.find('\0'), all.size());
    jf::DebugConsoleEvent e(all.substr(0, split));
    const std::string_view ops = split < all.size() ? all.substr(split + 1) : std::string_view();
    for (char op : ops) {
        const auto b = static_cast<unsigned char>(op);
        const int nWords = static_cast<int>(e.words().size());
        const std::string word = e.words()[static_cast<size_t>(b % nWords)];
        try {
            switch (b % 8) {
            case 0:
                e.isInt();
                break;
            case 1:
                e.andInt();
                break;
            case 2:
                e.popInt();
                break;
            case 3:
                e.getInt(b / 8 - 4);
                break;
            case 4:
                e.isString(word);
                break;
            case 5:
                e.andString(word);
                break;
            case 6:
                e.isStrings({e.words().front(), word});
                break;
            default:
                jf::DebugConsoleEvent::parseInt(word);
                break;
            }
        } catch (const std::out_of_range&) {
        } catch (const std::invalid_argument&) {
        }
        if (e.cursor() < 0)
            std::abort();
    }
    return 0;
}
