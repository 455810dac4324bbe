#pragma once
// The main window's hand-off of a quote to the quote editor: the editor made through the
// installed factory and shown 350 ms after a page opens a quote, and its return.
#include <string>

namespace vx::mainwindow {

class TfrmVextaMainForm;

class TMainWindowQuoteEditor {
public:
    explicit TMainWindowQuoteEditor(TfrmVextaMainForm& window);

    // A page that opens a quote stores its file (empty: a new quote) and the editor is
    // shown 350 ms later.
    void OpenQuoteInEditor(const std::string& fileName);
    void TimerInitializeQuoteBuilderTimer();
    void OnQuoteBuilderMainFormHide();
    void OnCloseQuoteBuilderMainForm();
    void TimerAndroidGarbageCollectionTimer();
    void QuoteEditorNotAvailable();

private:
    friend class TfrmVextaMainForm;
    TfrmVextaMainForm& e_;
    std::string frmQuoteBuilderMainFormQuoteFileName;
};

}  // namespace vx::mainwindow
