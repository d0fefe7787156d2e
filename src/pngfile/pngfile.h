// PNG files through libpng: 8-bit palette images, written and read back.
// Knows nothing of the machine or the printout; its callers say what the
// pixels and colours are.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace pngfile {

using platform::Rgb;

// width x height palette indices (row by row) as the bytes of a PNG file.
// FALSE with a message in error when they make no image.
bool EncodePalettePng(int width, int height, std::span<const std::uint8_t> pixels,
                      std::span<const Rgb> palette, std::string& bytes, std::string& error);
// A page of dots (row by row, 1 black, 0 white) as black on white.
bool EncodeBlackOnWhitePng(int width, int height, std::span<const std::uint8_t> dots,
                           std::string& bytes, std::string& error);

// The same written as a file (an image that could not be written whole is
// removed). FALSE with a message in error when the file cannot be written.
bool WritePalettePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const Rgb> palette,
                     std::string& error);

// A page of dots (row by row, 1 black, 0 white) as black on white.
bool WriteBlackOnWhitePng(const std::string& path, int width, int height,
                          std::span<const std::uint8_t> dots, std::string& error);

// Reads a palette PNG: its size, one palette index a pixel (row by row) and,
// when asked, its palette. FALSE with a message in error otherwise.
bool ReadPalettePng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& pixels, std::string& error,
                    std::vector<Rgb>* palette = nullptr);

}  // namespace pngfile
