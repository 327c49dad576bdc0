// Link check of the WebAssembly libraries: touches each library the browser build uses and
// fails, naming the library, when one does not work. Runs under node, where there is no
// window and no audio device: what needs them (a window, an opened audio device) is linked
// but only called with --with-devices, in a browser.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
// stb ships as headers; this translation unit holds the implementation
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <utf8cpp/utf8.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Names joined with ", "; still empty at the end of main means success, and anything else makes
// the exit code 1.
std::string failed;  // the libraries that failed, for the last line

void ok(const char* lib, const std::string& what) { std::printf("link-check: %s: ok (%s)\n", lib, what.c_str()); }

// Reports and records but does not stop the run. It returns void, so a check can print and leave
// with one `return fail(...)`. A library that fails twice, as SDL2 can in check_sdl and again at
// the window, is listed once.
void fail(const char* lib, const std::string& why) {
  std::printf("link-check: %s: %s\n", lib, why.c_str());
  if (failed.find(lib) == std::string::npos) failed += (failed.empty() ? "" : ", ") + std::string(lib);
}

// x and y must lie inside the surface. Rows are `pitch` bytes apart, which may be more than the
// width needs: with a pitch of 96 and 4 bytes a pixel, (3, 8) starts at byte 8 * 96 + 3 * 4 = 780.
Uint32 pixel_at(SDL_Surface* s, int x, int y) {
  Uint32 p = 0;
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  // Copies by bytes, so neither the address's alignment nor a pixel smaller than 4 bytes matters.
  std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  return p;
}

void check_sdl() {
  // Timer and events need neither a window nor an audio device, so this also works under node.
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return fail("SDL2", std::string("SDL_Init: ") + SDL_GetError());
  SDL_version v;
  // Asks the linked library for its version; the SDL_VERSION macro would only tell the header's.
  SDL_GetVersion(&v);
  ok("SDL2", fmt::format("SDL_Init, version {}.{}.{}", v.major, v.minor, v.patch));
}

void check_image() {
  IMG_Init(0);  // SVG is built in: there is no loader library to start
  SDL_Surface* raw = IMG_Load("/data/check.svg");
  if (raw == nullptr) return fail("SDL2_image", std::string("IMG_Load of an SVG: ") + IMG_GetError());
  // Conversion gives a known layout of 4 bytes a pixel, whatever format the loader chose.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (s == nullptr) return fail("SDL2_image", std::string("converting the SVG's surface: ") + SDL_GetError());
  Uint8 r1, g1, b1, a1, r2, g2, b2, a2;
  // The halves meet at x = 12, so 3 and 20 lie well inside them, away from any blended edge.
  SDL_GetRGBA(pixel_at(s, 3, 8), s->format, &r1, &g1, &b1, &a1);
  SDL_GetRGBA(pixel_at(s, 20, 8), s->format, &r2, &g2, &b2, &a2);
  // The size is kept because the surface is freed before the tests below, which leaves one free
  // for every way out.
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (w != 24 || h != 16) return fail("SDL2_image", fmt::format("the SVG came out {}x{}, not 24x16", w, h));
  // Wide limits instead of exact values leave room for small differences in rasterising; red and
  // blue swapped would still fail.
  if (!(r1 > 200 && b1 < 50 && a1 > 200) || !(b2 > 200 && r2 < 50 && a2 > 200))
    return fail("SDL2_image", fmt::format("the SVG's left half is {},{},{},{} and right half {},{},{},{}; "
                                          "want red and blue",
                                          r1, g1, b1, a1, r2, g2, b2, a2));
  ok("SDL2_image", "IMG_Load of an SVG: 24x16, red and blue halves");
}

void check_ttf() {
  if (TTF_Init() != 0) return fail("SDL2_ttf", std::string("TTF_Init: ") + TTF_GetError());
  TTF_Font* font = TTF_OpenFont("/data/check.ttf", 24);
  if (font == nullptr) return fail("SDL2_ttf", std::string("TTF_OpenFont: ") + TTF_GetError());
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Tumblepaw", SDL_Color{255, 255, 255, 255});
  // The rendered surface holds its own pixels, so the font can be closed before the result is
  // looked at.
  TTF_CloseFont(font);
  if (text == nullptr) return fail("SDL2_ttf", std::string("TTF_RenderUTF8_Blended: ") + TTF_GetError());
  // Some pixel of the rendered word must be drawn (freetype rasterised the glyphs)
  SDL_Surface* s = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(text);
  if (s == nullptr) return fail("SDL2_ttf", std::string("converting the text's surface: ") + SDL_GetError());
  int drawn = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(pixel_at(s, x, y), s->format, &r, &g, &b, &a);
      // Blended text carries the glyph's coverage in alpha, the colour being white throughout, so
      // alpha tells drawn from empty. The comparison adds 1 or 0.
      drawn += a > 128;
    }
  const int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  if (drawn == 0) return fail("SDL2_ttf", "the rendered text has no drawn pixel");
  ok("SDL2_ttf", fmt::format("TTF_Init, a {}x{} line of text with {} drawn pixels (freetype)", w, h, drawn));
}

void check_mixer(bool with_devices) {
  const int flags = Mix_Init(0);  // no codec libraries: none to start, and that is no error
  const SDL_version* v = Mix_Linked_Version();
  if (v == nullptr) return fail("SDL2_mixer", "no Mix_Linked_Version");
  if (with_devices) {
    // The device is opened only on request; without it the check proves no more than that the
    // library is linked and answers.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0)
      return fail("SDL2_mixer", std::string("Mix_OpenAudio: ") + Mix_GetError());
    // Mix_QuickLoad_RAW does not copy the buffer, so it must outlive the playing chunk, hence
    // static. At 4 bytes a stereo sample, 4096 bytes are 1024 samples, about 23 ms at 44100 Hz.
    static Uint8 silence[4096] = {};
    Mix_Chunk* c = Mix_QuickLoad_RAW(silence, sizeof silence);
    // Channel -1 takes the first free one; a negative result means that the chunk could not be
    // started.
    if (c == nullptr || Mix_PlayChannel(-1, c, 0) < 0)
      return fail("SDL2_mixer", std::string("playing a chunk: ") + Mix_GetError());
    Mix_CloseAudio();
  }
  ok("SDL2_mixer", fmt::format("Mix_Init ({}), version {}.{}.{}{}", flags, v->major, v->minor, v->patch,
                               with_devices ? ", played a raw chunk" : ""));
}

void check_box2d() {
  b2World world(b2Vec2(0.0f, -10.0f));
  // A default b2BodyDef is a static body at the origin, so the ground does not fall.
  b2BodyDef ground_def;
  b2Body* ground = world.CreateBody(&ground_def);
  b2PolygonShape ground_box;
  // SetAsBox takes half sizes: 1.0 puts the ground's top at y = 1, and 0.5 below makes a box one
  // unit wide and high.
  ground_box.SetAsBox(50.0f, 1.0f);
  ground->CreateFixture(&ground_box, 0.0f);
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(0.0f, 10.0f);
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  body->CreateFixture(&box, 1.0f);
  // 240 steps of 1/60 s are 4 s. Falling 8.5 units at 10 per second squared takes about 1.3 s,
  // which leaves the rest for settling.
  for (int i = 0; i < 240; ++i) world.Step(1.0f / 60.0f, 8, 3);
  const float y = body->GetPosition().y;
  // dropped from 10, it comes to rest on the ground's top (1) with its half height (0.5)
  if (y < 1.3f || y > 1.7f)
    return fail("box2d", fmt::format("a box dropped on the ground ended at y={}, not about 1.5", y));
  ok("box2d", fmt::format("240 world steps, the box rests at y={:.2f}", y));
}

void check_sqlite() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    fail("SQLite3", std::string("sqlite3_open(\":memory:\"): ") + (db ? sqlite3_errmsg(db) : "out of memory"));
    // A failed open usually still gives a handle that has to be closed; closing null does nothing.
    sqlite3_close(db);
    return;
  }
  char* err = nullptr;
  const char* sql = "CREATE TABLE t(x INTEGER); INSERT INTO t VALUES (2), (40);";
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    fail("SQLite3", std::string("creating a table: ") + (err ? err : "?"));
    // The message was allocated by SQLite, so it goes back through sqlite3_free.
    sqlite3_free(err);
    sqlite3_close(db);
    return;
  }
  sqlite3_stmt* st = nullptr;
  // Stays -1 when preparing or stepping fails, so the one comparison with 42 (2 + 40) catches
  // those cases too.
  long long sum = -1;
  if (sqlite3_prepare_v2(db, "SELECT sum(x) FROM t", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    sum = sqlite3_column_int64(st, 0);
  // The statement goes first: sqlite3_close refuses a connection that still has an open one.
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (sum != 42) return fail("SQLite3", fmt::format("SELECT sum(x) gave {}, not 42", sum));
  if (sqlite3_threadsafe() != 0) return fail("SQLite3", "built thread-safe; want SQLITE_THREADSAFE=0");
  ok("SQLite3", fmt::format("sqlite3_open(\":memory:\") and a query, version {}", sqlite3_libversion()));
}

// The header-only libraries compile for WebAssembly from the prefix's include folder.
void check_headers() {
  const auto j = nlohmann::json::parse(R"({"tiles": [1, 2, 3]})");
  if (j.at("tiles").size() != 3) return fail("nlohmann_json", "parsed the wrong number of tiles");
  // Five bytes but four code points, since c3 a7 is one letter; counting bytes would give 5 and
  // fail.
  const std::string s = "pa\xc3\xa7o";
  if (!utf8::is_valid(s.begin(), s.end()) || utf8::distance(s.begin(), s.end()) != 4)
    return fail("utf8cpp", "a valid 4-letter UTF-8 word was not taken as such");
  CLI::App app("check");
  int n = 0;
  app.add_option("-n", n);
  const char* argv[] = {"check", "-n", "7"};
  app.parse(3, argv);
  if (n != 7) return fail("CLI11", "did not parse -n 7");
  // With the level at warn, the info call goes through spdlog's code yet prints nothing among the
  // check's own lines.
  spdlog::set_level(spdlog::level::warn);
  spdlog::info("not shown");
  int stb_bytes = 0;
  const unsigned char px[4] = {255, 0, 0, 255};
  // The C callback type takes only a lambda without captures, so the byte count travels through
  // the context pointer. The last argument is the row stride: one pixel of 4 bytes.
  stbi_write_png_to_func([](void* ctx, void*, int size) { *static_cast<int*>(ctx) += size; }, &stb_bytes, 1, 1, 4, px,
                         4);
  if (stb_bytes <= 0) return fail("stb", "stbi_write_png_to_func wrote nothing");
  ok("headers", fmt::format("nlohmann_json, fmt, spdlog, CLI11, utf8cpp and stb (a {}-byte PNG)", stb_bytes));
}

}  // namespace

// Runs each check even after a failure, so one run names all the libraries that do not work.
int main(int argc, char** argv) {
  const bool with_devices = argc > 1 && std::strcmp(argv[1], "--with-devices") == 0;
  check_sdl();
  check_image();
  check_ttf();
  check_mixer(with_devices);
  check_box2d();
  check_sqlite();
  check_headers();
  if (with_devices) {
    // A window needs a canvas: only in a browser
    SDL_Window* w = SDL_CreateWindow("check", 0, 0, 64, 64, 0);
    if (w == nullptr) fail("SDL2", std::string("SDL_CreateWindow: ") + SDL_GetError());
    SDL_DestroyWindow(w);
  }
  // Shuts down in the reverse order of starting, SDL last because the other three are built on it.
  TTF_Quit();
  Mix_Quit();
  IMG_Quit();
  SDL_Quit();
  if (!failed.empty()) {
    std::printf("link-check: failed: %s\n", failed.c_str());
    return 1;
  }
  std::printf("link-check: all libraries work\n");
  return 0;
}
