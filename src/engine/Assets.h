// Where asset files are found: an optional override folder (--assets DIR),
// then the built-in assets folder, then the folder the build generates the
// levels into (TP_GENERATED_ASSETS, when the build defines it). All have the
// same layout:
//   Resources/<resource path>.json   templates and text resources
//   Scenes/<scene name>.json         scenes
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ObjectDef.h"

namespace tp::Assets {

// The generated folder is the build's output for the game's own assets, so it
// belongs to them: pointing the built-in root anywhere else (a test's fixture
// folder) also drops the generated folder, and pointing it back at the game's
// assets brings it back. Takes effect for the next Locate; cached templates
// stay until ClearCaches.
void SetBuiltinRoot(std::filesystem::path root);
void SetOverrideRoot(std::optional<std::filesystem::path> root);
void SetGeneratedRoot(std::optional<std::filesystem::path> root);
const std::filesystem::path& BuiltinRoot();
const std::optional<std::filesystem::path>& GeneratedRoot();

// The file for a path relative to an asset root: override, built-in, then
// generated; nullopt when absent or when the path tries to leave the asset
// folders.
std::optional<std::filesystem::path> Locate(std::string_view relative);
std::optional<std::string> ReadFile(const std::filesystem::path& file);

// A scene by name ("LevelGame") or by file path ("tests/x.json"); cached.
// nullptr when missing or unreadable, with one log line.
const SceneDef* LoadScene(std::string_view nameOrFile);

// The template at a resource path ("Prefabs/Track/Tile"), read once and cached,
// a failure too. nullptr when it is missing or does not read, with `reason` set
// to one line saying why (the template's own file message for one that does not
// read). Pieces inside the template are loaded through here while it is read;
// asking for a template that is still being read (a cycle) fails without
// hanging, as does a chain of pieces too deep to be valid. Does not log:
// Resources::LoadTemplate is this plus one log line per failing path.
const ObjectDef* LoadTemplate(std::string_view path, std::string& reason);

// Forgets every cached template, text and scene (tests, --assets changes).
void ClearCaches();

}  // namespace tp::Assets
