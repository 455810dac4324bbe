#pragma once
// The background picture read on a worker while the window is built, so that its
// first showing finds the picture decoded instead of reading it then. Only the picture
// scaled to cover the window is kept: the file's own size (a 4K picture is 33 MB
// decoded) would stay in memory for as long as the program runs, and be scaled again
// at every paint.
#include <QPixmap>
#include <QSize>

#include <string>

namespace vx::mainwindow {

// The pixel size a picture of that size is drawn at to cover the window without
// distortion (empty when either has no size).
QSize CoverSize(QSize window, QSize picture);

// Starts reading the picture file on a worker and scaling it for the window; a later
// call replaces the earlier one.
void PreloadPicture(const std::string& path, QSize window);
// The picture of the file scaled to cover the window: the preloaded one when it is
// that file for that window (waited for), else read now. `source` is the file's own
// size. False when it cannot be read. Main thread only.
bool LoadPicture(const std::string& path, QSize window, QPixmap& picture, QSize& source);

}  // namespace vx::mainwindow
