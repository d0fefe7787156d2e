// The printout renderer: the ESC/P subset that the hard copy sends, as a page
// image of black dots on white.
#pragma once

#include <string>

namespace escp {

// Renders a printer byte stream into a PNG file. FALSE with a message in
// error when the stream is not ESC/P, is truncated, or the file cannot be
// written; whatever could be rendered is still written.
bool RenderToPng(const std::string& bytes, const std::string& pngPath, std::string& error);

}  // namespace escp
