/*
 * Returns a test-set language list while one is active, else the system locale's list.
 */
#include "uilanguages.h"

#include <QLocale>

namespace UiLanguages {

namespace {

struct Override
{
    // Kept apart from the list so an empty list set by a test still replaces the system's.
    bool active = false;
    QStringList languages;
};

Override& override()
{
    static Override o;
    return o;
}

} // namespace

QStringList preferred()
{
    if (override().active)
        return override().languages;
    return QLocale::system().uiLanguages();
}

void setPreferred(const QStringList& languages)
{
    override().active = true;
    override().languages = languages;
}

void resetPreferred()
{
    override() = Override();
}

} // namespace UiLanguages
