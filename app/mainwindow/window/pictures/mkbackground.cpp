// Draws the main window's background pictures, our own: a calm diagonal gradient from
// navy to slate grey with a soft light in the upper left, no text and no marks.
// Usage: vx_mkbackground <folder>; writes bghd.png, bg2k.png and bg4k.png there.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

#include <cstdio>

namespace {

bool Draw(const QString& file, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, width, height);
    base.setColorAt(0.0, QColor(0x00, 0x33, 0x66));
    base.setColorAt(0.55, QColor(0x1E, 0x3A, 0x57));
    base.setColorAt(1.0, QColor(0x4A, 0x55, 0x60));
    p.fillRect(image.rect(), base);
    QRadialGradient light(width * 0.25, height * 0.2, width * 0.6);
    light.setColorAt(0.0, QColor(255, 255, 255, 38));
    light.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(image.rect(), light);
    p.end();
    return image.save(file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx_mkbackground <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    struct TPicture {
        const char* name;
        int width, height;
    };
    const TPicture pictures[] = {{"bghd.png", 1920, 1080}, {"bg2k.png", 2560, 1440}, {"bg4k.png", 3840, 2160}};
    for (const TPicture& pic : pictures) {
        if (!Draw(folder + "/" + pic.name, pic.width, pic.height)) {
            std::fprintf(stderr, "vx_mkbackground: cannot write %s\n", pic.name);
            return 1;
        }
    }
    return 0;
}
