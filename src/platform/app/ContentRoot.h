#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jf {

// Where the content root was found, or every place looked at when there is none.
struct ContentRootLookup {
    std::filesystem::path root;
    std::vector<std::filesystem::path> looked;

    bool found() const { return !root.empty(); }
    // "no content folder (looked at A, B): ..." for the start-up error.
    std::string error() const;
};

// The content root: the folder given by --assets (`flag`, which wins when given); else `assets`
// next to the executable in `exeDir`; else the installed share folder `exeDir/../share/games/jellyfall`.
ContentRootLookup findContentRoot(const std::string& flag, const std::filesystem::path& exeDir);

// The folder of the running executable (SDL_GetBasePath); empty when the system cannot say.
std::filesystem::path executableFolder();

} // namespace jf
