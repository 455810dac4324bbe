#pragma once
// The hand-off of a quote to the quote editor window and back. The main window knows
// the editor only through this interface; the editor's own library installs a factory.
#include <functional>
#include <memory>
#include <string>

namespace vx::mainwindow {

class IQuoteEditorWindow {
public:
    virtual ~IQuoteEditorWindow() = default;
    // The file the editor is to open (empty: a new quote); afterwards the file it last
    // saved or opened.
    virtual std::string QuoteFileName() const = 0;
    virtual void SetQuoteFileName(const std::string& fileName) = 0;
    // Raised when the editor hides itself as the adviser leaves it.
    virtual void SetOnHide(std::function<void()> onHide) = 0;
    virtual void Show() = 0;
    // Clears every control for the next quote (the editor kept for the whole run).
    virtual void ClearComponents() = 0;
    // True while the editor still shows, closes or is otherwise busy: it may not be
    // released yet.
    virtual bool WindowStateBusy() const = 0;
};

using TQuoteEditorFactory = std::function<std::unique_ptr<IQuoteEditorWindow>()>;
// The editor the program creates; none installed: quotes cannot be opened.
void SetQuoteEditorFactory(TQuoteEditorFactory factory);
const TQuoteEditorFactory& QuoteEditorFactory();

// What the return from the editor asks of the saved-quotes page.
class ISavedQuotesList {
public:
    virtual ~ISavedQuotesList() = default;
    // The page is the active one and shows its "Local storage" tab.
    virtual bool LocalStorageActive() const = 0;
    // The file of the selected saved quote (the tag of the page's Open button).
    virtual std::string SelectedQuoteFile() const = 0;
    virtual void RefreshSelectedQuoteDetails(const std::string& fileName) = 0;
    virtual std::string SelectedItemText() const = 0;
    virtual void ReloadFromLibrary() = 0;
    virtual void ShowSummaryTab() = 0;
    // Select, scroll to and open the first item with this text; false when none.
    virtual bool OpenFirstItemWithText(const std::string& text) = 0;
    virtual bool DetailTabShowing() const = 0;
    // Select, scroll to and open the first detail item whose file equals fileName
    // (compared upper-cased); false when none.
    virtual bool OpenFirstDetailWithFile(const std::string& fileName) = 0;
};

// The saved-quotes page's part of the return from the editor: the selected quote's
// details refreshed from its file, and when the editor worked on another file (a
// "Save as"), the list reloaded with the same item and detail row chosen again.
// fileExists answers for the selected quote's file.
void RefreshSavedQuotesAfterEditor(ISavedQuotesList& list, const std::string& editorFileName,
                                   const std::function<bool(const std::string&)>& fileExists);

}  // namespace vx::mainwindow
