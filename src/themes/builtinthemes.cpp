#include "builtinthemes.h"

#include "document/theme.h"

void registerBuiltinThemes()
{
    // Photo Drop first, then Mosaic: the first registered theme is the one a
    // new collage gets when nothing else chooses.
}
