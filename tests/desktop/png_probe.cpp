// Checks a screenshot: prints its size and how much its pixels vary, and
// compares probe points with the colours expected there.
//
//   png_probe FILE [--size WxH] [--min-colours N] [--probes PROBES.json]
//
// PROBES.json: {"version": 1, "probes": [{"x": 0.5, "y": 0.9, "rgb": [255, 204, 0], "tolerance": 8}, ...]}
// x and y are fractions of the image's width and height from its top-left
// corner; tolerance is the largest difference allowed in each channel.
// Exit status: 0 all checks pass, 1 a check fails, 2 bad usage or an
// unreadable file.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

// Below this spread of the luminance the picture is taken as blank (one
// flat colour, or nearly): a drawn frame has sprites on a background.
constexpr double kMinStdDev = 8.0;

int Usage() {
  std::cerr << "usage: png_probe FILE [--size WxH] [--min-colours N] [--probes PROBES.json]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string file = argv[1];
  std::string size, probesFile;
  size_t minColours = 2;  // antialiased art and text give many more
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      size = argv[++i];
    } else if (arg == "--min-colours" && i + 1 < argc) {
      minColours = std::stoul(argv[++i]);
    } else if (arg == "--probes" && i + 1 < argc) {
      probesFile = argv[++i];
    } else {
      return Usage();
    }
  }

  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
  if (!pixels) {
    std::cerr << file << ": cannot read: " << stbi_failure_reason() << "\n";
    return 2;
  }
  bool ok = true;

  // Spread of the luminance, and the number of distinct colours.
  double sum = 0, sumSquares = 0;
  std::set<uint32_t> colours;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = pixels + i * 3;
    const double lum = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    sum += lum;
    sumSquares += lum * lum;
    if (colours.size() <= 100000) colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
  }
  const double mean = sum / static_cast<double>(count);
  const double stdDev = std::sqrt(std::max(0.0, sumSquares / static_cast<double>(count) - mean * mean));
  std::printf("%s: %dx%d, luminance mean %.1f, spread %.1f, %zu colours\n", file.c_str(), w, h, mean, stdDev,
              colours.size());
  if (stdDev < kMinStdDev || colours.size() < minColours) {
    std::printf("FAIL: the image is blank (spread below %.0f or fewer than %zu colours)\n", kMinStdDev, minColours);
    ok = false;
  }

  if (!size.empty()) {
    const std::string got = std::to_string(w) + "x" + std::to_string(h);
    if (got != size) {
      std::printf("FAIL: the image is %s, expected %s\n", got.c_str(), size.c_str());
      ok = false;
    }
  }

  if (!probesFile.empty()) {
    std::ifstream in(probesFile);
    nlohmann::json probes = nlohmann::json::parse(in, nullptr, false);
    if (probes.is_discarded() || !probes.contains("probes") || !probes["probes"].is_array()) {
      std::cerr << probesFile << ": not a probes file\n";
      stbi_image_free(pixels);
      return 2;
    }
    for (const auto& probe : probes["probes"]) {
      const double fx = probe.value("x", -1.0), fy = probe.value("y", -1.0);
      const int tolerance = probe.value("tolerance", 0);
      const auto rgb = probe.value("rgb", std::vector<int>{});
      if (fx < 0 || fx > 1 || fy < 0 || fy > 1 || rgb.size() != 3) {
        std::cerr << probesFile << ": a probe needs x and y from 0 to 1 and rgb [r, g, b]: " << probe.dump() << "\n";
        stbi_image_free(pixels);
        return 2;
      }
      const int px = std::min(w - 1, static_cast<int>(fx * w)), py = std::min(h - 1, static_cast<int>(fy * h));
      const unsigned char* p = pixels + (static_cast<size_t>(py) * w + px) * 3;
      bool match = true;
      for (int c = 0; c < 3; ++c) match = match && std::abs(p[c] - rgb[static_cast<size_t>(c)]) <= tolerance;
      std::printf("%s: probe (%.3f, %.3f) = pixel (%d, %d): %d %d %d, expected %d %d %d +-%d\n", match ? "ok" : "FAIL",
                  fx, fy, px, py, p[0], p[1], p[2], rgb[0], rgb[1], rgb[2], tolerance);
      ok = ok && match;
    }
  }
  stbi_image_free(pixels);
  return ok ? 0 : 1;
}
