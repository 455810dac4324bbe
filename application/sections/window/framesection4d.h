#pragma once
// Section 4D of the application form: the record of advice and the insurance-history
// questions, the table of existing cover and of the policies being replaced, and the
// replacement questionnaire in its two forms (the industry questionnaire or the
// replacement advice record) ending in previews of the filled documents. Answers are
// kept in the quote's application-form store under the life's sequence number, "_" and
// the control's name; the reasons lists in their own stores. The hub drives it through
// the section-frame protocol. Main thread only.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "application/sections/core/rarrows.h"
#include "application/sections/core/section4d.h"
#include "application/sections/window/sectionframe.h"

namespace vx::sections {

// A column header of the table page; its width follows the frame's (ResizeSection4D).
class THeaderItem : public QLabel {
public:
    explicit THeaderItem(const QString& text, QWidget* parent = nullptr);
    // The width as worked out, before rounding to whole pixels.
    double HeaderWidth() const { return width_; }
    void SetHeaderWidth(double width);

private:
    double width_ = 0;
};

class TframeSection4DReplacements : public QWidget, public ISectionFrame {
public:
    using TPage = section4d::TPage;

    explicit TframeSection4DReplacements(QWidget* parent = nullptr);
    ~TframeSection4DReplacements() override;

    // The section-frame protocol.
    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    float UpdatePercentages() override { return UpdateSectionReplacementsPercentages(); }
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) override {
        return PercentageReplacementsComplete(SeqNo, kind);
    }
    void PopulateFromDataEntity(const std::string& SeqNo, TRolePlayerKind kind) override {
        PopulateReplacementsFromDataEntity(kind, SeqNo);
    }
    void DisableAllControls() override { Section4DDisableAllControls(); }
    void ClearComponents() override;
    void Resize() override { ResizeSection4D(); }

    void PopulateReplacementsFromDataEntity(TRolePlayerKind RolePlayerType, const std::string& RolePlayerSeqNo);
    void SaveToDataEntityAtAnyTime();
    void ResizeSection4D();
    bool IsReplacement() const;
    std::string GetAppValueString(const std::string& LifeAssuredSeqNo, const std::string& CompName) const;
    float PercentageReplacementsComplete(const std::string& RolePlayerSeqNo, TRolePlayerKind AOType);
    float UpdateSectionReplacementsPercentages();
    void Section4DDisableAllControls();
    // The controls under ParentComp whose names contain NameContains that count as
    // questions (edits, combos, date edits): each adds 1 to iTotQuestionCount; returns
    // how many have no stored answer (a combo, with ComboboxMustBeTrue, unless "1"; a
    // date unless neither empty nor "0").
    int GetRPAR2SectionQuestionsUnansweredCount(const std::string& LifeAssuredSeqNo, const QWidget* ParentComp,
                                                const std::string& NameContains, int& iTotQuestionCount,
                                                bool ComboboxMustBeTrue) const;

    // The replacement record's mode, fixed by InitializeFrame.
    bool IsRAR() const { return FIsRAR; }
    bool ROAFieldsVisible() const { return FROAFieldsVisible; }
    QStackedWidget* TabControlInsuranceHistory() const { return tabs_; }
    QWidget* Page(TPage page) const { return pages_[static_cast<std::size_t>(page)]; }
    // The page on show.
    TPage CurrentPage() const;
    // The container of a page's controls (its scroll box's content).
    QWidget* PageControls(TPage page) const { return contents_[static_cast<std::size_t>(page)]; }
    QTextBrowser* HtPanelASISA() const { return htPanelASISA_; }
    QTextBrowser* HtPanelROA() const { return htPanelROA_; }
    QListWidget* ReasonList(section4d::TReasonList list) const;

    // The reasons lists' buttons and the answer to the delete question.
    void AddReason(section4d::TReasonList list);
    void DeleteReason(section4d::TReasonList list);
    void OnDeleteReason(section4d::TReasonList list, int AResult);

    // The replacement record's part 4: a group's rows container (nullptr when the
    // group is not built), the answer history, and the rows' handlers.
    QWidget* GroupRows(const std::string& groupKey) const;
    TEncryptedIniFile* RPAR2MRUConfig() const { return FRPAR2MRUConfig.get(); }
    void RowEditExit(QObject* edit);
    void CornerButtonNotApplClick(QObject* button);
    // The items a row's history list offers, newest first.
    std::vector<std::string> MRUListItems(const std::string& rowKey) const;
    void ChooseMRUItem(const std::string& rowKey, int index);

    // Leaving a replaced-policy row's alpha edit and an amount edit.
    void AlphaExit(QObject* edit);
    void AmountExit(QObject* edit);
    // A row's clear button or the Delete key in its insurer combo.
    void ClearInsurer(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct TReasonWidgets {
        QListWidget* List = nullptr;
        QWidget* Block = nullptr;
        QListWidgetItem* Template = nullptr;
        QListWidgetItem* ToBeDeleted = nullptr;
    };

    void BuildPages();
    void BuildFromTable(TPage page);
    QWidget* Container(TPage page, const std::string& path);
    void BuildTablePage();
    void BuildASISAPage();
    void BuildGeneralInfoRows();
    void BuildPart2Rows();
    void BuildReasonsList(section4d::TReasonList list, QWidget* block);
    void BuildPreview(TPage page, QTextBrowser*& panel, const char* rectangle);
    void BuildRPAR2Questions();
    void BuildGroup(std::size_t index);
    void BuildRARRow(std::size_t group, const rarrows::TRow& row, QWidget* container);
    void QuestionGroupRadioChange(std::size_t group);
    void FillMRUList(QWidget* edit);
    void WireControls();
    void WireButtons();

    template <class T = QWidget>
    T* Control(const std::string& name) const;
    controls::TKComboBox* Combo(const std::string& name) const;
    QLineEdit* Edit(const std::string& name) const;
    bool ComboYes(const char* name) const;
    bool Checked(const char* name) const;
    std::string Seq() const;
    bool Locked() const;
    void MarkChanged();

    void Show(TPage page);
    void SaveForLife(const std::string& seq);
    void SaveReasonsOf(section4d::TReasonList list, const std::string& seq);
    void LoadReasonsOf(section4d::TReasonList list, const std::string& seq);
    QListWidgetItem* AddReasonRow(section4d::TReasonList list, const std::string& text);
    void ReasonListChanged(section4d::TReasonList list);
    void SaveROA();
    void LoadROA();
    void DecideROA(TRolePlayerKind kind);
    bool ROAWanted() const;
    bool RarForcedForLife() const;
    void Overlay(const std::string& message, bool waitAnimation, int delayMs, std::function<void()> step);
    void SizeAcceptRectangle(TPage page, const char* rectangle, const char* label);
    void RarPreview();
    void ROAPreview();
    void BackToMain(QObject* sender);
    void ApplyGoverningAnswers();
    void ApplyInsurerRule(int row, bool focus);
    void FillDefaults();
    void ReadFSPFiles();
    void WriteFSPFiles();

    // Change handlers.
    void ExistingInsuranceChange();
    void InsurerDeclineChange();
    void ReplacementChange();
    void UserOptionSelect();
    void ROAHowToCompleteChange();
    void ROADifferenceChange();
    void CouldChangeReplacedPoliciesChange();
    void ReplacedPoliciesCommissionChange();
    void DeclarationChange(QObject* sender);
    void ASISABoxChange(QObject* sender);
    void BrokerAcceptASISAChange();
    void BrokerAcceptROAChange();

    // Page buttons.
    void FirstPageBack(QObject* sender);
    void FirstPageNext(QObject* sender);
    void TablePageBack();
    void TablePageNext(QObject* sender);
    void FSPPageBack();
    void FSPPageNext();
    void ASISAPageBack();
    void QuestionnaireNext();
    void RarBack(TPage page);
    void RarNext(TPage page);
    void ASISAPreviewBack();
    void ASISAPreviewNext(QObject* sender);
    void ROAPreviewBack();
    void ROAPreviewNext(QObject* sender);

    QStackedWidget* tabs_ = nullptr;
    std::array<QWidget*, section4d::kPageCount> pages_{};
    std::array<QWidget*, section4d::kPageCount> contents_{};
    std::map<std::string, QWidget*> containers_;
    std::vector<std::vector<QWidget*>> coverColumns_, replacedColumns_;
    QTextBrowser* htPanelASISA_ = nullptr;
    QTextBrowser* htPanelROA_ = nullptr;
    std::array<TReasonWidgets, 2> reasons_{};
    struct TGroupWidgets {
        const rarrows::TGroup* Group = nullptr;
        QWidget* Header = nullptr;
        QWidget* Rows = nullptr;
        QAbstractButton* Yes = nullptr;
        QAbstractButton* No = nullptr;
        std::vector<QLineEdit*> Edits;
    };
    std::vector<TGroupWidgets> groups_;
    std::unique_ptr<TEncryptedIniFile> FRPAR2MRUConfig;

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    std::function<void(QObject*)> FBackToMain;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;
    QWidget* TabItemFSPDetail = nullptr;
    QWidget* TabItemASISAForm = nullptr;
    bool FInitializing = false;
    std::array<bool, 3> FAllowForUser{true, false, false};
    bool FROAFieldsVisible = true;
    bool FIsRAR = false;
    TRolePlayerKind FRolePlayerType = TRolePlayerKind::cLife;
    std::string FRolePlayerSeqNo;
    std::string FROARolePlayerPrefix;
};

}  // namespace vx::sections
