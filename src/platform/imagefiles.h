#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Where the program's image choosers start and which files they offer: shared
// by the photo chooser, the export dialog and the background-picture chooser.
namespace ImageFiles {

// The user's Pictures folder.
QString folder();
// "Images (*.bmp *.gif ...);;All files (*.*)" with every format the image
// reader knows, in the order it lists them.
QString filter();

// The files of photos as the user writes them, for naming them in a message;
// an address that is no local file as it displays.
QStringList nativePaths(const QList<QUrl>& urls);

} // namespace ImageFiles
