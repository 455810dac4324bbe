/*
 * Scales four-channel pixel buffers with a separable Lanczos filter and turns text into a grid of
 * QR modules. Scaling works out the weights per target column and row once, filters the rows into
 * an intermediate buffer, then the columns, and rounds to bytes at the end. The QR part hands raw
 * bytes to libqrencode and copies the symbol into its own structure. The one shared value is the
 * atomic data mode; EncodeQR does not read it, so the caller passes the mode in.
 */
#include "application/sections/core/signatureimage.h"

#include <qrencode.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/textfmt.h"

namespace vx::acceptance {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 3;

// Both sinc factors are folded into one fraction. Near x = 0 that fraction would be 0/0, so its
// limit 1 is returned directly.
double Lanczos(double x) {
    x = std::fabs(x);
    if (x < 1e-12) return 1;
    if (x >= kRadius) return 0;
    const double px = kPi * x;
    return kRadius * std::sin(px) * std::sin(px / kRadius) / (px * px);
}

// The weights of one target position over its source positions.
struct TTaps {
    int First = 0;
    std::vector<double> W;
};

// Shrinking 100 pixels to 50 gives scale 2 and support 6: target 0 has its centre at 1, and its
// window -5 to 7 is clipped to 0 to 7.
std::vector<TTaps> Taps(int from, int to) {
    std::vector<TTaps> out(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    // Widened when shrinking, so that every source pixel counts.
    const double support = scale > 1 ? kRadius * scale : kRadius;
    const double stretch = scale > 1 ? scale : 1;
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale;
        const int first = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + support)));
        TTaps& t = out[static_cast<std::size_t>(i)];
        t.First = first;
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            const double w = Lanczos((j + 0.5 - centre) / stretch);
            t.W.push_back(w);
            sum += w;
        }
        // Clipping at the borders and sampling the curve leave sums other than 1; dividing by the
        // sum keeps a flat area at its exact value.
        if (sum != 0)
            for (double& w : t.W) w /= sum;
    }
    return out;
}

// The filter has negative lobes, so sharp edges can overshoot 0 to 255; narrowing without the
// clamp would wrap them around.
std::uint8_t Clamp(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

std::atomic<TQRDataMode> gMode{TQRDataMode::Utf8WithBOM};

}  // namespace

std::vector<std::uint8_t> ResampleLanczos3(const std::vector<std::uint8_t>& src, int sw, int sh, int tw, int th) {
    // The loops below index the source unchecked, so a buffer shorter than its stated size is
    // turned away too.
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0 ||
        src.size() < static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4)
        return {};
    const std::vector<TTaps> hx = Taps(sw, tw), vy = Taps(sh, th);
    // Rows first, kept in double so that the second pass rounds only once.
    std::vector<double> mid(static_cast<std::size_t>(tw) * static_cast<std::size_t>(sh) * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < tw; ++x) {
            const TTaps& t = hx[static_cast<std::size_t>(x)];
            for (int c = 0; c < 4; ++c) {
                double v = 0;
                for (std::size_t k = 0; k < t.W.size(); ++k)
                    v += t.W[k] * src[(static_cast<std::size_t>(y) * sw + t.First + k) * 4 + c];
                mid[(static_cast<std::size_t>(y) * tw + x) * 4 + c] = v;
            }
        }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4);
    for (int y = 0; y < th; ++y) {
        const TTaps& t = vy[static_cast<std::size_t>(y)];
        for (int x = 0; x < tw; ++x)
            for (int c = 0; c < 4; ++c) {
                double v = 0;
                for (std::size_t k = 0; k < t.W.size(); ++k)
                    v += t.W[k] * mid[((t.First + k) * static_cast<std::size_t>(tw) + x) * 4 + c];
                out[(static_cast<std::size_t>(y) * tw + x) * 4 + c] = Clamp(v);
            }
    }
    return out;
}

TQRDataMode QRDataMode() { return gMode.load(); }
void SetQRDataMode(TQRDataMode mode) { gMode.store(mode); }

TQRDataMode QRDataModeFromText(const std::string& text) {
    const std::string t = LowerCase(Trim(text));
    if (t == "utf8") return TQRDataMode::Utf8;
    return TQRDataMode::Utf8WithBOM;
}

TQRModules EncodeQR(const std::string& text, TQRDataMode mode) {
    TQRModules m;
    // With the mark, even an empty text yields three bytes and gets a symbol; without it, an empty
    // text returns an empty result.
    const std::string data = (mode == TQRDataMode::Utf8WithBOM ? std::string("\xEF\xBB\xBF") : std::string()) + text;
    if (data.empty()) return m;
    // The length is passed explicitly, so zero bytes in the text do not end it. Version 0 lets the
    // library pick the smallest symbol that fits.
    QRcode* code = QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                                     0, QR_ECLEVEL_M);
    if (!code) return m;
    m.Size = code->width;
    m.Dark.resize(static_cast<std::size_t>(code->width) * code->width);
    // Each byte of the library's data carries several flags; only the lowest bit says whether the
    // module is dark.
    for (std::size_t i = 0; i < m.Dark.size(); ++i) m.Dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return m;
}

}  // namespace vx::acceptance
