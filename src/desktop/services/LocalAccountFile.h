// The account the desktop remembers: a display name and one of the face
// pictures, in a small JSON file of the data folder:
//   {"version": 1, "name": "Mia", "face": 3}
// Written to a temporary file next to it, flushed to disk and renamed over
// it, so that a crash leaves the old file or the new one, never half a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tp::desktop {

inline constexpr const char* kAccountFileName = "account.json";
// Display names are short, as on a phone's profile.
inline constexpr int kNameLimit = 16;
// The pictures to choose from: the sprites Face0 .. Face19.
inline constexpr int kFaceCount = 20;

struct LocalAccountData {
  std::string name;  // 1 to kNameLimit printable characters, no spaces at either end
  int32_t face = 0;  // 0 .. kFaceCount - 1

  bool operator==(const LocalAccountData&) const = default;
};

std::string FaceSprite(int32_t face);  // "Face3"

// Whether a display name may be kept: UTF-8, 1 to kNameLimit characters,
// every one printable (no control, format or direction-override characters).
bool IsValidDisplayName(std::string_view name);

// Reads the remembered account. nullopt without a file; nullopt with the
// reason in `why` for a file that does not read or holds a bad value.
std::optional<LocalAccountData> ReadLocalAccount(const std::filesystem::path& file, std::string& why);
// Returns "" on success, else the reason (the old file, if any, is kept).
std::string WriteLocalAccount(const std::filesystem::path& file, const LocalAccountData& account);
// Returns "" when the file is gone (or never was), else the reason.
std::string RemoveLocalAccount(const std::filesystem::path& file);

}  // namespace tp::desktop
