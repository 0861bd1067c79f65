/*
 * Splits a console line into words and lets a listener test them through a cursor. The is... tests
 * look from the first word and the and... tests from the cursor, so a command is matched by
 * chaining them. popInt() then walks back over the integers just accepted, which yields them last
 * to first.
 */
#include "dev_tools/DebugConsoleEvent.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace jf {

namespace {

bool isSpace(char c) {
    // The cast matters: std::isspace is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

DebugConsoleEvent::DebugConsoleEvent(std::string_view text) {
    std::string word;
    for (char c : text) {
        if (isSpace(c)) {
            words_.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before it collects
            // the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word is added even when empty, so words_ is never empty, and "go " gives "go" and
    // "".
    words_.push_back(std::move(word));
}

std::optional<int> DebugConsoleEvent::parseInt(std::string_view word) {
    while (!word.empty() && isSpace(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && isSpace(word.back()))
        word.remove_suffix(1);
    // from_chars takes a minus sign but not a plus sign.
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
        // Without this test "+-5" would lose its plus sign and be read as -5.
        if (!word.empty() && (word.front() == '-' || word.front() == '+'))
            return std::nullopt;
    }
    if (word.empty())
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 10);
    // Both tests are needed: the error code catches no digits and overflow such as 2147483648, the
    // end pointer catches leftovers as in "12a".
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

const std::string* DebugConsoleEvent::wordAt(int index) const {
    if (index < 0 || index >= static_cast<int>(words_.size()))
        return nullptr;
    return &words_[static_cast<size_t>(index)];
}

bool DebugConsoleEvent::isInt() {
    iteratedIndex_ = 0;
    return andInt();
}

bool DebugConsoleEvent::andInt() {
    const std::string* word = wordAt(iteratedIndex_);
    if (!word || !parseInt(*word))
        return false;
    ++iteratedIndex_;
    return true;
}

int DebugConsoleEvent::popInt() {
    // Reads before stepping back, so a throw leaves the cursor alone. For "level 7",
    // isString("level") and andInt() bring the cursor to 2; this reads word 1, returns 7 and
    // leaves the cursor at 1.
    const int value = getInt(iteratedIndex_ - 1);
    --iteratedIndex_;
    return value;
}

int DebugConsoleEvent::getInt(int index) const {
    const std::string* word = wordAt(index);
    if (!word)
        throw std::out_of_range("Console word " + std::to_string(index) + " does not exist (the line has " +
                                std::to_string(words_.size()) + " words)");
    auto value = parseInt(*word);
    if (!value)
        throw std::invalid_argument("Console word '" + *word + "' is not an integer");
    return *value;
}

bool DebugConsoleEvent::isString(std::string_view s) {
    iteratedIndex_ = 0;
    return andString(s);
}

bool DebugConsoleEvent::andString(std::string_view s) {
    const std::string* word = wordAt(iteratedIndex_);
    if (!word)
        return false;
    // Moves on before comparing, so a second andString() after a mismatch tests the next word, not
    // the same one again.
    ++iteratedIndex_;
    return *word == s;
}

// Compares from the first word but advances from the current cursor. On a three-word line,
// matching two words moves the cursor from 0 to 2, and a second match stops at 3 instead of 4.
bool DebugConsoleEvent::isStrings(const std::vector<std::string>& strings) {
    if (strings.size() > words_.size())
        return false;
    for (size_t i = 0; i < strings.size(); ++i)
        if (words_[i] != strings[i])
            return false;
    // The cursor is never past the end, so this cannot overflow.
    iteratedIndex_ = std::min(iteratedIndex_ + static_cast<int>(strings.size()), static_cast<int>(words_.size()));
    return true;
}

} // namespace jf
