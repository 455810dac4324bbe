/*
 * Opens files by running the desktop's xdg tools as child processes. TDesktopFileViewer first asks
 * whether a program is associated and launches only then, while TFileLauncher launches without
 * asking. One process-wide viewer is held here and handed out as a plain pointer.
 */
#include "app/controls/core/externalviewer.h"

#include "platform/process.h"
#include "platform/textfmt.h"

namespace vx::controls {
namespace {

std::string AskXdgMime(const std::string& what, const std::string& argument) {
    TProcessOptions o;
    o.Argv = {"xdg-mime", "query", what, argument};
    o.SearchPath = true;
    o.CaptureOutput = true;
    o.TimeoutMs = 10000;
    const TProcessResult r = RunProcess(o);
    // Trimmed since the tool ends its answer with a newline; a failed query and an empty answer
    // look alike to the caller.
    return r.Succeeded() ? Trim(r.Output) : std::string();
}

void StartXdgOpen(const std::string& target) {
    TProcessOptions o;
    // "--" is not understood by xdg-open; a path beginning with "-" is made relative
    // to the current folder so that it cannot be read as an option.
    o.Argv = {"xdg-open", !target.empty() && target[0] == '-' ? "./" + target : target};
    o.SearchPath = true;
    // Nothing waits for the launch, so a true from OpenFile does not prove that the document was
    // shown.
    o.Wait = false;
    RunProcess(o);
}

std::unique_ptr<TExternalFileViewer>& InstalledViewer() {
    static std::unique_ptr<TExternalFileViewer> viewer;
    return viewer;
}

}  // namespace

std::unique_ptr<TExternalFileViewer> TExternalFileViewer::Factory(void* form) {
    auto viewer = std::make_unique<TDesktopFileViewer>();
    viewer->SetMainForm(form);
    return viewer;
}

bool TDesktopFileViewer::OpenFile(const std::string& path) {
    if (path.empty()) return false;
    const std::string type = AskXdgMime("filetype", path);
    // The second query needs the first one's answer, such as application/pdf.
    if (type.empty() || AskXdgMime("default", type).empty()) return false;
    StartXdgOpen(path);
    return true;
}

TExternalFileViewer* ExternalFileViewer() { return InstalledViewer().get(); }

// The earlier viewer is destroyed here, so a pointer obtained before must not be used afterwards.
void SetExternalFileViewer(std::unique_ptr<TExternalFileViewer> viewer) { InstalledViewer() = std::move(viewer); }

void TFileLauncher::Open(const std::string& filePath) {
    if (!filePath.empty()) StartXdgOpen(filePath);
}

}  // namespace vx::controls
