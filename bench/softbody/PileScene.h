#pragma once

#include "platform/softbody/TestScenes.h"

namespace jf::bench {

// `footprint` x `footprint` columns of `layers` reference jellies (250 particles each) dropped into an
// open box whose floor top is at y = 0, each layer shifted by a quarter ball so that they heap rather
// than stack. 4 x 4 x 4 is the 16,000-particle pile.
scenes::SolverScene pileScene(int footprint, int layers, SolverParameters parameters = {});

// Parameters with sleeping switched off: every body stays awake however still it is.
SolverParameters awakeParameters();

} // namespace jf::bench
