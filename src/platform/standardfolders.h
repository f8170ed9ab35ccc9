#pragma once

#include <QString>

// Where the program finds and keeps files on this system.
namespace StandardFolders {

// The user's pictures and documents folders; the home folder when the
// system has no such folder.
QString pictures();
QString documents();
// The per-user folder for the program's own data (downloads and the like);
// created on first request.
QString applicationData();

// The folder of the program's translation files:
// "<executable dir>/../share/montavio/translations/" unless overridden (tests
// point it at a folder of their own).
QString translations();
void setTranslations(const QString& folder); // empty: back to the default
// The folder holding Qt's own catalogue for `code` ("qt_<code>.qm"): the
// program's folder when it ships one, else Qt's installed translations.
QString qtTranslations(const QString& code);

} // namespace StandardFolders
