#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

// One line typed into the developer console, split into words, with a cursor that the word tests
// move so that a listener can match a command word by word:
//   if (e.isStrings({"load", "level"}) && e.andInt()) loadLevel(e.popInt());
// Every read checks its word exists, whatever the cursor; a read that fails leaves the cursor as it
// was. The listener answers with reply(), which the console shows and logs.
class DebugConsoleEvent {
public:
    // Splits at every white-space character: two spaces give an empty word between them, and an
    // empty line gives one empty word.
    explicit DebugConsoleEvent(std::string_view text);

    // The first word is an integer (the cursor restarts at the first word).
    bool isInt();
    // The word at the cursor is an integer; the cursor moves past it only then.
    bool andInt();
    // The integer of the word just before the cursor (after a successful andInt), stepping back onto
    // it. Throws like getInt when that word is missing or no integer, and then leaves the cursor.
    int popInt();
    // The word at `index` as an integer. Throws std::out_of_range for an index outside the line and
    // std::invalid_argument for a word that is not an integer.
    int getInt(int index) const;

    // The first word is `s` (the cursor restarts at the first word).
    bool isString(std::string_view s);
    // The word at the cursor is `s`; the cursor moves on whenever there was a word, match or not.
    bool andString(std::string_view s);
    // The line begins with exactly these words, whatever the cursor; on success the cursor moves on
    // by their number, but never past the end of the line.
    bool isStrings(const std::vector<std::string>& strings);

    const std::vector<std::string>& words() const { return words_; }
    int cursor() const { return iteratedIndex_; }

    // The listener's answer to the line (the last one given wins); empty when it gave none.
    void reply(std::string text) { reply_ = std::move(text); }
    const std::string& replyText() const { return reply_; }

    // A 32-bit signed integer in decimal: white space around it, an optional sign, digits.
    static std::optional<int> parseInt(std::string_view word);

private:
    // The word at `index`, or none outside the line.
    const std::string* wordAt(int index) const;

    std::vector<std::string> words_;
    int iteratedIndex_ = 0;
    std::string reply_;
};

} // namespace jf
