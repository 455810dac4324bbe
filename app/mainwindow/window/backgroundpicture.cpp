#include "app/mainwindow/window/backgroundpicture.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <future>
#include <mutex>
#include <utility>

namespace vx::mainwindow {

namespace {

struct TPreload {
    std::mutex mutex;
    std::string path;
    std::future<QImage> image;
};

TPreload& Preload() {
    static TPreload p;
    return p;
}

}  // namespace

void PreloadPicture(const std::string& path) {
    TPreload& p = Preload();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.path = path;
    // A QImage may be made on any thread; only the pixmap is the main thread's.
    p.image = std::async(std::launch::async, [path] { return QImageReader(QString::fromStdString(path)).read(); });
}

bool LoadPicture(const std::string& path, QPixmap& picture) {
    TPreload& p = Preload();
    std::future<QImage> image;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.path == path && p.image.valid()) image = std::move(p.image);
        p.path.clear();
    }
    if (image.valid()) {
        QImage read = image.get();
        if (!read.isNull()) {
            picture = QPixmap::fromImage(std::move(read));  // converted in place, not copied
            return true;
        }
    }
    return picture.load(QString::fromStdString(path));
}

}  // namespace vx::mainwindow
