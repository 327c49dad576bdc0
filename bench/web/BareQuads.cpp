// The yardstick of the browser's frame cost: a bare SDL2 page that draws a
// given number of quads each frame the way a program that knows its picture
// would: one texture, one SDL_RenderGeometry call, then the present. It opens
// its canvas as the game does (resizable, high-density, accelerated with
// vsync) and times each frame's work as the game's page times its frames.
// ?quads=N sets the count (default 200); each quad is 80x80 pixels, spread
// over the screen. ?calls=C (default 1) splits them into C calls that
// alternate between two textures, as a frame that changes texture C times
// does: the price of the calls alone. bare_frame_ms(n) gives the mean of the
// last n frames.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_textures[2] = {nullptr, nullptr};
int g_quads = 200;
int g_calls = 1;
std::vector<SDL_Vertex> g_vertices;
std::vector<int> g_indices;
std::vector<double> g_frameMs;
int g_frame = 0;

void Frame() {
  const double start = emscripten_get_now();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(g_renderer, &w, &h);
  SDL_SetRenderDrawColor(g_renderer, 110, 198, 230, 255);
  SDL_RenderClear(g_renderer);
  // The quads move a little every frame, so the vertices are made afresh, as
  // a game's would be.
  g_vertices.clear();
  for (int i = 0; i < g_quads; ++i) {
    const float x = std::fmod(37.0f * static_cast<float>(i) + static_cast<float>(g_frame), static_cast<float>(w));
    const float y = std::fmod(91.0f * static_cast<float>(i), static_cast<float>(h));
    const SDL_Color c{255, 255, 255, 255};
    g_vertices.push_back({{x, y}, c, {0, 0}});
    g_vertices.push_back({{x + 80, y}, c, {1, 0}});
    g_vertices.push_back({{x + 80, y + 80}, c, {1, 1}});
    g_vertices.push_back({{x, y + 80}, c, {0, 1}});
  }
  // Call c draws quads [c * quads / calls, (c + 1) * quads / calls).
  for (int c = 0; c < g_calls; ++c) {
    const int first = c * g_quads / g_calls, end = (c + 1) * g_quads / g_calls;
    if (end == first) continue;
    SDL_RenderGeometry(g_renderer, g_textures[c % 2], g_vertices.data() + first * 4, (end - first) * 4,
                       g_indices.data(), (end - first) * 6);
  }
  SDL_RenderPresent(g_renderer);
  ++g_frame;
  if (g_frameMs.size() == 600) g_frameMs.erase(g_frameMs.begin());
  g_frameMs.push_back(emscripten_get_now() - start);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE double bare_frame_ms(int frames) {
  const size_t n = std::min(g_frameMs.size(), static_cast<size_t>(std::max(frames, 1)));
  if (n == 0) return 0;
  double sum = 0;
  for (size_t i = g_frameMs.size() - n; i < g_frameMs.size(); ++i) sum += g_frameMs[i];
  return sum / static_cast<double>(n);
}
extern "C" EMSCRIPTEN_KEEPALIVE int bare_frames() { return g_frame; }

int main(int argc, char** argv) {
  if (argc > 1) g_quads = std::clamp(std::atoi(argv[1]), 1, 20000);
  if (argc > 2) g_calls = std::clamp(std::atoi(argv[2]), 1, g_quads);
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Window* window = SDL_CreateWindow("bare quads", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 360, 640,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  g_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // A small picture with some detail, so the texture is sampled as a sprite's.
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  auto* pixels = static_cast<Uint32*>(picture->pixels);
  for (int i = 0; i < 64 * 64; ++i) pixels[i] = ((i / 64 + i % 64) % 16 < 8) ? 0xFF4080FFu : 0xFFFFFFFFu;
  for (SDL_Texture*& texture : g_textures) texture = SDL_CreateTextureFromSurface(g_renderer, picture);
  SDL_FreeSurface(picture);
  for (int q = 0; q < 20000; ++q)
    for (int k : {0, 1, 2, 0, 2, 3}) g_indices.push_back(q * 4 + k);
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
