// Vextor: runs the start-up order as far as it stands, then the program block.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/aesencrypt.h"
#include "foundation/configreader.h"
#include "foundation/dbcache.h"
#include "foundation/initialize.h"
#include "foundation/logger.h"
#include "foundation/ntmutex.h"
#include "foundation/startup.h"
#include "platform/textfmt.h"
#include "platform/wholefile.h"
#include "engine/pmvalues.h"
#include "productmodel/definitions/definitions.h"
#include "productmodel/definitions/definitionservices.h"
#include "quoteservice/quotefilestore.h"
#include "quoteservice/validationservices.h"
#include "app/controls/window/controlhelpers.h"
#include "app/controls/window/qtservices.h"
#include "app/controls/window/stylesheet.h"
#include "app/controls/window/accessibility.h"
#include "app/controls/window/enterpress.h"
#include "app/controls/window/wheelguard.h"
#include "app/advisers/core/registrationhelper.h"
#include "app/mainwindow/core/startuprules.h"
#include "app/mainwindow/window/vextamainform.h"
#include "quotebuilder/editor/window/quotebuildermainform.h"
#include "foundation/dialogservice.h"
#include "foundation/startupstate.h"
#include "platform/process.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// -DECRYPTLOG <file>: decrypts an encrypted log in place for support. Without a file
// name, or with one that names no file, that is told on standard error and the
// program ends with code 2, having started nothing (and cleared no log).
constexpr int kUsageError = 2;

bool IsDecryptLogMode(const std::vector<std::string>& args) {
    return !args.empty() && vx::UpperCase(args[0]) == "-DECRYPTLOG";
}

bool DecryptLogFileGiven(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[1].empty()) {
        std::fprintf(stderr, "Vextor: -DECRYPTLOG: no log file named\n");
        return false;
    }
    std::error_code ec;
    if (std::filesystem::exists(args[1], ec)) return true;
    std::fprintf(stderr, "Vextor: -DECRYPTLOG: the file %s does not exist\n", args[1].c_str());
    return false;
}

// SIGTERM and SIGINT (a session that ends, a stop from the terminal) close the window
// without the question, so the registry and the stores are written as at a normal end.
// Nobody is there to answer a question: an open quote's changes since its last save are
// not saved, and its saved file stays as it was.
int gStopPipe[2] = {-1, -1};

void StopSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(gStopPipe[1], &c, 1);
}

// Taken first thing, so a stop that comes before the window exists closes it as soon
// as it is shown.
void CatchStopSignals() {
    if (::pipe2(gStopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = StopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void CloseOnStopSignals(vx::mainwindow::TfrmVextaMainForm& window) {
    if (gStopPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(gStopPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char c;
        while (::read(gStopPipe[0], &c, 1) > 0) {
        }
        vx::LogMessage("Stop signal: the program ends without its questions");
        const int code = window.ExitCode();
        window.CloseNow();
        // Every event loop ends, a message box's too. quit() would first ask each window to
        // close, and the quote editor answers that with its save question, which keeps the
        // program running. Nothing is released here, where a step may wait in a nested
        // loop: the windows go once the loops have returned.
        QApplication::exit(code);
    });
}

// A display a person looks at: an X or Wayland session, not Qt's offscreen or minimal
// platform (where a message box would wait for ever for an answer nobody can give).
bool DisplayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) {
        const std::string p = platform;
        if (p.rfind("offscreen", 0) == 0 || p.rfind("minimal", 0) == 0) return false;
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// A reason to end before the window: on standard error, and in an error box where a
// person can see it (the box waits for OK).
void TellBeforeEnding(int argc, char** argv, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    if (!DisplayAvailable()) return;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        vx::controls::LoadProgramStyleSheet(*app);
        vx::MessageDlg(message, vx::TMsgDlgType::mtError, {vx::TMsgDlgBtn::mbOK}, vx::TMsgDlgBtn::mbOK, 0);
        return;
    }
    QApplication app(argc, argv);
    vx::controls::InstallDefaultFont();
    vx::controls::LoadProgramStyleSheet(app);
    const vx::controls::TQtServices qtServices;
    vx::MessageDlg(message, vx::TMsgDlgType::mtError, {vx::TMsgDlgBtn::mbOK}, vx::TMsgDlgBtn::mbOK, 0);
}

int DecryptLogMode(const std::string& fileName) {
    const vx::TLogDecryptResult r = vx::DecryptLogFile(fileName);
    for (int line : r.Kept) std::printf("%d\n", line);
    std::printf("Done. %d of %d lines decrypted, %zu left as they were.\n", r.Decrypted, r.Lines, r.Kept.size());
    return 0;
}

// The folders, the settings key and the configuration, and the quote model's services.
void StartFoundation() {
    vx::InitializeFoundation();
    // The product rules and the validation rules answer the quote model from here on.
    vx::InstallProductRuleServices();
    vx::InstallValidationRuleServices();
    // Saved quotes open through the quote-file reader.
    vx::InstallQuoteFileServices();
    // The contract limits recompute cover terms through the engine, which sits above them.
    vx::SetCoverTermCalculation(&vx::TPMValuesDSNImpl::CalcCoverTerm);
    vx::ApplyLogSwitchesFromConfig();
}

// A second start is told so and ends: true then.
bool RefusedAsSecondInstance(int argc, char** argv) {
    if (vx::TWindowsMutex::IsSingleInstance(vx::kSingleInstanceName, true)) return false;
    TellBeforeEnding(argc, argv, vx::kSingleInstanceRefused);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    vx::IgnoreFileSizeSignal();
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        vx::SetProgramArguments(args);
        const bool decryptLog = IsDecryptLogMode(args);
        if (!decryptLog) CatchStopSignals();
        if (decryptLog && !DecryptLogFileGiven(args)) return kUsageError;
        vx::FlushLogOnFatalSignals();
        int rc = 0;
        if (decryptLog) {
            StartFoundation();
            if (RefusedAsSecondInstance(argc, argv)) return 1;
            rc = DecryptLogMode(args[1]);
        } else {
            // The foundation starts on a worker while Qt connects to the display: neither
            // needs the other, and the window needs both. Qt takes the launcher's startup
            // id out of the environment as it connects, which the worker's reads of the
            // environment must not meet, so with one set the foundation starts first.
            const char* startupId = std::getenv("DESKTOP_STARTUP_ID");
            std::future<void> foundation;
            std::exception_ptr foundationFailed;
            if (startupId && *startupId) {
                try {
                    StartFoundation();
                } catch (...) {
                    foundationFailed = std::current_exception();
                }
            } else {
                foundation = std::async(std::launch::async, StartFoundation);
            }
            // The windowing layer: the default font before any window, and the Qt forms
            // of the dialog, main-thread and file-picker services.
            QApplication app(argc, argv);
            if (foundation.valid()) {
                try {
                    foundation.get();
                } catch (...) {
                    foundationFailed = std::current_exception();
                }
            }
            vx::controls::InstallDefaultFont();
            vx::controls::InstallWheelGuard(app);
            vx::controls::InstallEnterPress(app);
            vx::controls::InstallAccessibleRoles();
            const vx::controls::TQtServices qtServices;
            // A data folder that cannot be used is told in a box, not only on standard error.
            if (foundationFailed) {
                try {
                    std::rethrow_exception(foundationFailed);
                } catch (const vx::EFolderUnusable& e) {
                    TellBeforeEnding(argc, argv, vx::DataFolderUnusableText(e.Folder(), e.Why()));
                    return 1;
                }
            }
            if (RefusedAsSecondInstance(argc, argv)) return 1;
            if (vx::TConfigReader::ClearLogAtStartup()) vx::ClearTodaysLog();
            // The shipped files lie beside the program, wherever it was started from.
            const std::string programFolder = vx::RunningProgramFolder();
            const std::string shipped = vx::FindShippedFolder(programFolder);
            if (shipped.empty()) {
                TellBeforeEnding(argc, argv, vx::ShippedFilesMissingText(programFolder));
                rc = 1;
            } else {
                vx::Folders().sSourcePath = shipped;
                vx::Folders().sHTMLPath = shipped;
                // The advisers who prepare quotes, before the window asks for a registered one.
                vx::advisers::TRegistrationHelper::OpenRegistry();
                vx::advisers::InstallAdviserRegistryServices();
                // The main window opens quotes in the quote editor.
                vx::quoteeditor::InstallQuoteEditorFactory();
                {
                    vx::mainwindow::TfrmVextaMainForm window;
                    // The stylesheet is applied once, over the built window: set before,
                    // every page put into its place would be styled again, controls and all.
                    vx::controls::LoadProgramStyleSheet(app);
                    CloseOnStopSignals(window);
                    window.show();
                    rc = app.exec();
                }
                vx::advisers::RemoveAdviserRegistryServices();
                vx::advisers::TRegistrationHelper::CloseRegistry();
            }
        }
        vx::TDBCache::Finalize();
        vx::TAESEncrypt::Finalize();
        vx::TWindowsMutex::CloseMutex();
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Vextor: %s\n", e.what());
        return 1;
    }
}
