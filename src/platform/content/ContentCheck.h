#pragma once

#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace jf {

class GameObject;

// One thing wrong in a content file, as the loader or a check sees it.
struct ContentProblem {
    std::string file;
    std::string jsonPath; // "/children/2/components/0/size"; "/" for the file as a whole
    std::string message;

    std::string text() const { return file + ": " + jsonPath + ": " + message; }
    bool operator==(const ContentProblem&) const = default;
};

// A template or scene built the way the game builds it, except that it goes on past errors: a bad
// field, component, child, override or reference is left out, its error kept, and the rest is built.
struct CheckedBuild {
    Engine::SceneRoots roots; // one for a template (none when its root failed), the roots of a scene
    std::vector<ContentError> errors;
    // The file and JSON path each built object came from (an instance: where it was placed).
    std::map<const GameObject*, std::pair<std::string, std::string>> origins;
};
CheckedBuild checkBuild(const Template& tmpl, bool scene);

// What the game adds to the content check. Both are called with the check's engine current.
struct ContentCheckHooks {
    // Files of data folders ("Blueprints", "Sounds") by their top folder: reads the parsed file and
    // throws a ContentError when it is bad.
    std::map<std::string, std::function<void(const Template&)>> dataFolders;
    // Called for every template and scene that built without an error, with its roots.
    std::function<void(const Template&, const CheckedBuild&, std::vector<ContentProblem>&)> checkBuilt;
};

struct ContentReport {
    int files = 0;
    std::vector<ContentProblem> problems; // in file order, each once
    int filesWithProblems() const;
};

// Reads every .json file under `assetsDir` without running the game: Scenes/ as scenes, Levels/ and
// Prefabs/ as templates, the hooks' data folders with their readers, any other file as JSON only.
// Component types must be registered. Runs in an engine of its own (current while it runs).
ContentReport checkContent(const std::filesystem::path& assetsDir, const ContentCheckHooks& hooks);
// The report as printed: one line per problem, then "checked N files: ...".
std::string reportText(const ContentReport& report);

} // namespace jf
