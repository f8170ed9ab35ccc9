#include "builtinthemes.h"

#include "document/theme.h"
#include "themes/grid/mosaictheme.h"
#include "themes/photodrop/photodroptheme.h"

#include <QIcon>
#include <QObject>

void registerBuiltinThemes()
{
    // Photo Drop first, then Mosaic: the first registered theme is the one a
    // new collage gets when nothing else chooses.
    Theme::registerTheme<PhotoDropTheme>("com.brevantis.collage.theme.photodrop", QIcon(),
                                         QObject::tr("Photo Drop"),
                                         QStringLiteral(":/PhotoDropTemplates"));
    Theme::registerTheme<MosaicTheme>("com.brevantis.collage.theme.mosaic", QIcon(),
                                      QObject::tr("Mosaic"), QStringLiteral(":/MosaicTemplates"));
}
