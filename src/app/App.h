// The game's entry: command line, start-up and the headless run.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

namespace tp {

class SettingsStore;

// Exit statuses: 0 success; 1 a failed scenario expectation, an autoplay run
// that did not finish every level, a replay that differs or a screenshot that
// could not be written; 2 bad usage, a script error, a level that cannot be
// started or no display; kInternalErrorStatus an error of the game itself.
inline constexpr int kInternalErrorStatus = 70;  // EX_SOFTWARE of sysexits.h

// Returns the process exit status (see above).
int RunApp(int argc, char** argv);

// Runs `run` and returns its exit status. Whatever `run` throws ends it as an
// internal error: one line on `err` ("tumblepaw: internal error: WHAT", the
// text quoted as the log quotes outside text) and kInternalErrorStatus.
// Either way `store`, when `run` has opened it by then, is saved afterwards:
// a run that fails keeps what it wrote, as an orderly exit does.
int RunSavingStore(const std::function<int()>& run, const std::unique_ptr<SettingsStore>& store, std::ostream& err);

}  // namespace tp
