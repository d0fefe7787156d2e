// PNG files through libpng: 8-bit palette images, written and read back.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace frontend {

struct Rgb {
  std::uint8_t r, g, b;
};

// The 16 colours of the standard VGA palette.
extern const std::array<Rgb, 16> kVgaPalette;

// Writes width x height palette indices (row by row). FALSE with a message
// in error when the file cannot be written.
bool WritePalettePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const Rgb> palette,
                     std::string& error);

// The framebuffer as a 640 x 480 palette PNG.
bool WriteScreenshot(const std::string& path, std::span<const std::uint8_t> frame,
                     std::string& error);

// Reads a palette PNG: its size, one palette index a pixel (row by row) and,
// when asked, its palette. FALSE with a message in error otherwise.
bool ReadPalettePng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& pixels, std::string& error,
                    std::vector<Rgb>* palette = nullptr);

}  // namespace frontend
