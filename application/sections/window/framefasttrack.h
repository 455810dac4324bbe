#pragma once
// The fast-track statements screen: an insured life who may qualify for fast-track
// underwriting agrees or disagrees with the statements and gives height, weight and
// habits. The hub shows it the first time a quote qualifies (a notice, the statements,
// a verdict); section 4 shows it as its fast-track page (the statements only). Answers
// live per life in the quote's two fast-track stores. Main thread only.
#include <QLabel>
#include <QStackedWidget>
#include <QWidget>

#include <string>

#include "app/controls/window/kcontrols.h"
#include "application/sections/core/fasttrackform.h"
#include "application/sections/window/sectionframe.h"

namespace vx::sections {

class TframeFastTrack : public QWidget, public ISectionFrame {
public:
    explicit TframeFastTrack(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    void InitializeFrame(const TSectionFrameInit& init) override;
    void ShortInitializeFrame() override;
    // The current life's completion (the frame keeps no list of its own).
    float UpdatePercentages() override;
    float PercentageComplete(const std::string& SeqNo, TRolePlayerKind kind) override;

    void PopulateIndividualQuestionsFromDataEntity();
    void PopulateMedicalFromDataEntity();
    void SaveIndividualQuestionsToDataEntity();
    void SaveMedicalToDataEntity();
    float Section4FTComplete();
    void EvaluateFastTrack();
    void OnSkipFastTrack(int AResult);

    // The buttons.
    void btnContinueClick();
    void btnSkipFastTrackClick();
    void IndividualBackClick();
    void IndividualNextClick();
    void MedicalBackClick();
    void MedicalNextClick();
    void FinalBackClick();
    void ContinueWithApplicationClick();
    // The exit rule of the height and weight edits; other senders are ignored.
    void txtBMIExit(QObject* Sender);
    bool IsBMIComplete();

    TFastTrackFrameType FrameType() const { return FFastTrackFrameType; }
    QStackedWidget* TabControlFastTrack() const { return tabs_; }
    bool ShowsIndividualQuestions() const;
    bool ShowsHealthAssessment() const;
    QLabel* BMITotal() const { return lblBMITotal_; }
    controls::TKTMSFMXEdit* HeightEdit() const { return txtBMIHeigth_; }
    controls::TKTMSFMXEdit* WeightEdit() const { return txtBMIWeigth_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildNotice();
    void BuildIndividual();
    void BuildHealth();
    void BuildVerdict();
    void ShowPage(QWidget* page);
    void UpdateSkipBar();
    std::string Seq() const;
    controls::TKComboBox* Combo(const char* name) const;
    // Walks every TKComboBox below a list: any without a choice (visible items only,
    // when asked), any answered "D".
    fasttrackform::TPageState StateOf(QWidget* list, bool visibleOnly) const;
    bool IsAllCheckBoxesFilledIn(QWidget* list) const { return !StateOf(list, true).AnyUnanswered; }
    void SmokingChange();

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    TStringList* FSectionErrMsg = nullptr;
    QWidget* FSourceTabItem = nullptr;
    TFastTrackFrameType FFastTrackFrameType = TFastTrackFrameType::ftFirstTime;
    bool FInitializing = false;
    std::function<void(QObject*)> FBackToMain;
    TShowLoadingScreen FShowLoadingScreen;
    THideLoadingScreen FHideLoadingScreen;

    QStackedWidget* tabs_ = nullptr;
    QWidget* notice_ = nullptr;
    QWidget* individual_ = nullptr;
    QWidget* health_ = nullptr;
    QWidget* verdict_ = nullptr;
    QWidget* individualList_ = nullptr;
    QWidget* healthList_ = nullptr;
    QWidget* skipBar_ = nullptr;
    QWidget* disabilityItem_ = nullptr;
    QLabel* header_ = nullptr;
    QLabel* footer_ = nullptr;
    QLabel* lblBMITotal_ = nullptr;
    controls::TKTMSFMXEdit* txtBMIHeigth_ = nullptr;
    controls::TKTMSFMXEdit* txtBMIWeigth_ = nullptr;
    QWidget* rectErrors_ = nullptr;
    QWidget* rectNotOK_ = nullptr;
    QWidget* rectOK_ = nullptr;
    QLabel* htLabelErrors_ = nullptr;
};

}  // namespace vx::sections
