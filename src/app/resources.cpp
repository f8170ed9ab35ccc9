#include "resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initBundles()
{
    // One line per .qrc file in resources/.
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(photoDrop);
    Q_INIT_RESOURCE(photogrid);
}

void initMontavioResources()
{
    static const bool done = (initBundles(), true);
    Q_UNUSED(done);
}
