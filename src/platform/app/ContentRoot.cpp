/*
 * Finds the folder the content is read from by trying candidates in order, and keeps each place
 * tried for the error text.
 */
#include "platform/app/ContentRoot.h"

#include <SDL.h>

namespace jf {

std::string ContentRootLookup::error() const {
    std::string places;
    for (const auto& p : looked)
        places += (places.empty() ? "" : ", ") + p.string();
    return "no content folder (looked at " + places + "); give one with --assets DIR";
}

ContentRootLookup findContentRoot(const std::string& flag, const std::filesystem::path& exeDir) {
    ContentRootLookup out;
    std::vector<std::filesystem::path> candidates;
    // A given folder is the only candidate: if it is missing, the search fails rather than falling
    // back to the default places.
    if (!flag.empty()) {
        candidates.emplace_back(flag);
    } else if (!exeDir.empty()) {
        candidates.push_back(exeDir / "assets");
        candidates.push_back((exeDir / ".." / "share" / "games" / "jellyfall").lexically_normal());
    }
    for (const auto& c : candidates) {
        out.looked.push_back(c);
        // With an error code, is_directory returns false instead of throwing, so an unreadable
        // place just counts as not found.
        std::error_code ec;
        if (std::filesystem::is_directory(c, ec)) {
            out.root = c;
            break;
        }
    }
    return out;
}

std::filesystem::path executableFolder() {
    char* base = SDL_GetBasePath();
    if (!base)
        return {};
    std::filesystem::path out(base);
    // SDL hands over ownership of the string, so it is freed once copied.
    SDL_free(base);
    return out;
}

} // namespace jf
