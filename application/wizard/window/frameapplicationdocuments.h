#pragma once
// The hub's documents page: the quote's PDF documents of the XML folder, each row
// opening its file with the desktop's viewer or handing it to the mail utility, and,
// once the application is submitted, the data capture form requested from the insurer,
// stored beside them and opened. The folder search, the wait before opening and the
// download run on workers; the list, the dialogs and the overlay stay on the main thread.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "application/sections/window/sectionframe.h"
#include "application/wizard/core/applicationdocuments.h"

namespace Ui {
class TframeApplicationDocuments;
}
class QPushButton;

namespace vx::wizard {

// A document row: its text and the view, mail and (here hidden) delete buttons, each
// carrying the file's path in its tag text.
class TDocumentRowWidget : public QFrame {
public:
    TDocumentRowWidget(const documents::TDocumentRow& row, QWidget* parent = nullptr);
    QLabel* Text() const { return text_; }
    QToolButton* Button(const char* name) const;

private:
    QLabel* text_;
};

class TframeApplicationDocuments : public QWidget, public sections::ISectionFrame {
public:
    explicit TframeApplicationDocuments(QWidget* parent = nullptr);
    ~TframeApplicationDocuments() override;

    QWidget* Widget() override { return this; }
    void InitializeFrame(const sections::TSectionFrameInit& init) override;
    // The page asks nothing of the adviser.
    float UpdatePercentages() override { return 100; }
    float PercentageComplete(const std::string&, sections::TRolePlayerKind) override { return 100; }
    // The hub's opening of the page.
    void PopulateFromDataEntity(const std::string&, sections::TRolePlayerKind) override { Execute(); }
    void FinalizeFrame() override { ClearDocumentList(); }
    void ClearComponents() override { ClearDocumentList(); }

    void Execute();
    void ClearDocumentList();
    void LayoutSection4DocsBackClick();
    void LayoutSection4DocsNextClick();
    void btnRequestDCFClick();
    void OnDownloadDCF();
    void ButtonOpenPDF(QObject* Sender);
    void ButtonEMailPDF(QObject* Sender);

    // Asked before the data capture form is requested; false stops it (the host's
    // sign-in question).
    std::function<bool()> BeforeOnlineCall;

    QListWidget* ListBoxArchivedReports() const;
    QPushButton* btnRequestDCF() const;
    TDocumentRowWidget* Row(int index) const;
    // Waits for the page's workers (tests and the destructor).
    void JoinWorkers();

private:
    void ShowLoading(const std::string& msg, bool waitAnimation);
    void HideLoading();
    void ShowRows(const std::vector<documents::TDocumentRow>& rows);
    void Start(std::function<void()> work);
    std::string DCFPath() const;

    std::unique_ptr<Ui::TframeApplicationDocuments> ui_;
    TKDesignerQuoteDataEntity* FQuote = nullptr;
    std::function<void(QObject*)> FBackToMain;
    sections::TShowLoadingScreen FShowLoadingScreen;
    sections::THideLoadingScreen FHideLoadingScreen;
    std::vector<std::thread> workers_;
};

}  // namespace vx::wizard
