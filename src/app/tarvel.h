// The main module: program start and the main menu loop.
#pragma once

namespace tarvel {

// Initialises every module's state in the documented order.
void InitModules();
// The main program: mode 12h, the form, the menu loop until Quit.
void MainProgram();

}  // namespace tarvel
