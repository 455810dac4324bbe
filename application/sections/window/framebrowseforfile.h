#pragma once
// The file picker of the uploads: the open dialog, the size rule, a copy of the chosen
// file into the temporary folder under a name that overwrites nothing, made on a
// worker, and the report of the copy to the host on the main thread. The host uploads
// the copy, never the chosen file.
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "application/sections/core/browseforfile.h"
#include "application/sections/window/sectionframe.h"

namespace Ui {
class TframeBrowseForFile;
}

namespace vx::sections {

// RefObject is the object given to BrowseForFileExec; FullPath the copy's path (also
// when the copy failed); ErrMsg empty on success.
using TOnFileCopied =
    std::function<void(QObject* RefObject, const std::string& FullPath, bool Success, const std::string& ErrMsg)>;

class TframeBrowseForFile : public QWidget {
public:
    explicit TframeBrowseForFile(QWidget* parent = nullptr);
    ~TframeBrowseForFile() override;

    // Lets the adviser choose a file and, when it is taken, starts the copy; the
    // outcome arrives later through OnFileCopied.
    void BrowseForFileExec(QObject* RefObject, std::int64_t MaxFileSize);
    void CopyLocalFileToLocalStorage(const std::string& SrcFile);

    TOnFileCopied OnFileCopied;
    TShowLoadingScreen ShowLoadingScreen;
    THideLoadingScreen HideLoadingScreen;

    QPushButton* btnBrowseForFile() const;
    // A copy is under way (its report not yet delivered).
    bool Copying() const { return copying_; }
    // How long the worker waits before copying, so that the overlay paints.
    int CopyDelayMs = 350;

private:
    void Delivered(const std::string& destination, bool copied, const std::string& err);

    std::unique_ptr<Ui::TframeBrowseForFile> ui_;
    QPointer<QObject> FRefObject;
    std::int64_t FMaxFileSize = kMaxUploadFileSize;
    std::thread worker_;
    bool copying_ = false;
};

}  // namespace vx::sections
