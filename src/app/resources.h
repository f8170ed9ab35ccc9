#pragma once

// Registers the compiled-in resource bundles. They live in a static library,
// where no static initialiser is guaranteed to run, so main and the tests call
// this once before anything loads a ":/" path. Safe to call more than once.
void initMontavioResources();
