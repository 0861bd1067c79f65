/*
 * Checks content by loading it: checkContent lists the .json files below a folder, runs each
 * through the Resources of an engine made for the check, and gathers the failures in one report
 * for reportText to print. The helpers append to the report's problem list and turn each
 * ContentError they catch into an entry, so a bad file doesn't keep the others from being checked.
 * The same error can be added several times; duplicates go at the end.
 */
#include "platform/content/ContentCheck.h"

#include "platform/content/Resources.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace jf {
namespace {

ContentProblem problemOf(const ContentError& e) {
    return {e.file(), e.jsonPath().empty() ? "/" : e.jsonPath(), e.message()};
}

// The parsed file; a bad one adds its problem and gives none.
std::shared_ptr<const Template> readTemplate(Resources& resources, const std::string& resourcePath,
                                             std::vector<ContentProblem>& problems) {
    try {
        return resources.get(resourcePath);
    } catch (const ContentError& e) {
        problems.push_back(problemOf(e));
    }
    return nullptr;
}

void checkFile(Resources& resources, const std::string& resourcePath, const ContentCheckHooks& hooks,
               std::vector<ContentProblem>& problems) {
    auto tmpl = readTemplate(resources, resourcePath, problems);
    if (!tmpl)
        return;
    // "Levels/4/Level" gives "Levels"; without a slash find returns npos and the whole name is
    // taken.
    const std::string top = resourcePath.substr(0, resourcePath.find('/'));
    // The hooks are asked first, so a reader registered for a folder replaces the build below for
    // its files.
    if (auto reader = hooks.dataFolders.find(top); reader != hooks.dataFolders.end()) {
        try {
            reader->second(*tmpl);
        } catch (const ContentError& e) {
            problems.push_back(problemOf(e));
        }
        return;
    }
    if (top != "Scenes" && top != "Levels" && top != "Prefabs")
        return;
    CheckedBuild built = checkBuild(*tmpl, top == "Scenes");
    for (const ContentError& e : built.errors)
        problems.push_back(problemOf(e));
    // The hook runs only after a build without errors, so it never has to cope with left-out
    // objects or fields.
    if (built.errors.empty() && hooks.checkBuilt)
        hooks.checkBuilt(*tmpl, built, problems);
}

} // namespace

int ContentReport::filesWithProblems() const {
    std::set<std::string> named;
    for (const ContentProblem& p : problems)
        named.insert(p.file);
    return static_cast<int>(named.size());
}

ContentReport checkContent(const std::filesystem::path& assetsDir, const ContentCheckHooks& hooks) {
    ContentReport report;
    std::vector<std::string> resourcePaths;
    std::error_code ec;
    // The error_code overloads keep a failed walk from throwing: the loop ends, the failure is
    // reported below, and the files found so far are still checked.
    for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json")
            continue;
        std::string relative = std::filesystem::relative(it->path(), assetsDir, ec).generic_string();
        // Cuts the 5 characters of ".json". generic_string() has given forward slashes on every
        // platform, which the split in checkFile needs.
        resourcePaths.push_back(relative.substr(0, relative.size() - 5));
    }
    if (ec)
        report.problems.push_back({assetsDir.string(), "/", "cannot read the folder (" + ec.message() + ")"});
    // Directory iteration has no fixed order; sorting makes the report the same from run to run.
    std::sort(resourcePaths.begin(), resourcePaths.end());

    EngineConfig config;
    config.assetsDir = assetsDir;
    config.dataDir = std::filesystem::temp_directory_path(ec);
    Engine engine(config);
    Resources& resources = engine.service<Resources>();
    for (const std::string& path : resourcePaths) {
        ++report.files;
        checkFile(resources, path, hooks, report.problems);
    }
    // A broken prefab shows in every template that uses it: say it once.
    std::vector<ContentProblem> unique;
    // Keeps the first of equal problems, and with it the file order.
    for (ContentProblem& p : report.problems)
        if (std::find(unique.begin(), unique.end(), p) == unique.end())
            unique.push_back(std::move(p));
    report.problems = std::move(unique);
    return report;
}

std::string reportText(const ContentReport& report) {
    std::ostringstream out;
    for (const ContentProblem& p : report.problems)
        out << p.text() << "\n";
    out << "checked " << report.files << " files: ";
    if (report.problems.empty())
        out << "0 errors\n";
    else
        out << report.problems.size() << (report.problems.size() == 1 ? " error" : " errors") << " in "
            << report.filesWithProblems() << (report.filesWithProblems() == 1 ? " file" : " files") << "\n";
    return out.str();
}

} // namespace jf
