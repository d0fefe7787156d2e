#include "app/tarvel.h"

#include "platform/raster.h"
#include "platform/runtime.h"

namespace tarvel {

void InitModules() {}

void MainProgram() {
  if (!platform::SetGraphicsMode(platform::kModeGraphics)) platform::StopProgram();
}

}  // namespace tarvel
