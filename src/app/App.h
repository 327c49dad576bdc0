// The game's entry: command line, start-up and the headless run.
#pragma once

namespace tp {

// Returns the process exit status: 0 success, 1 a failed scenario
// expectation or an autoplay run that did not finish every level, 2 bad
// usage or a script error.
int RunApp(int argc, char** argv);

}  // namespace tp
