#pragma once
// Opening documents and addresses with the programs the desktop associates with them
// (xdg-mime and xdg-open, started without a shell).
#include <memory>
#include <string>

namespace vx::controls {

class TExternalFileViewer {
public:
    virtual ~TExternalFileViewer() = default;
    // Opens the file with its associated program; false, opening nothing, when the
    // desktop has no program for its type.
    virtual bool OpenFile(const std::string& path) = 0;
    // Passes the address to OpenFile.
    virtual bool OpenURL(const std::string& url) { return OpenFile(url); }
    // The window the viewer serves (not owned).
    void* MainForm() const { return form_; }
    void SetMainForm(void* form) { form_ = form; }

    // A desktop viewer for the window.
    static std::unique_ptr<TExternalFileViewer> Factory(void* form);

private:
    void* form_ = nullptr;
};

// The desktop's viewer: asks xdg-mime for the file's type and that type's default
// program; with one, starts xdg-open on the path and does not wait.
class TDesktopFileViewer : public TExternalFileViewer {
public:
    bool OpenFile(const std::string& path) override;
};

// The process-wide viewer the report and document screens open PDF files with; null
// until the main window sets it.
TExternalFileViewer* ExternalFileViewer();
void SetExternalFileViewer(std::unique_ptr<TExternalFileViewer> viewer);

class TFileLauncher {
public:
    TFileLauncher() = delete;
    // Hands the file to the desktop's open action (xdg-open); reports nothing.
    static void Open(const std::string& filePath);
};

}  // namespace vx::controls
