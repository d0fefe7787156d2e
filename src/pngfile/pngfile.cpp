// 8-bit palette PNG files written and read back through libpng.
#include "pngfile/pngfile.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pngfile {

namespace {

// libpng reports through these: the message is kept for our own one-line
// error instead of being printed, and a warning is not an error.
void PngError(png_structp png, png_const_charp message) {
  // The error pointer is the string that the encoder or reader passed when it created the png
  // struct.
  auto* out = static_cast<std::string*>(png_get_error_ptr(png));
  if (out) *out = message;
  // libpng requires that its error handler does not return; this jumps back to the setjmp of the
  // function that made the call.
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

}  // namespace

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  // libpng delivers the file in pieces, in order, so appending each one builds the complete image
  // in the caller's string.
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}
// The string holds every byte at once, so there is nothing to flush. A null flush function would
// make libpng use its default, which expects a FILE.
void NoFlush(png_structp) {}

}  // namespace

// Takes one palette index per byte, row after row without padding. On failure it returns false
// with bytes empty and error set.
bool EncodePalettePng(int width, int height, std::span<const std::uint8_t> pixels,
                      std::span<const Rgb> palette, std::string& bytes, std::string& error) {
  bytes.clear();
  // The signs are tested before the casts, since a negative size would turn into a huge unsigned
  // one. A 640 x 400 image needs at least 256000 bytes; any beyond that are ignored. An index of
  // one byte limits the palette to 256 colours.
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
      palette.empty() || palette.size() > 256) {
    error = "not a valid palette image";
    return false;
  }
  // Everything with a destructor is made before setjmp: libpng leaves by
  // longjmp.
  std::vector<png_color> colours;
  for (const Rgb& c : palette) colours.push_back({c.r, c.g, c.b});
  std::string pngMessage;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngMessage, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // setjmp is reached only when both structs exist, and gives 0 at first. An error in a later
  // libpng call comes back here with a nonzero value, so one branch cleans up for all of them.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // Part of the image may already have been appended when the error came.
    bytes.clear();
    error = pngMessage.empty() ? std::string("PNG encoding failed") : pngMessage;
    return false;
  }
  png_set_write_fn(png, &bytes, AppendToString, NoFlush);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // y is widened before the multiplication, so the offset is computed in size_t rather than int.
    png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A dot of 0 is white paper and 1 is black ink, following the order of the two palette entries.
bool EncodeBlackOnWhitePng(int width, int height, std::span<const std::uint8_t> dots,
                           std::string& bytes, std::string& error) {
  static constexpr Rgb kPaper[] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
  return EncodePalettePng(width, height, dots, kPaper, bytes, error);
}

bool WritePalettePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const Rgb> palette,
                     std::string& error) {
  std::string bytes;
  // The image is encoded in memory before the file is opened, so a failed encoding leaves an
  // existing file at path untouched.
  if (!EncodePalettePng(width, height, pixels, palette, bytes, error)) {
    error = "cannot write " + path + ": " + error;
    return false;
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // Only a file of our own is removed when it could not be written whole,
  // never a device such as /dev/stdout.
  struct stat st {};
  // Asked while the file is still open, because the descriptor is gone after fclose.
  const bool regular = ::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes that do not reach the file fail here.
  int saved = written ? 0 : errno;
  // The stream is closed whether or not the write worked, but a write error saved earlier is kept
  // as the first cause.
  if (std::fclose(file) != 0 && written) saved = errno;
  // A short write counts as a failure even if errno was left at 0.
  if (!written && saved == 0) saved = EIO;
  if (saved != 0) {
    if (regular) std::remove(path.c_str());  // a cut image would pass for the picture
    error = "cannot write " + path + ": " + std::strerror(saved);
    return false;
  }
  return true;
}

bool WriteBlackOnWhitePng(const std::string& path, int width, int height,
                          std::span<const std::uint8_t> dots, std::string& error) {
  static constexpr Rgb kPaper[] = {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}};
  return WritePalettePng(path, width, height, dots, kPaper, error);
}

// Width and height are set only on success, whereas pixels may already have been resized or partly
// filled when an error ends the reading.
bool ReadPalettePng(const std::string& path, int& width, int& height,
                    std::vector<std::uint8_t>& pixels, std::string& error,
                    std::vector<Rgb>* palette) {
  std::string pngMessage;
  std::vector<png_bytep> rows;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngMessage, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    // Destroying the read struct does not close the file, so each way out after the opening closes
    // it separately.
    std::fclose(file);
    error = "cannot read " + path + ": " +
            (pngMessage.empty() ? std::string("not a PNG file") : pngMessage);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    // This does not return: it goes through PngError to the branch above, which frees the structs
    // and closes the file.
    png_error(png, "not a palette image");
  }
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  png_set_packing(png);  // one byte a pixel whatever the bit depth
  // Puts the packing into effect, so that a row takes w bytes even for a 1-bit image; it must come
  // before the rows are read.
  png_read_update_info(png, info);
  pixels.assign(static_cast<std::size_t>(w) * h, 0);
  rows.resize(h);
  // The row pointers lead straight into pixels, which must not be resized until the image is read.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * w;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  if (palette) {
    png_colorp colours = nullptr;
    int count = 0;
    // The colours still belong to the info struct, so they are copied out before it is destroyed.
    png_get_PLTE(png, info, &colours, &count);
    palette->clear();
    for (int i = 0; i < count; ++i) {
      palette->push_back({colours[i].red, colours[i].green, colours[i].blue});
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace pngfile
