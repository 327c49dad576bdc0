// Closes a window the way a window manager's close button does: sends it
// WM_DELETE_WINDOW. Xvfb has no window manager, so the tests need this to
// close the game's window while it runs.
//
//   window_closer TITLE [SECONDS [DELAY]]
//
// Waits up to SECONDS (default 20) for a top-level window named TITLE on
// $DISPLAY to appear, then DELAY seconds more (default 0), then asks it to
// close. Exit status: 0 sent, 1 no such
// window in time, 2 bad usage or no display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Windows come and go while the list is read (the game's toolkit makes short-
// lived helper windows as it starts): one gone before its name was read is
// skipped, not a fatal X error.
int IgnoreVanishedWindow(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "window_closer: X error: %s\n", text);
  return 0;
}

Window FindNamed(Display* display, const std::string& title) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: window_closer TITLE [SECONDS [DELAY]]\n");
    return 2;
  }
  const std::string title = argv[1];
  const double seconds = argc >= 3 ? std::atof(argv[2]) : 20.0;
  const double delay = argc >= 4 ? std::atof(argv[3]) : 0.0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "window_closer: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreVanishedWindow);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Window window = 0;
  while (!(window = FindNamed(display, title))) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "window_closer: no window named \"%s\" within %.0f s\n", title.c_str(), seconds);
      XCloseDisplay(display);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(delay));
  // The toolkit may still replace the window it showed first (a window made
  // again for its renderer), and a request sent to the one replaced is lost:
  // ask again, to the window of that name now, until none is left.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  bool asked = false;
  for (; window; window = FindNamed(display, title)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    if (!asked) {
      // Said now: the display may end with the game, before the loop does.
      std::printf("window_closer: asked \"%s\" to close\n", title.c_str());
      std::fflush(stdout);
      asked = true;
    }
    if (std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  XCloseDisplay(display);
  return 0;
}
