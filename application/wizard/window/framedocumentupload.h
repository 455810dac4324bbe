#pragma once
// The document upload screen of the submission section: one row per supporting
// document (type, chosen file, delete, number), the question "Did you use ZORU?", the
// lists kept in the quote's FullApplication store, and the upload job that sends the
// documents one by one on a worker. The job gets copies of the rows made on the main
// thread and hands every change of the screen and of the quote back to it.
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "application/sections/window/framebrowseforfile.h"
#include "application/wizard/core/documentupload.h"
#include "foundation/constants.h"
#include "quotemodel/quotedataentity.h"

namespace vx {
class TKLumoraQuoteService;
}

namespace Ui {
class TframeDocumentUpload;
}

namespace vx::wizard {

class TframeDocumentUpload : public QWidget {
public:
    explicit TframeDocumentUpload(QWidget* parent = nullptr);
    ~TframeDocumentUpload() override;

    void InitializeFrame(TKDesignerQuoteDataEntity* VextaDataEntity, TKLumoraQuoteService* QuoteService);
    void FrameInitializeBeforeShow();
    void FrameFinalizeAfterShow();
    void ClearComponents() { FrameFinalizeAfterShow(); }
    void SaveToDataEntityAtAnyTime() { SaveDocumentList(); }

    void btnDocumentUploadAddClick();
    void btnRemoveDocumentUploadClick(QObject* Sender);
    void RemoveDocumentRow(int ModalResult);
    void cbDocumentUploadTypeChange(QObject* Sender);
    void chkUseZORUChange();
    void frameBrowseForFile1btnBrowseForFileClick(QObject* Sender);
    void DocumentFileCopied(QObject* RefObject, const std::string& FullPath, bool Success, const std::string& ErrMsg);
    void btnUploadDocumentsClick();

    sections::TShowLoadingScreen ShowLoadingScreen;
    sections::THideLoadingScreen HideLoadingScreen;
    // Saves the quote file after an upload; the program's saves it under the
    // applicant's name. Tests may count saves.
    using TQuoteSaver = std::function<bool(TKDesignerQuoteDataEntity&, TKLumoraQuoteService*)>;
    TQuoteSaver QuoteSaver;

    // While set, changes of the question leave the store alone (the screen fills itself).
    bool FInitializing = false;

    // The rows as the adviser sees them.
    struct TRow {
        QListWidgetItem* Item = nullptr;
        QWidget* Layout = nullptr;
        controls::TKComboBox* Type = nullptr;
        QToolButton* Remove = nullptr;
        QLabel* FileName = nullptr;
        QLabel* DocNo = nullptr;
        QPushButton* Browse = nullptr;
        // The copy's full path, as bytes: a name that is not UTF-8 keeps its file.
        std::string Path;
    };
    int RowCount() const { return static_cast<int>(rows_.size()); }
    const TRow& Row(int index) const { return rows_.at(index); }
    bool RowUploaded(int index) const;
    // The full path a row's label keeps.
    std::string RowPath(int index) const;
    const std::vector<std::string>& UploadedList() const { return FUploadedList; }
    const std::vector<TDocumentType>& DocumentList() const { return FDocumentList; }
    sections::TframeBrowseForFile* FilePicker() const;
    controls::TKCheckBox* chkUseZORU() const;
    // An upload job is under way.
    bool Uploading() const { return uploading_; }
    // The note over the rows on documents of the quote that were left out.
    QLabel* lblDroppedDocuments() const;
    // The quote is closed: the copies made for it or named by its rows that were not
    // uploaded go (the quote given, else the screen's own).
    void RemoveCopiesOfClosedQuote(TKDesignerQuoteDataEntity* quote = nullptr);

private:
    void AddDocumentRow(int TypeIndex, const std::string& FilePath);
    void RemoveAllRows();
    void Renumber();
    void SaveDocumentList();
    void LoadDocumentList();
    void MigrateLegacyDocument(const std::string& code, const std::string& key);
    void MarkUploaded(TRow& row);
    int IndexOfLayout(const QObject* layout) const;
    void UploadFinished(const documentupload::TUploadOutcome& outcome);
    std::vector<documentupload::TDocumentRow> RowsNow() const;

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TKLumoraQuoteService* FQuoteService = nullptr;
    QPointer<QToolButton> FRemoveBtn;
    QPointer<QWidget> FSelectedLayout;
    std::vector<TDocumentType> FDocumentList;
    std::vector<std::string> FUploadedList;
    // Every copy delivered for this quote, so that none outlives it.
    std::vector<std::string> FMadeCopies;
    std::vector<documentupload::TDroppedDocument> FDropped;
    QStringList typeTexts_;
    std::vector<TRow> rows_;

    std::unique_ptr<Ui::TframeDocumentUpload> ui_;
    std::thread worker_;
    bool uploading_ = false;
};

}  // namespace vx::wizard
