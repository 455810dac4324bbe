/*
 * Keeps the one process-wide factory for editor windows, and brings the saved-quotes page up to
 * date after the editor is left.
 */
#include "app/mainwindow/core/quoteeditorhandoff.h"

#include "platform/textfmt.h"

namespace vx::mainwindow {

namespace {
// Built on the first call, so a factory can be installed during another file's static
// initialisation.
TQuoteEditorFactory& Factory() {
    static TQuoteEditorFactory factory;
    return factory;
}
}  // namespace

void SetQuoteEditorFactory(TQuoteEditorFactory factory) { Factory() = std::move(factory); }
const TQuoteEditorFactory& QuoteEditorFactory() { return Factory(); }

void RefreshSavedQuotesAfterEditor(ISavedQuotesList& list, const std::string& editorFileName,
                                   const std::function<bool(const std::string&)>& fileExists) {
    if (!list.LocalStorageActive()) return;
    const std::string selected = list.SelectedQuoteFile();
    if (!selected.empty() && fileExists && fileExists(selected)) list.RefreshSelectedQuoteDetails(selected);
    if (UpperCase(selected) == UpperCase(editorFileName)) return;
    // Taken before the reload, since the item is found again by its text, not its position.
    const std::string itemText = list.SelectedItemText();
    list.ReloadFromLibrary();
    list.ShowSummaryTab();
    list.OpenFirstItemWithText(itemText);
    if (list.DetailTabShowing()) list.OpenFirstDetailWithFile(editorFileName);
}

}  // namespace vx::mainwindow
