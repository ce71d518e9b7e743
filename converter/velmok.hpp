// The main routine: the dialogue loop of the converter.
#pragma once

// Runs passes of the dialogue until the user declines to repeat, then clears
// the screen and returns.
extern "C" void velmok();
