// The printout renderer: an ESC/P byte stream decoded into a page bitmap.
#include "escp/escp.h"

#include <algorithm>
#include <array>

namespace escp {

namespace {

// Positions across the line are kept in 1/360 inch, where blanks and the
// columns of all three densities land on whole numbers.
constexpr std::int64_t kUnitsPerInch = 360;
constexpr std::int64_t kBlankUnits = kUnitsPerInch / 10;
constexpr std::int64_t kPageRows = 11 * 180;  // continuous paper, 11 inches
constexpr int kDefaultSpacing = 30;           // 1/6 inch
constexpr std::uint8_t kEsc = 0x1B;

// An image column with at least one dot. mask bit 23 is the top dot.
struct Column {
  std::int64_t x;  // 1/360 inch
  std::int64_t y;  // rows of 1/180 inch
  int units;       // width of one column in 1/360 inch
  std::uint32_t mask;
};

// 1/360 inch per column for the densities that are drawn; 0 otherwise.
int DensityUnits(std::uint8_t m) {
  switch (m) {
    case 33: return 3;  // 120 dpi
    case 38: return 4;  // 90 dpi
    case 39: return 2;  // 180 dpi
    default: return 0;
  }
}

// Data bytes per column of other ESC/P bit-image densities (8-, 24- and
// 48-dot), so that their data can be stepped over; 0 when unknown.
int BytesPerColumn(std::uint8_t m) {
  if (m <= 7) return 1;
  if (m >= 32 && m <= 40) return 3;
  if (m >= 64 && m <= 73) return 6;
  return 0;
}

std::string Offset(std::size_t at) { return "at byte " + std::to_string(at); }

class Renderer {
 public:
  explicit Renderer(std::string_view bytes) : in_(bytes) {}

  // Two passes over the stream: the first finds the page's size and
  // density, the second draws each column into it as it comes. So memory
  // follows the page, however much ink (or overprinting) the stream holds.
  Rendering Run() {
    while (pos_ < in_.size() && !stopped_) Step();
    if (!in_.empty() && !sawEscp_) {
      problems_.insert(problems_.begin(), "not an ESC/P printout: no ESC @, ESC 3 or ESC * found");
    }
    if (in_.empty()) problems_.push_back("the printout is empty");
    Rendering r;
    r.page = EmptyPage();
    r.problems = std::move(problems_);

    page_ = &r.page;
    perDot_ = kUnitsPerInch / r.page.dpiX;
    pos_ = 0;
    stopped_ = false;
    spacing_ = kDefaultSpacing;
    x_ = 0;
    y_ = 0;
    while (pos_ < in_.size() && !stopped_) Step();
    problems_.clear();  // the first pass has told them
    page_ = nullptr;
    return r;
  }

 private:
  void Step() {
    const std::uint8_t b = Byte(pos_++);
    switch (b) {
      case kEsc: Escape(); break;
      case '\r': x_ = 0; break;
      case '\n':
        x_ = 0;
        MoveDown(spacing_);
        break;
      case '\f':
        x_ = 0;
        MoveDown(kPageRows - y_ % kPageRows);
        break;
      case ' ': MoveRight(kBlankUnits); break;
      default: break;
    }
  }

  void Escape() {
    const std::size_t start = pos_ - 1;
    if (pos_ >= in_.size()) return Truncated("escape sequence", start);
    const std::uint8_t c = Byte(pos_++);
    switch (c) {
      case '@':
        sawEscp_ = true;
        spacing_ = kDefaultSpacing;
        x_ = 0;
        return;
      case '3':
        sawEscp_ = true;
        if (pos_ >= in_.size()) return Truncated("ESC 3", start);
        spacing_ = Byte(pos_++);
        return;
      case '*': return BitImage(start);
      // Other commands: their parameters are not printing bytes.
      case '(': {
        if (pos_ + 3 > in_.size()) return Truncated("ESC (", start);
        const std::size_t length = Byte(pos_ + 1) + 256u * Byte(pos_ + 2);
        return Skip(3 + length, "ESC (", start);
      }
      case 'B':
      case 'D':
        while (pos_ < in_.size() && Byte(pos_) != 0) ++pos_;
        return Skip(1, "tab list", start);
      case 'C': {
        if (pos_ >= in_.size()) return Truncated("ESC C", start);
        return Skip(Byte(pos_) == 0 ? 2 : 1, "ESC C", start);
      }
      case ':': return Skip(3, "ESC :", start);
      case '$':
      case '\\':
      case '?':
      case 'e':
      case 'f': return Skip(2, "escape sequence", start);
      case ' ':
      case '!':
      case '%':
      case '+':
      case '-':
      case '/':
      case 'A':
      case 'I':
      case 'J':
      case 'N':
      case 'Q':
      case 'R':
      case 'S':
      case 'U':
      case 'W':
      case 'a':
      case 'j':
      case 'k':
      case 'l':
      case 'p':
      case 'q':
      case 'r':
      case 's':
      case 't':
      case 'w':
      case 'x': return Skip(1, "escape sequence", start);
      default: return;
    }
  }

  void BitImage(std::size_t start) {
    sawEscp_ = true;
    if (pos_ + 3 > in_.size()) return Truncated("ESC * header", start);
    const std::uint8_t m = Byte(pos_);
    const std::size_t columns = Byte(pos_ + 1) + 256u * Byte(pos_ + 2);
    pos_ += 3;
    const int units = DensityUnits(m);
    if (units == 0) {
      const int size = BytesPerColumn(m);
      if (size == 0) {
        problems_.push_back("unknown bit-image density " + std::to_string(m) + " " + Offset(start) +
                            "; the rest is not rendered");
        stopped_ = true;
        return;
      }
      problems_.push_back("bit-image density " + std::to_string(m) + " " + Offset(start) +
                          " is not rendered");
      return Skip(columns * size, "bit image", start);
    }
    densities_ |= 1u << units;
    const std::size_t available = (in_.size() - pos_) / 3;
    const std::size_t whole = std::min(columns, available);
    for (std::size_t i = 0; i < whole; ++i) {
      AddColumn(units, Byte(pos_), Byte(pos_ + 1), Byte(pos_ + 2));
      pos_ += 3;
    }
    if (whole < columns) {
      // A column cut short still shows the dots it holds.
      const std::size_t left = in_.size() - pos_;
      if (left > 0) AddColumn(units, Byte(pos_), left > 1 ? Byte(pos_ + 1) : 0, 0);
      pos_ = in_.size();
      problems_.push_back("truncated bit image " + Offset(start) + ": " + std::to_string(whole) +
                          " of " + std::to_string(columns) + " columns present");
      stopped_ = true;
    }
  }

  void AddColumn(int units, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    const std::uint32_t mask = (std::uint32_t{b0} << 16) | (std::uint32_t{b1} << 8) | b2;
    if (mask != 0 && page_) Draw({x_, y_, units, mask});
    bottom_ = std::max(bottom_, y_ + 24);
    MoveRight(units);
  }

  void Draw(const Column& c) {
    Page& page = *page_;
    const std::int64_t x0 = c.x / perDot_;
    const std::int64_t x1 = std::min<std::int64_t>((c.x + c.units) / perDot_, page.width);
    for (int dot = 0; dot < 24; ++dot) {
      if (((c.mask >> (23 - dot)) & 1) == 0) continue;
      const std::int64_t y = c.y + dot;
      if (y >= page.height) break;
      for (std::int64_t x = x0; x < x1; ++x) {
        page.dots[static_cast<std::size_t>(y * page.width + x)] = 1;
      }
    }
  }

  void Skip(std::size_t count, const char* what, std::size_t start) {
    if (count > in_.size() - pos_) return Truncated(what, start);
    pos_ += count;
  }

  void Truncated(const char* what, std::size_t start) {
    problems_.push_back(std::string("truncated ") + what + " " + Offset(start));
    pos_ = in_.size();
    stopped_ = true;
  }

  // Kept far below overflow; the page is cut long before.
  static constexpr std::int64_t kFar = std::int64_t{1} << 40;

  void MoveRight(std::int64_t units) {
    x_ = std::min(x_ + units, kFar);
    right_ = std::max(right_, x_);
  }

  void MoveDown(std::int64_t rows) {
    y_ = std::min(y_ + rows, kFar);
    bottom_ = std::max(bottom_, y_);
  }

  // The page the whole stream covers, white.
  Page EmptyPage() {
    Page page;
    const bool mixed = (densities_ & (densities_ - 1)) != 0;
    if (mixed) {
      page.dpiX = 360;
    } else if (densities_ != 0) {
      page.dpiX = static_cast<int>(kUnitsPerInch / OnlyUnits());
    }
    const std::int64_t perDot = kUnitsPerInch / page.dpiX;  // 1/360 inch per page dot
    const std::int64_t wantWidth = (right_ + perDot - 1) / perDot;
    page.width = static_cast<int>(std::clamp<std::int64_t>(wantWidth, 1, kMaxDots));
    page.height = static_cast<int>(std::clamp<std::int64_t>(bottom_, 1, kMaxDots));
    if (wantWidth > kMaxDots || bottom_ > kMaxDots) {
      problems_.push_back("the page is larger than " + std::to_string(kMaxDots) + " x " +
                          std::to_string(kMaxDots) + " dots and is cut there");
    }
    page.dots.assign(static_cast<std::size_t>(page.width) * page.height, 0);
    return page;
  }

  // The one density in use, as 1/360 inch per column.
  std::int64_t OnlyUnits() const {
    for (int u = 2; u <= 4; ++u) {
      if (densities_ == (1u << u)) return u;
    }
    return 2;
  }

  std::uint8_t Byte(std::size_t at) const { return static_cast<std::uint8_t>(in_[at]); }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool stopped_ = false;
  bool sawEscp_ = false;
  int spacing_ = kDefaultSpacing;
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  std::int64_t right_ = 0;
  std::int64_t bottom_ = 0;
  unsigned densities_ = 0;  // bit u set: columns of u/360 inch occur
  std::vector<std::string> problems_;
  Page* page_ = nullptr;  // the second pass draws here
  std::int64_t perDot_ = 1;
};

}  // namespace

Rendering Render(std::string_view bytes) { return Renderer(bytes).Run(); }

std::string ProblemsLine(const Rendering& rendering, const std::string& further) {
  std::string line;
  for (const std::string& p : rendering.problems) line += (line.empty() ? "" : "; ") + p;
  if (!further.empty()) line += (line.empty() ? "" : "; ") + further;
  return line;
}

}  // namespace escp
