/*
 * Fills the hooks with this game's functions and passes them with the command line to
 * runApplication, whose result becomes the exit code.
 */
#include "AppIcon.h"
#include "content_checks.h"
#include "game_registry.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) {
    jf::AppHooks hooks;
    hooks.registerTypes = jf::registerAllComponents;
    hooks.makeFrontend = jf::makeFrontend;
    hooks.onEngineReady = jf::onEngineReady;
    hooks.contentChecks = jf::gameContentChecks();
    hooks.renderIcon = jf::renderAppIcon;
    return jf::runApplication(argc, argv, hooks);
}
