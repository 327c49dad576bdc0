// The screenshot share button: a picture of the screen as the player sees
// it, kept as a PNG in the game's data folder and handed to the share sheet.
//
// A tap hides the button's image at once; the picture is taken at the end of
// that frame, after everything is drawn, and the image comes back when the
// share has been handed over (or has failed, with one log line saying why).
// A tap while a share is prepared only hides the image again.
#pragma once

#include <ctime>
#include <string>

#include "platform/Component.h"
#include "platform/UI.h"

namespace tp {

class ShareScreenShoot : public Component {
 public:
  // A share is being prepared; a second one is refused until it ends.
  bool _isProcessing = false;
  // The share button's image, hidden while a share is prepared.
  Ref<Image> buttonShare;
  // The message sent with the picture.
  std::string mensaje;

  static constexpr const char* kSubject = "SUBJECT";
  static constexpr const char* kMimeType = "image/png";

  void ButtonShare();

  // "yyyy-MM-dd-HHmmss.png" of a local time: 2019-03-07-154210.png.
  static std::string CaptureFileName(const std::tm& local);

  static void Reflect(TypeBuilder<ShareScreenShoot>& t);

 private:
  Routine ShareScreenshot();
  // Reads, encodes and writes the frame; "" on success, else the reason.
  std::string SaveScreen(const std::filesystem::path& file);
};

}  // namespace tp
