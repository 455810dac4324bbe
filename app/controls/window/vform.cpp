/*
 * Turns pictures into text and back: an image is written as PNG into memory and encoded, and the
 * way back decodes the text and lets Qt recognise the format from the bytes. The window base class
 * adds only a fixed answer to its centring call.
 */
#include "app/controls/window/vform.h"

#include <QBuffer>
#include <QByteArray>

#include "platform/base64.h"
#include "platform/exceptions.h"

namespace vx::controls {

TVForm::TVForm(QWidget* AOwner) : QWidget(AOwner) {}

TVForm::~TVForm() = default;

bool TVForm::CentreForm() { return true; }

std::string BitmapToBase64(const QImage& Bitmap) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (Bitmap.isNull() || !Bitmap.save(&buffer, "PNG")) return {};
    return EncodeBase64(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void Base64ToBitmap(std::string_view Text, QImage& Bitmap) {
    // Cleared before anything can throw, so a caller that catches the exception does not keep the
    // previous picture.
    Bitmap = QImage();
    if (Text.empty()) return;
    std::string bytes;
    if (!DecodeBase64(Text, bytes) || bytes.empty())
        throw Exception("The picture cannot be loaded: its text is not Base64.");
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        throw Exception("The picture cannot be loaded: the " + std::to_string(bytes.size()) +
                        " bytes are no image format the reader knows.");
    Bitmap = std::move(image);
}

}  // namespace vx::controls
