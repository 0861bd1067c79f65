#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jf::layering {

// One line of the module plan (src/modules.txt).
struct Module {
    std::string name;
    // Under the source root, '/'-separated; "." for the files directly in the root.
    std::string folder;
    std::vector<std::string> uses;
    int line = 0;

    // The engine layer: every folder under platform/.
    bool engine() const { return folder.starts_with("platform/"); }
};

// A plan that breaks its own rules: "file:line: what is wrong".
class PlanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The modules in plan order, bottom first.
struct Plan {
    std::string file;
    std::vector<Module> modules;

    const Module* find(std::string_view name) const;
    // The module a file belongs to (path relative to the source root, '/'-separated), or none.
    const Module* owner(std::string_view relativePath) const;
};

// Reads a plan in the format of src/modules.txt: "name folder uses..." per module, indented lines
// carrying on the uses, '#' comments. Throws PlanError for a malformed line, a name or folder given
// twice, a use of a module not listed above (so no cycle can be written), or an engine module using a
// game module. `fileName` is the name shown in messages.
Plan parsePlan(std::string_view text, const std::string& fileName);
Plan readPlan(const std::filesystem::path& file);

// One include against the plan (or a file the plan does not place).
struct Violation {
    // Shown relative to the source root's parent, e.g. "src/actors/Emoji.cpp".
    std::string file;
    int line = 0;
    std::string rule;

    std::string text() const { return file + ":" + std::to_string(line) + ": " + rule; }
};

struct Report {
    std::vector<Violation> violations;
    // Source files read per module; a module with none would make its check vacuous.
    std::map<std::string, int> filesPerModule;
};

// Reads every source file (.h, .hpp, .cpp, .cc, .inl) under `sourceRoot`, in path order, and reports
// each include of a module other than the file's own that its plan line does not name. A quoted include
// is looked for next to the file first, then from the source root; an include that is in no module's
// folder (the standard library, SDL, ...) is not the plan's business.
Report checkIncludes(const Plan& plan, const std::filesystem::path& sourceRoot);

} // namespace jf::layering
