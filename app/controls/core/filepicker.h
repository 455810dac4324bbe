#pragma once
// Choosing files and folders. The windowing layer installs its dialogs; tests install a
// scripted picker. Without one nothing is chosen.
#include <optional>
#include <string>

namespace vx::controls {

class IFilePicker {
public:
    virtual ~IFilePicker() = default;
    // filter as "PDF files (*.pdf)", several separated by ";;"; empty: every file.
    // Each answers the path chosen, or nothing when the user cancelled.
    virtual std::optional<std::string> OpenFile(const std::string& title, const std::string& folder,
                                                const std::string& filter) = 0;
    virtual std::optional<std::string> SaveFile(const std::string& title, const std::string& folder,
                                                const std::string& proposedName, const std::string& filter) = 0;
    virtual std::optional<std::string> PickFolder(const std::string& title, const std::string& folder) = 0;
};

// The picker in use; never null.
IFilePicker& FilePicker();
// Installs a picker (not owned; it must outlive its use); nullptr restores the default.
void SetFilePicker(IFilePicker* picker);

}  // namespace vx::controls
