#include "services/ShareScreenShoot.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/ImageConversion.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace tp {

namespace {

// Replaces `file`; "" on success, else the reason. The stream is checked
// after closing, so that a full disk is not taken for a written picture.
std::string WriteAllBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return std::strerror(errno);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return std::strerror(errno);
  return "";
}

}  // namespace

void ShareScreenShoot::ButtonShare() {
  if (Image* image = buttonShare.get()) image->SetEnabled(false);
  if (!_isProcessing) StartCoroutine(ShareScreenshot());
}

std::string ShareScreenShoot::CaptureFileName(const std::tm& local) {
  char name[32];
  const size_t n = std::strftime(name, sizeof name, "%Y-%m-%d-%H%M%S", &local);
  return std::string(name, n) + ".png";
}

Routine ShareScreenShoot::ShareScreenshot() {
  _isProcessing = true;
  co_await EndOfFrame{};
  DeviceService& device = *Services().device;
  const std::filesystem::path file = device.PersistentDataPath() / CaptureFileName(device.LocalTime());
  if (const std::string error = SaveScreen(file); !error.empty()) {
    Log().warn("share: no picture to share: {}", error);
  } else if (!device.IsEditor()) {
    // The share sheet gets the file itself: no other program is handed an
    // address inside the game's own folder.
    device.ShareImage(ShareImageRequest{file, mensaje, kSubject, kMimeType});
  }
  _isProcessing = false;
  if (Image* image = buttonShare.get()) image->SetEnabled(true);
}

std::string ShareScreenShoot::SaveScreen(const std::filesystem::path& file) {
  const std::optional<CapturedFrame> frame = Services().device->ReadScreenPixels();
  if (!frame) return "the screen could not be read";
  const std::optional<std::vector<uint8_t>> png = EncodeToPNG(*frame);
  if (!png) return "the frame read from the screen could not be encoded as PNG";
  if (const std::string error = WriteAllBytes(file, *png); !error.empty())
    return "cannot write " + file.string() + ": " + error;
  return "";
}

void ShareScreenShoot::Reflect(TypeBuilder<ShareScreenShoot>& t) {
  t.Field("_isProcessing", &ShareScreenShoot::_isProcessing);
  t.Field("buttonShare", &ShareScreenShoot::buttonShare);
  t.Field("mensaje", &ShareScreenShoot::mensaje);
  t.Method("ButtonShare", &ShareScreenShoot::ButtonShare);
}

}  // namespace tp
