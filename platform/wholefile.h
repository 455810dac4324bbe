#pragma once
// Files the program makes for the user (printed documents, imported quotes): written
// whole to a temporary file beside the target, read back and checked, and only then
// given the target's name. A full disk or a kill never leaves a cut file under that
// name, and an older file of the name stays until the new one is whole. The temporary
// name is the one WriteFileAtomic uses (also its short form), so the start-up sweep of dead temporaries
// (RemoveDeadTemporaryFiles) takes those of killed writers too.
#include <functional>
#include <string>
#include <string_view>

#include "platform/exceptions.h"
#include "platform/inifile.h"

namespace vx {

// A write that failed. SystemError is the system's error number, 0 when the written
// file was refused by the check.
class EFileWriteError : public Exception {
public:
    EFileWriteError(const std::string& message, std::string fileName, int systemError)
        : Exception(message), fileName_(std::move(fileName)), systemError_(systemError) {}
    const std::string& FileName() const { return fileName_; }
    int SystemError() const { return systemError_; }
    // No room: the disk or the user's quota is full, or the file-size limit was reached.
    bool DiskFull() const;

private:
    std::string fileName_;
    int systemError_;
};

struct TWholeFileOptions {
    bool PrivateFile = true;  // mode 0600; otherwise the mode of the file replaced, or 0666 less the umask
    bool Replace = true;      // false: a file of the name is never replaced (the write fails with EEXIST)
    // Sees what was read back from the temporary file once it is on the disk; false refuses it.
    std::function<bool(std::string_view bytes)> Check;
};

// Throws EFileWriteError; the temporary file never stays behind.
void WriteWholeFile(const std::string& fileName, std::string_view bytes, const TWholeFileOptions& options = {});

// Whether a failure's message tells of a full disk, for failures that carry only a text:
// the system's words for those errors, or DiskFullText's (IsDiskFullError and
// DiskFullText are inifile.h's, shared with WriteFileAtomic).
bool IsDiskFullMessage(std::string_view message);

// The file-size limit (ulimit -f) would kill the program with SIGXFSZ in the middle of a
// write; ignored, the write fails with EFBIG and is told as a full disk. Called first
// thing by every program.
void IgnoreFileSizeSignal();

}  // namespace vx
