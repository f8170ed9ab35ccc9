#pragma once

// Registers the program's own layout themes, in the order users see them.
// main, the tests and the fuzz target all call this, so each of them knows
// the same themes. Safe to call more than once.
void registerBuiltinThemes();
