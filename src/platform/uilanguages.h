#pragma once

#include <QStringList>

// The languages the user prefers for the interface, most preferred first, as
// the system lists them ("de-DE", "en-US", ...). Tests set their own list.
namespace UiLanguages {

QStringList preferred();
void setPreferred(const QStringList& languages);
void resetPreferred(); // back to the system's list

} // namespace UiLanguages
