#include "app/mainwindow/window/backgroundpicture.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <cmath>
#include <future>
#include <mutex>
#include <utility>

#include "app/mainwindow/core/startuprules.h"

namespace vx::mainwindow {

namespace {

struct TRead {
    QImage image;  // already scaled
    QSize source;
};

TRead ReadScaled(const std::string& path, QSize window) {
    // Read as the format its name gives: left to guess, the reader loads every image
    // plugin there is (and the libraries they bring) to ask each whether it knows the
    // file. A file whose name does not tell its format is still read, by guessing.
    const QString file = QString::fromStdString(path);
    QImageReader reader(file, QFileInfo(file).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    TRead r;
    QImage image = reader.read();
    if (image.isNull() && reader.error() != QImageReader::FileNotFoundError) {
        QImageReader guessing(file);
        image = guessing.read();
    }
    if (image.isNull()) return {};
    r.source = image.size();
    const QSize cover = CoverSize(window, r.source);
    r.image = cover.isEmpty() || cover == r.source
                  ? std::move(image)
                  : image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return r;
}

struct TPreload {
    std::mutex mutex;
    std::string path;
    QSize window;
    std::future<TRead> read;
};

TPreload& Preload() {
    static TPreload p;
    return p;
}

}  // namespace

QSize CoverSize(QSize window, QSize picture) {
    const TPictureRect r = BackgroundCoverRect(window.width(), window.height(), 0, 0, picture.width(), picture.height());
    if (!(r.Width > 0 && r.Height > 0)) return {};
    return {std::max(1, static_cast<int>(std::lround(r.Width))), std::max(1, static_cast<int>(std::lround(r.Height)))};
}

void PreloadPicture(const std::string& path, QSize window) {
    TPreload& p = Preload();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.path = path;
    p.window = window;
    // A QImage may be made and scaled on any thread; only the pixmap is the main thread's.
    p.read = std::async(std::launch::async, [path, window] { return ReadScaled(path, window); });
}

bool LoadPicture(const std::string& path, QSize window, QPixmap& picture, QSize& source) {
    TPreload& p = Preload();
    std::future<TRead> preloaded;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.path == path && p.window == window && p.read.valid()) preloaded = std::move(p.read);
        p.path.clear();
    }
    TRead read;
    if (preloaded.valid()) read = preloaded.get();
    if (read.image.isNull()) read = ReadScaled(path, window);  // not there when read ahead, say
    if (read.image.isNull()) return false;
    source = read.source;
    picture = QPixmap::fromImage(std::move(read.image));  // converted in place, not copied
    return true;
}

}  // namespace vx::mainwindow
