#pragma once
// The background picture read on a worker while the window is built, so that its
// first showing finds the picture decoded instead of reading it then.
#include <QPixmap>

#include <string>

namespace vx::mainwindow {

// Starts reading the picture file on a worker; a later call replaces the earlier one.
void PreloadPicture(const std::string& path);
// The picture of the file: the preloaded one when it is that file (waited for), else
// read now. False when it cannot be read. Main thread only.
bool LoadPicture(const std::string& path, QPixmap& picture);

}  // namespace vx::mainwindow
