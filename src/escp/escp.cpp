#include "escp/escp.h"

namespace escp {

bool RenderToPng(const std::string&, const std::string&, std::string& error) {
  error = "the printout renderer is not built yet";
  return false;
}

}  // namespace escp
