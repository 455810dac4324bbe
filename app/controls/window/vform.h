#pragma once
// The base of the program's windows, and the pictures they keep as text (a signature
// drawn on screen, say): PNG bytes in Base64.
#include <QImage>
#include <QWidget>

#include <string>
#include <string_view>

namespace vx::controls {

class TVForm : public QWidget {
public:
    explicit TVForm(QWidget* AOwner = nullptr);
    ~TVForm() override;

    // The windows call it while they are created; each places itself, so this
    // answers true and leaves the window as it is.
    bool CentreForm();
};

// The image saved as PNG, then Base64 (no line breaks) of exactly the saved bytes;
// empty when nothing was saved (an image without pixels).
std::string BitmapToBase64(const QImage& Bitmap);

// Empties the image (0 by 0); a non-empty text is decoded and the image loaded from
// the bytes, in any format the image reader knows. Text that is no image raises
// vx::Exception, the image left empty.
void Base64ToBitmap(std::string_view Text, QImage& Bitmap);

}  // namespace vx::controls
