#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

// One line typed into the developer console, split into words, with a cursor that the word tests
// move so that a listener can match a command word by word:
//   if (e.isStrings({"load", "level"}) && e.andInt()) loadLevel(e.popInt());
class DebugConsoleEvent {
public:
    // Splits at every white-space character: two spaces give an empty word between them, and an
    // empty line gives one empty word.
    explicit DebugConsoleEvent(std::string_view text);

    // The first word is an integer (the cursor restarts at the first word).
    bool isInt();
    // The word at the cursor is an integer; the cursor moves past it only then.
    bool andInt();
    // The integer of the word just before the cursor (after a successful andInt). Steps back first.
    int popInt();
    // The word at `index` as an integer. Throws std::out_of_range for an index outside the line and
    // std::invalid_argument for a word that is not an integer.
    int getInt(int index) const;

    // The first word is `s` (the cursor restarts at the first word).
    bool isString(std::string_view s);
    // The word at the cursor is `s`; the cursor moves on whenever there was a word, match or not.
    bool andString(std::string_view s);
    // The line begins with exactly these words, whatever the cursor; on success the cursor moves on
    // by their number.
    bool isStrings(const std::vector<std::string>& strings);

    const std::vector<std::string>& words() const { return words_; }
    int cursor() const { return iteratedIndex_; }

    // A 32-bit signed integer in decimal: white space around it, an optional sign, digits.
    static std::optional<int> parseInt(std::string_view word);

private:
    std::vector<std::string> words_;
    int iteratedIndex_ = 0;
};

} // namespace jf
