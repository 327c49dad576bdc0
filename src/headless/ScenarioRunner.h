// Runs a scenario script against the real game and store, headless.
//
// One command a line; blank lines and lines starting with # are ignored.
// Exit status: 0 when every expectation held, 1 at the first failed
// expectation ("line N: expected ..., found ..."), 2 for a script error (an
// unknown command, a bad argument, an unknown class or field).
// The language is documented in README.md.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tp {

class World;
class SettingsStore;

class ScenarioRunner {
 public:
  // `out` receives dumps, `err` the failure message.
  ScenarioRunner(World& world, SettingsStore& store, std::ostream& out, std::ostream& err);

  // A command added by a later part of the game (for example `play N`). The
  // handler gets the words after the command name and returns "" on success
  // or a script error message.
  using Command = std::function<std::string(const std::vector<std::string>& args)>;
  void AddCommand(std::string name, Command command);

  int RunFile(const std::string& path);
  int RunText(const std::string& text, const std::string& label = "scenario");

  // Runs one frame of 1/60 s (what `frames 1` does).
  void StepFrame();

 private:
  struct Failure {
    int code;  // 1 = expectation, 2 = script error
    std::string message;
  };
  std::optional<Failure> RunLine(const std::vector<std::string>& words);

  World& world_;
  SettingsStore& store_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Command> extra_;
};

// Splits a scenario line into words; "double quoted" words may hold spaces
// and the escapes \" and \\. Throws std::invalid_argument on an open quote.
std::vector<std::string> SplitScenarioLine(const std::string& line);

}  // namespace tp
