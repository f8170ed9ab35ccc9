#pragma once

#include <QString>

// Where the program's image choosers start and which files they offer: shared
// by the photo chooser, the export dialog and the background-picture chooser.
namespace ImageFiles {

// The user's Pictures folder.
QString folder();
// "Images (*.bmp *.gif ...);;All files (*.*)" with every format the image
// reader knows, in the order it lists them.
QString filter();

} // namespace ImageFiles
