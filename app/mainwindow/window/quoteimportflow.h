#pragma once
// The quote import as the menu runs it (file picker, busy overlay, the file work on a
// worker, the result message, the quote opened in the editor) and the older product's
// offers: its two menu labels and the once-only question about importing its clients.
#include <QObject>

#include <functional>
#include <string>

namespace vx::mainwindow {

// What the import needs of the window that runs it.
struct TQuoteImportHost {
    std::function<void(const std::string& msg, bool disableAll, bool animation, bool show)> ShowLoading;
    std::function<void()> HideLoading;
    std::function<void()> HideProgressBar;  // the busy overlay's progress bar
    // The imported quote: becomes the window's quote file and opens in the quote editor.
    std::function<void(const std::string& fileName)> OpenQuote;
    // The saved-quotes list read again (a new file is in the library).
    std::function<void()> ReloadSavedQuotes;
    // Shows lblImportVextaCRM and lblBulkImport.
    std::function<void()> ShowOlderProductLabels;
    // The Clients page's list read again after the client import.
    std::function<void()> ReloadClientList;
};

// The older product's clients brought over: the client store is closed while the client
// import program (from folder; empty: the running program's) runs and is waited for, a
// program that cannot be run is told, and the store is mounted again in every case.
// False when it could not be mounted again.
bool ImportVextaClients(const std::string& folder);

class TQuoteImportFlow : public QObject {
public:
    explicit TQuoteImportFlow(TQuoteImportHost host, QObject* parent = nullptr);

    // Menu item "Import quote".
    void Run();
    // Run by the registration gate once an adviser is registered.
    void CheckForVextaImportOption();
    void ImportVextaClientsAnswer(int modalResult);

    // The folder the file picker opens in.
    const std::string& InitialFolder() const { return initialFolder_; }
    bool WorkerRunning() const { return running_; }

    // The worker's answer, on the main thread.
    void ImportDone(bool ok, const std::string& target, const std::string& message);

private:
    TQuoteImportHost host_;
    std::string initialFolder_;
    bool running_ = false;
};

}  // namespace vx::mainwindow
