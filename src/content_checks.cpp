/*
 * Supplies the game's hooks for the content check: two data folders are run through the game's own
 * parsers, and built templates under "Levels/" go to checkLevel. That function counts players and
 * finishes, gathers a box from the level's solid colliders and player positions, and tests each
 * checkpoint against it. Problems are appended to the caller's list rather than thrown, so one run
 * can report several for the same level.
 */
#include "content_checks.h"

#include "actors/Emoji.h"
#include "actors/EmojiPlayer.h"
#include "level_elements/Checkpoint.h"
#include "level_elements/FinishCheckpoint.h"
#include "platform/audio/SoundDescription.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/softbody/SoftBodyBlueprint.h"

#include <optional>
#include <sstream>

namespace jf {
namespace {

bool isCheckpoint(const GameObject& g) {
    return g.getComponent<Checkpoint>() || g.getComponent<FinishCheckpoint>();
}

// The box of the solid colliders in x and y: what the jelly can stand on or bounce off.
void growLevelBox(const GameObject& g, std::optional<Bounds>& box) {
    // Returning here also skips the object's children, so colliders nested under an emoji or a
    // checkpoint never widen the box.
    if (g.getComponent<Emoji>() || isCheckpoint(g))
        return;
    std::vector<Collider*> colliders;
    g.getComponents<Collider>(colliders);
    for (const Collider* c : colliders) {
        if (c->isTrigger)
            continue;
        Bounds b = c->bounds();
        // The box stays empty until the first solid collider is found; starting from a default box
        // would wrongly pull in the world origin.
        if (box)
            box->encapsulate(b);
        else
            box = b;
    }
    for (Transform* child : g.transform().children())
        growLevelBox(child->gameObject(), box);
}

std::string where(Vec3 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

void checkLevel(const Template& tmpl, const CheckedBuild& built, std::vector<ContentProblem>& problems) {
    // The rules below apply to a single level root; with none or several there is nothing to
    // measure and no problem is added here.
    if (built.roots.size() != 1)
        return;
    const GameObject& level = *built.roots.front();
    std::vector<EmojiPlayer*> players;
    level.getComponentsInChildren<EmojiPlayer>(players, true);
    if (players.size() != 1)
        problems.push_back(
            {tmpl.file, "/", "a level needs exactly one EmojiPlayer, this one has " + std::to_string(players.size())});
    std::vector<FinishCheckpoint*> finishes;
    level.getComponentsInChildren<FinishCheckpoint>(finishes, true);
    if (finishes.empty())
        problems.push_back({tmpl.file, "/", "a level needs a FinishCheckpoint, this one has none"});

    std::optional<Bounds> box;
    growLevelBox(level, box);
    // Without a solid collider there is no area to compare with, so the position test is skipped;
    // the player and finish counts are already reported by now.
    if (!box)
        return;
    // The level runs from where the jelly starts down to its platforms.
    for (const EmojiPlayer* p : players)
        box->encapsulate(p->transform().position());
    // The margin goes into separate corners, so the message further down still prints the box as
    // measured. A box from x = -5 to 5 accepts checkpoints from -6 to 6, both ends included.
    const Vec3 mn = box->min() - Vec3{CHECKPOINT_MARGIN, CHECKPOINT_MARGIN, 0.0f};
    const Vec3 mx = box->max() + Vec3{CHECKPOINT_MARGIN, CHECKPOINT_MARGIN, 0.0f};
    std::vector<const GameObject*> checkpoints;
    std::vector<Checkpoint*> plain;
    level.getComponentsInChildren<Checkpoint>(plain, true);
    for (const Checkpoint* c : plain)
        checkpoints.push_back(&c->gameObject());
    for (const FinishCheckpoint* f : finishes)
        checkpoints.push_back(&f->gameObject());
    for (const GameObject* c : checkpoints) {
        const Vec3 p = c->transform().position();
        if (p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y)
            continue;
        auto origin = built.origins.find(c);
        // A path is used only when the checkpoint originates from this very file; one that came
        // from another template would give a path that does not exist here, so the problem is put
        // on the root instead.
        const std::string path =
            origin != built.origins.end() && origin->second.first == tmpl.file ? origin->second.second : "/";
        problems.push_back({tmpl.file, path.empty() ? "/" : path,
                            "the checkpoint \"" + c->name() + "\" at " + where(p) +
                                " lies outside the level's start, walls and platforms, " + where(box->min()) + " to " +
                                where(box->max())});
    }
}

} // namespace

ContentCheckHooks gameContentChecks() {
    ContentCheckHooks hooks;
    // The parsed results are dropped: running the parsers is the whole check for these two
    // folders.
    hooks.dataFolders["Blueprints"] = [](const Template& t) { SoftBodyBlueprint::fromJson(t.root, t.file); };
    hooks.dataFolders["Sounds"] = [](const Template& t) { parseSoundDescription(t.root, t.file); };
    hooks.checkBuilt = [](const Template& t, const CheckedBuild& built, std::vector<ContentProblem>& problems) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "Levels/A" is checked, "Old/Levels/A" is not.
        if (t.resourcePath.rfind("Levels/", 0) == 0)
            checkLevel(t, built, problems);
    };
    return hooks;
}

} // namespace jf
