#pragma once
// The pictures of the acceptance section without a window: a Lanczos resampling
// (radius 3) of 32-bit pixels, and the modules of a QR code made by libqrencode.
#include <cstdint>
#include <string>
#include <vector>

namespace vx::acceptance {

// Four bytes a pixel, rows of width * 4 bytes; each channel filtered on its own, so
// premultiplied pixels stay premultiplied. An empty source or target gives nothing.
std::vector<std::uint8_t> ResampleLanczos3(const std::vector<std::uint8_t>& source, int sourceWidth,
                                           int sourceHeight, int targetWidth, int targetHeight);

// How the text goes into the QR code: UTF-8 bytes after a byte-order mark, or the bare
// UTF-8 bytes.
enum class TQRDataMode : unsigned char { Utf8WithBOM, Utf8 };
// The setting of the data mode (default: UTF-8 with the byte-order mark); process-wide.
TQRDataMode QRDataMode();
void SetQRDataMode(TQRDataMode mode);
// "utf8bom" or "utf8" (case ignored) as the setting's text; anything else keeps the default.
TQRDataMode QRDataModeFromText(const std::string& text);

struct TQRModules {
    int Size = 0;             // modules per side, no quiet zone
    std::vector<bool> Dark;   // row by row
    bool Empty() const { return Size == 0; }
};
// The symbol of the text at error correction M; empty when the encoder refuses it.
TQRModules EncodeQR(const std::string& text, TQRDataMode mode);

}  // namespace vx::acceptance
