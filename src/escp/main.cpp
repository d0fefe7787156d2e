// escp2png: renders a printout (the ESC/P bit images that the hard copy
// sends) as a PNG page image.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "escp/escp.h"
#include "pngfile/pngfile.h"
#include "safewrite/safewrite.h"

namespace {

constexpr char kUsage[] =
    "usage: escp2png IN.prn OUT.png\n"
    "Renders an ESC/P bit-image printout as black dots on white: 180 dots per inch\n"
    "down, the bit images' density across (360 when densities mix).\n"
    "A printout may be up to 256 MiB. OUT.png is written whole, or the earlier file\n"
    "is left as it was; '-' is standard output.\n";

// A printout of the hard copy is some 40 KB; this leaves room for long
// runs of pages while an endless input (a device) cannot use up memory.
constexpr std::size_t kMaxInput = std::size_t{256} << 20;

// FALSE with errno set when the file cannot be read; tooLarge when it holds
// more than kMaxInput bytes.
bool ReadFile(const std::string& path, std::string& bytes, bool& tooLarge) {
  tooLarge = false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (bytes.size() + n > kMaxInput) {
      tooLarge = true;
      break;
    }
    bytes.append(buffer, n);
  }
  const bool ok = !std::ferror(file);
  const int saved = errno;
  std::fclose(file);
  errno = saved;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Past the file-size limit a write fails (and is reported) instead of
  // ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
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
  bool tooLarge = false;
  if (!ReadFile(in, bytes, tooLarge)) {
    std::cerr << "escp2png: cannot read " << in << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  if (tooLarge) {
    std::cerr << "escp2png: " << in << ": larger than " << (kMaxInput >> 20)
              << " MiB, the most a printout may be\n";
    return 1;
  }
  // Whatever could be rendered is written, problems or not.
  const escp::Rendering r = escp::Render(bytes);
  // Written as the program writes its outputs: whole or the earlier file as
  // it was, through a link as the system opens it, "-" standard output.
  std::string image, writeError;
  if (!pngfile::EncodeBlackOnWhitePng(r.page.width, r.page.height, r.page.dots, image,
                                      writeError) ||
      !safewrite::WriteWholeFile(out, image, writeError)) {
    writeError = "cannot write " + out + ": " + writeError;
  }
  const std::string error = escp::ProblemsLine(r, writeError);
  if (!error.empty()) {
    std::cerr << "escp2png: " << in << ": " << error << "\n";
    return 1;
  }
  return 0;
}
