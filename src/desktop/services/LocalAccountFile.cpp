/*
 * Validates, reads, writes and removes one small JSON record, keeping no state between calls.
 * Failures come back as text for the caller to log or show. The reader checks each value before
 * using it and refuses the whole file at the first bad one. The writer checks nothing: the caller
 * must pass a name and face within the rules, or the next read refuses them.
 */
#include "desktop/services/LocalAccountFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <utf8cpp/utf8.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace tp::desktop {

namespace {

using Json = nlohmann::json;

// The reader accepts exactly this number, so raising it makes existing files unreadable unless the
// reader learns the old one.
constexpr int kVersion = 1;

// Characters a name is drawn with. Controls would break the label, and the
// invisible format and direction marks would let a name look like another.
bool IsPrintable(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return false;
  if (c >= 0x200B && c <= 0x200F) return false;  // zero-width spaces and joiners, LRM, RLM
  if (c >= 0x2028 && c <= 0x202E) return false;  // line and paragraph separators, embeddings, overrides
  if (c >= 0x2060 && c <= 0x206F) return false;  // word joiner, invisible operators, isolates
  // The byte order mark, which is invisible inside text, and the interlinear annotation marks.
  if (c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB)) return false;
  return true;
}

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string FaceSprite(int32_t face) { return "Face" + std::to_string(face); }

bool IsValidDisplayName(std::string_view name) {
  // The UTF-8 check must come first, because utf8::next throws on malformed bytes.
  if (name.empty() || !utf8::is_valid(name.begin(), name.end())) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  int count = 0;
  // Counts code points, not bytes: "Zoë" is 3 characters in 4 bytes.
  for (auto it = name.begin(); it != name.end(); ++count)
    if (!IsPrintable(utf8::next(it, name.end()))) return false;
  return count <= kNameLimit;
}

std::optional<LocalAccountData> ReadLocalAccount(const std::filesystem::path& file, std::string& why) {
  why.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = Errno("it cannot be opened");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  Json j;
  try {
    j = Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    why = std::string("it is not JSON (") + e.what() + ")";
    return std::nullopt;
  }
  // Must precede the lookups below, which are meant for an object.
  if (!j.is_object()) {
    why = "it is not a JSON object";
    return std::nullopt;
  }
  // contains() guards the [] that follows, which would otherwise insert a null member. A version
  // written as the string "1" does not equal the number 1 and is refused.
  if (!j.contains("version") || j["version"] != kVersion) {
    why = "\"version\" is not " + std::to_string(kVersion);
    return std::nullopt;
  }
  LocalAccountData account;
  if (!j.contains("name") || !j["name"].is_string() || !IsValidDisplayName(j["name"].get<std::string>())) {
    why = "\"name\" is not a name of 1 to " + std::to_string(kNameLimit) + " printable characters";
    return std::nullopt;
  }
  account.name = j["name"].get<std::string>();
  // Compared as 64 bits, because narrowing first would turn 4294967299 into 3 and let it pass. A
  // value such as 3.0 is not an integer here.
  if (!j.contains("face") || !j["face"].is_number_integer() || j["face"].get<int64_t>() < 0 ||
      j["face"].get<int64_t>() >= kFaceCount) {
    why = "\"face\" is not a whole number from 0 to " + std::to_string(kFaceCount - 1);
    return std::nullopt;
  }
  account.face = static_cast<int32_t>(j["face"].get<int64_t>());
  return account;
}

std::string WriteLocalAccount(const std::filesystem::path& file, const LocalAccountData& account) {
  // dump() throws if the name is not valid UTF-8.
  const std::string text = Json{{"version", kVersion}, {"name", account.name}, {"face", account.face}}.dump(2) + "\n";
  std::filesystem::path temporary = file;
  // Kept in the same folder because rename cannot cross file systems. The folder must already
  // exist.
  temporary += ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Errno("cannot write " + temporary.string());
  size_t written = 0;
  // write may take part of the text: if 20 of 50 bytes go out, the next pass starts at byte 20
  // with 30 left. A call interrupted by a signal is simply repeated.
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The reason is built before close and unlink, which may overwrite errno.
      std::string why = Errno("cannot write " + temporary.string());
      ::close(fd);
      ::unlink(temporary.c_str());
      return why;
    }
    written += static_cast<size_t>(n);
  }
  // On disk before the rename, so that the name never points at a file
  // whose contents did not make it.
  if (::fsync(fd) != 0) {
    std::string why = Errno("cannot write " + temporary.string());
    ::close(fd);
    ::unlink(temporary.c_str());
    return why;
  }
  ::close(fd);
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    std::string why = Errno("cannot replace " + file.string());
    ::unlink(temporary.c_str());
    return why;
  }
  // The rename itself is durable once the folder is.
  if (const int dir =
          ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  // Failing to flush the folder is not reported, as the new file is already in place by then.
  return "";
}

std::string RemoveLocalAccount(const std::filesystem::path& file) {
  // A file that is already absent counts as removed, so logging out twice is no error.
  if (::unlink(file.c_str()) == 0 || errno == ENOENT) return "";
  return Errno("cannot remove " + file.string());
}

}  // namespace tp::desktop
