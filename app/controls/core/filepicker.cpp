/*
 * Holds the process-wide file picker as an unowned atomic pointer, and falls back to a picker that
 * answers every request as if the user had cancelled.
 */
#include "app/controls/core/filepicker.h"

#include <atomic>

namespace vx::controls {
namespace {

class TNoFilePicker : public IFilePicker {
public:
    std::optional<std::string> OpenFile(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> PickFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

TNoFilePicker& NoPicker() {
    static TNoFilePicker picker;
    return picker;
}

// The atomic covers only the pointer: whoever installed a picker must set another, or nullptr,
// before destroying it.
std::atomic<IFilePicker*>& InstalledPicker() {
    static std::atomic<IFilePicker*> picker{nullptr};
    return picker;
}

}  // namespace

IFilePicker& FilePicker() {
    IFilePicker* p = InstalledPicker().load();
    // Callers can therefore use the reference without a null check.
    return p ? *p : NoPicker();
}

void SetFilePicker(IFilePicker* picker) { InstalledPicker().store(picker); }

}  // namespace vx::controls
