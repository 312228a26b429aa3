// The runner's batch modes: "generate" (many varied figures, in worker processes) and "fit"
// (a figure made to given body measurements). Both drive the plug-in through the host's
// window like a user, as the session language does.
#pragma once

#include <string>

namespace batch {

struct runner_defaults {
  std::string bundle_folder;  // the plug-in's bundle folder of this build
  std::string data_folder;    // the sample data folder of this build
};

// `argv[0]` is the mode's name ("generate" or "fit"). They return the process exit status.
int generate_main(int argc, char** argv, const runner_defaults& defaults);
int fit_main(int argc, char** argv, const runner_defaults& defaults);
// "animate": a motion retargeted onto the figure, written as glb, vrm or vrma.
int animate_main(int argc, char** argv, const runner_defaults& defaults);

}  // namespace batch
