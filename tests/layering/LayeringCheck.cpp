/*
 * Checks that the files of a source tree include only what a written plan of modules allows. The
 * plan text is parsed into modules in listed order, each with its folder, its line and the modules
 * it may use; a bad plan throws PlanError. The include check then maps each source file, and the
 * file behind each of its includes, to a module by folder, and collects what breaks the plan in a
 * report instead of throwing. Both steps rely on Plan's lookups by name and by path.
 */
#include "layering/LayeringCheck.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace jf::layering {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::istringstream in{std::string(text)};
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

bool isModuleName(const std::string& name) {
    if (!name.starts_with("jf_") || name.size() == 3)
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The file named by an #include line ('"' or '<' in `delimiter`), or empty when the line is none.
std::string includedName(std::string_view line, char& delimiter) {
    auto skipSpace = [&line](size_t i) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        return i;
    };
    size_t i = skipSpace(0);
    if (i >= line.size() || line[i] != '#')
        return {};
    // Blanks may stand on both sides of "include", so `#  include <a/b.h>` gives a/b.h. A longer
    // word such as include_next passes the seven-letter comparison but fails the delimiter test
    // after it.
    i = skipSpace(i + 1);
    if (line.substr(i, 7) != "include")
        return {};
    i = skipSpace(i + 7);
    if (i >= line.size() || (line[i] != '"' && line[i] != '<'))
        return {};
    delimiter = line[i];
    const char close = delimiter == '"' ? '"' : '>';
    const size_t end = line.find(close, i + 1);
    if (end == std::string_view::npos)
        return {};
    return std::string(line.substr(i + 1, end - i - 1));
}

bool isSource(const fs::path& p) {
    static const std::vector<std::string> extensions{".h", ".hpp", ".cpp", ".cc", ".inl"};
    return contains(extensions, p.extension().string());
}

// `p` relative to `root`, '/'-separated, or empty when it lies outside.
std::string inside(const fs::path& root, const fs::path& p) {
    // Works on the text of the paths and follows no links. With root src, src/ui/../core/A.h gives
    // core/A.h, while lib/B.h gives ../lib/B.h and so an empty result. Only `p` is normalised
    // here; `root` must come normalised.
    const std::string rel = p.lexically_normal().lexically_relative(root).generic_string();
    if (rel.empty() || rel == "." || rel.starts_with(".."))
        return {};
    return rel;
}

} // namespace

const Module* Plan::find(std::string_view name) const {
    for (const Module& m : modules)
        if (m.name == name)
            return &m;
    return nullptr;
}

// The longest matching folder wins, so with modules at platform and platform/ui,
// platform/ui/Canvas.h belongs to the second, whatever their order in the plan. The "/" added to
// the folder keeps ui from claiming ui_extra/A.h. Folder "." owns just the files lying directly in
// the root. The result points into `modules` and is null when no folder matches.
const Module* Plan::owner(std::string_view relativePath) const {
    const Module* best = nullptr;
    for (const Module& m : modules) {
        const bool match = m.folder == "." ? relativePath.find('/') == std::string_view::npos
                                           : relativePath.starts_with(m.folder + "/");
        if (match && (!best || m.folder.size() > best->folder.size()))
            best = &m;
    }
    return best;
}

Plan parsePlan(std::string_view text, const std::string& fileName) {
    Plan plan;
    plan.file = fileName;
    int number = 0;
    size_t start = 0;
    // The last line may lack a newline: `end` then becomes the text's size and `start` one more,
    // which ends the loop. Text that does end in a newline gives one more empty line, skipped
    // below.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        line = line.substr(0, line.find('#'));
        std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        std::vector<std::string> uses;
        // Indentation decides the meaning: "jf_ui ui jf_core" opens a module with folder ui and
        // one use, and an indented "jf_math" under it adds a second use. Errors name the
        // continuation line, while the module keeps the line it was opened on.
        if (line.front() == ' ' || line.front() == '\t') {
            if (plan.modules.empty())
                throw PlanError(where + "an indented line continues a module, but none comes before it");
            uses = w;
        } else {
            if (!isModuleName(w[0]))
                throw PlanError(where + "'" + w[0] + "' is not a module name (jf_ and lower-case letters)");
            if (w.size() < 2)
                throw PlanError(where + w[0] + " names no folder");
            if (plan.find(w[0]))
                throw PlanError(where + w[0] + " is listed twice");
            for (const Module& m : plan.modules)
                if (m.folder == w[1])
                    throw PlanError(where + "folder " + w[1] + " belongs to two modules");
            plan.modules.push_back(Module{w[0], w[1], {}, number});
            uses.assign(w.begin() + 2, w.end());
        }
        // Taken after the push_back above, which may move the modules; nothing is added while this
        // reference is in use.
        Module& current = plan.modules.back();
        for (const std::string& used : uses) {
            const Module* u = plan.find(used);
            // The current module is already in the list, so find would accept a module that uses
            // itself; the second test rejects that.
            if (!u || u == &current)
                throw PlanError(where + current.name + " uses " + used +
                                ", which is not listed above it (a module may use only the modules above it, so "
                                "the plan has no cycle)");
            if (current.engine() && !u->engine())
                throw PlanError(where + current.name +
                                " is in the engine layer (platform/), which never uses a game module such as " + used);
            current.uses.push_back(used);
        }
    }
    if (plan.modules.empty())
        throw PlanError(fileName + ": the plan lists no module");
    return plan;
}

Plan readPlan(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        throw PlanError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parsePlan(text.str(), file.string());
}

Report checkIncludes(const Plan& plan, const fs::path& sourceRoot) {
    Report report;
    // A root given as "src/" has an empty last part, which would leave the shown paths without
    // their "src" prefix; its parent path is plain "src".
    fs::path root = sourceRoot.lexically_normal();
    if (!root.has_filename())
        root = root.parent_path();
    const std::string shownRoot = root.filename().string();

    for (const Module& m : plan.modules)
        if (!fs::is_directory(root / m.folder))
            report.violations.push_back(
                {plan.file, m.line, "folder " + shownRoot + "/" + m.folder + " of " + m.name + " does not exist"});

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && isSource(entry.path()))
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the report the same from run to run.
    std::sort(files.begin(), files.end());

    for (const fs::path& path : files) {
        const std::string rel = inside(root, path);
        const std::string shown = shownRoot + "/" + rel;
        const Module* own = plan.owner(rel);
        // A file without an owner has no rules to check its includes against, so it gets one
        // violation and is neither counted nor read.
        if (!own) {
            report.violations.push_back({shown, 1, "lies in the folder of no module of " + plan.file});
            continue;
        }
        ++report.filesPerModule[own->name];

        std::ifstream in(path);
        int number = 0;
        // Lines are read without preprocessing, so an include inside an inactive #if branch is
        // checked too.
        for (std::string line; std::getline(in, line);) {
            ++number;
            char delimiter = 0;
            const std::string name = includedName(line, delimiter);
            if (name.empty())
                continue;
            const Module* target = nullptr;
            const fs::path nextToFile = path.parent_path() / name;
            // A quoted name is looked up beside the including file first, as compilers do, so
            // "../core/A.h" is resolved from there. If it leads outside the root, it has no target
            // and is ignored. Other names are taken as relative to the root; one such as
            // nlohmann/json.hpp then matches no module folder and is ignored as well, unless the
            // plan has such a folder.
            if (delimiter == '"' && fs::exists(nextToFile)) {
                const std::string r = inside(root, nextToFile);
                target = r.empty() ? nullptr : plan.owner(r);
            } else {
                const std::string r = fs::path(name).lexically_normal().generic_string();
                // A bare name is ours only when the root holds it; <string> is not the "." module's.
                const bool ours = r.find('/') != std::string::npos ? !r.starts_with("..") : fs::exists(root / r);
                target = ours ? plan.owner(r) : nullptr;
            }
            if (!target || target == own)
                continue;

            std::string rule;
            // The engine rule comes first so that its own message is shown: a parsed plan never
            // lets an engine module name a game module, so the second test would catch the same
            // include with a less exact reason. That second test looks at direct uses only: if A
            // uses B and B uses C, A still has to name C before including its headers.
            if (own->engine() && !target->engine())
                rule = own->name + " includes " + name + " of " + target->name +
                       ": the engine layer (platform/) never includes a game header";
            else if (!contains(own->uses, target->name))
                rule = own->name + " includes " + name + " of " + target->name +
                       (target->line > own->line
                            ? ", which is above it in " + plan.file + " (a module may use only modules below it)"
                            : ", which its line in " + plan.file + ":" + std::to_string(own->line) +
                                  " does not name (a module names every module it includes)");
            if (!rule.empty())
                report.violations.push_back({shown, number, rule});
        }
    }
    return report;
}

} // namespace jf::layering
