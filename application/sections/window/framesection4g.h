#pragma once
// Page 4G of section 4, the medical history of one life: one row per question of the
// built-in tree with its "No" and "Yes" and a grid of its sub-questions, then a page
// with a row of details for every chosen condition and a "more information" row where
// one is asked for. Rows are made by one factory per kind; the tree and the store rules
// are the core's. Main thread only.
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "application/sections/core/section4g.h"
#include "quotemodel/quotedataentity.h"

namespace vx::sections {

class TframeSection4G : public QWidget {
public:
    explicit TframeSection4G(QWidget* parent = nullptr);
    ~TframeSection4G() override;

    // Entering 4G for the life: the rows of the tree filled from the store.
    void Enter(TKDesignerQuoteDataEntity* quote, const std::string& seq);
    void ClearSection4GQuestions();
    void SaveSection4GToDataEntity();
    bool HasSection4GConditionsToDetail() const;
    void ResizeSection4GConditions();

    // The buttons, as they run.
    void LayoutSection4GBackClick();
    void LayoutSection4GMedicalQuestionsNextClick();
    void LayoutSection4GMedicalConditionsBackClick();
    void LayoutSection4GMedicalConditionNextClick();
    // On leaving a last-symptoms edit; false when its date was refused.
    bool edtLastSymptomsExit(QLineEdit* edit);

    // Back to 4F and on to 4H, after the answers were saved.
    std::function<void()> OnBack;
    std::function<void()> OnForward;

    section4g::TSection4GQuestions& Questions() { return questions_; }
    QStackedWidget* Pages() const { return pages_; }
    QWidget* QuestionRow(const std::string& qno) const;
    QWidget* ConditionRow(const std::string& qno) const;
    QWidget* OtherRow(const std::string& qno) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The row factories.
    QWidget* MakeQuestionRow(section4g::TSection4GDataDescr& question, int index);
    QWidget* MakeConditionRow(section4g::TSection4GDataDescr& sub);
    QWidget* MakeOtherRow(section4g::TSection4GDataDescr& node);
    void BuildSection4GQuestions();
    int QuestionsWidth() const;
    void FlowGrid(QWidget* grid);
    void ClearSection4GConditionRows();
    void ShowRows(section4g::TSection4GDataDescr& node);
    void RemoveRows(section4g::TSection4GDataDescr& node);
    void CollectRowTexts();
    void AnswerChanged(section4g::TSection4GDataDescr& question, bool yes);
    void SubQuestionChanged(section4g::TSection4GDataDescr& question, section4g::TSection4GDataDescr& sub, bool ticked);
    void WrapQuestions();

    TKDesignerQuoteDataEntity* FQuote = nullptr;
    std::string seq_;
    section4g::TSection4GQuestions questions_;
    bool building_ = false;
    QStackedWidget* pages_ = nullptr;
    QWidget* questionsPage_ = nullptr;
    QWidget* conditionsPage_ = nullptr;
    QVBoxLayout* LayoutMedicalQuestions = nullptr;
    QWidget* questionsBox_ = nullptr;
    QVBoxLayout* LayoutMedicalConditions = nullptr;
    QVBoxLayout* LayoutMedicalConditionsOther = nullptr;
    QWidget* conditionsRect_ = nullptr;
    QWidget* otherRect_ = nullptr;
    QWidget* conditionsViewport_ = nullptr;
    std::map<const section4g::TSection4GDataDescr*, QWidget*> questionRows_, conditionRows_, otherRows_;
};

}  // namespace vx::sections
