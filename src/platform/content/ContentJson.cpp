#include "platform/content/ContentJson.h"

#include "platform/content/ContentError.h"
#include "platform/content/ContentLimits.h"

#include <vector>

namespace jf {
namespace {

// Builds the document like nlohmann's own DOM parser, but knows the JSON path of every value and
// stops at the depth limit.
class BoundedDomBuilder {
public:
    using json = nlohmann::json;

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t& k) {
        open_.back().key = k;
        open_.back().keyPending = true;
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        if (e.id == 406) {
            error_ = "the number " + token + " is out of range";
            errorAt_ = position >= token.size() ? position - token.size() : 0;
            hasPosition_ = true;
        } else {
            error_ = std::string("invalid JSON: ") + e.what();
            atRoot_ = true;
        }
        return false;
    }

    json root;
    std::string error_;
    std::size_t errorAt_ = 0;  // byte offset of the offending token, when hasPosition_
    bool hasPosition_ = false; // nlohmann's syntax messages and the depth limit say where themselves
    bool atRoot_ = false;      // a syntax error is reported for the file, its message gives line and column

    // Where the value being read sits: the key or index it takes in each open container. Between the
    // members of an object the path ends at the object.
    std::string path() const {
        std::string p;
        for (size_t i = 0; i < open_.size(); ++i) {
            const Open& o = open_[i];
            // An outer array already holds the open container below it as its last element.
            const bool holdsOpenChild = i + 1 < open_.size();
            if (o.node->is_array())
                p += "/" + std::to_string(o.node->size() - (holdsOpenChild ? 1 : 0));
            else if (o.keyPending)
                p += "/" + o.key;
        }
        return p;
    }

private:
    struct Open {
        json* node;
        std::string key;
        bool keyPending = false; // `key` names the member being read
    };

    json* place(json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *open_.back().node;
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        json& slot = top[open_.back().key];
        slot = std::move(v);
        return &slot;
    }
    bool put(json&& v) {
        place(std::move(v));
        memberDone();
        return true;
    }
    // The member of the innermost object has its value: until the next key the path ends there.
    void memberDone() {
        if (!open_.empty())
            open_.back().keyPending = false;
    }
    bool open(json&& container) {
        if (static_cast<int>(open_.size()) >= content_limits::MAX_JSON_DEPTH) {
            error_ =
                "arrays and objects nest deeper than " + std::to_string(content_limits::MAX_JSON_DEPTH) + " levels";
            return false;
        }
        json* node = place(std::move(container));
        open_.push_back({node, {}, false});
        return true;
    }
    bool close() {
        open_.pop_back();
        memberDone();
        return true;
    }

    std::vector<Open> open_;
};

std::string lineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

nlohmann::json parseContentJson(std::string_view text, const std::string& file) {
    if (text.size() > content_limits::MAX_FILE_BYTES)
        throw ContentError(file, "",
                           "the file is larger than " + std::to_string(content_limits::MAX_FILE_BYTES) + " bytes");
    BoundedDomBuilder dom;
    if (!nlohmann::json::sax_parse(text, &dom)) {
        std::string where = dom.hasPosition_ ? " (" + lineAndColumn(text, dom.errorAt_) + ")" : "";
        throw ContentError(file, dom.atRoot_ ? "" : dom.path(), dom.error_ + where);
    }
    return std::move(dom.root);
}

} // namespace jf
