// escp2png: renders a printout (the ESC/P bit images that the hard copy
// sends) as a PNG page image.
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <string>

#include "escp/escp.h"
#include "pngfile/pngfile.h"

namespace {

constexpr char kUsage[] =
    "usage: escp2png IN.prn OUT.png\n"
    "Renders an ESC/P bit-image printout as black dots on white: 180 dots per inch\n"
    "down, the bit images' density across (360 when densities mix).\n";

bool ReadFile(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  const bool ok = !std::ferror(file);
  const int saved = errno;
  std::fclose(file);
  errno = saved;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 3) {
    std::cerr << "escp2png: expected an input and an output file\n" << kUsage;
    return 2;
  }
  const std::string in = argv[1];
  const std::string out = argv[2];
  std::string bytes;
  if (!ReadFile(in, bytes)) {
    std::cerr << "escp2png: cannot read " << in << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  // Whatever could be rendered is written, problems or not.
  const escp::Rendering r = escp::Render(bytes);
  std::string writeError;
  pngfile::WriteBlackOnWhitePng(out, r.page.width, r.page.height, r.page.dots, writeError);
  const std::string error = escp::ProblemsLine(r, writeError);
  if (!error.empty()) {
    std::cerr << "escp2png: " << in << ": " << error << "\n";
    return 1;
  }
  return 0;
}
