#pragma once

// Passes of the dialogue until the user declines to repeat.
extern "C" void velmok();
