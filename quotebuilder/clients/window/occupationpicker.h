#pragma once
// The occupation of a person in the client details editor: the field with its
// type-ahead list and search button, the class label, the work-split row, and the
// searchable list page. The editor embeds the widgets and tells the picker what it
// needs of it through TOccupationHost.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "quotebuilder/clients/core/occupationmatch.h"

class QComboBox;
class QCompleter;

namespace vx::clients {

// The page of the editor's tab control that lists the occupations to choose from.
class TOccupationListPage : public QWidget {
public:
    explicit TOccupationListPage(QWidget* parent = nullptr);

    QListWidget* ListViewOccupations() const { return list_; }
    QLineEdit* btnOccupationListSearch() const { return search_; }
    QToolButton* LayoutBackToDetail() const { return back_; }
    QPushButton* btnAddOccupations() const { return add_; }

    // One item per occupation, in list order (updates suspended meanwhile).
    void Fill(const TOccList& list);
    void Empty();
    // Narrows the list to the items that contain the text, as its built-in search box does.
    void SetFilter(const QString& text);

    std::function<void()> OnTake;  // click, Enter or the add button
    std::function<void()> OnBack;  // the back arrow

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* list_ = nullptr;
    QLineEdit* search_ = nullptr;
    QToolButton* back_ = nullptr;
    QPushButton* add_ = nullptr;
};

// What the picker needs of the editor that embeds it.
struct TOccupationHost {
    std::function<void()> MarkChanged;                      // the client changed
    std::function<bool()> HideWorkSplit;                    // an applicant not also life assured
    std::function<void(const std::string&)> ShowLoading;    // all disabled, wait animation
    std::function<void()> HideLoading;
    std::function<void()> ShowListPage;                     // switch to the list page, no transition
    std::function<void()> ShowPersonalPage;                 // back to the personal page
    std::function<void()> PersonalListChanged;              // re-enable and re-lay out the personal list
    QComboBox* Education = nullptr;
    QWidget* EducationRow = nullptr;
};

class TOccupationPicker : public QWidget {
public:
    explicit TOccupationPicker(TOccupationListPage* page, QWidget* parent = nullptr);

    void SetHost(TOccupationHost host) { host_ = std::move(host); }

    controls::TKEdit* Occupation2() const { return edit_; }
    QToolButton* btnOccSearch() const { return search_; }
    QLabel* lblOccClassImpairmentClass() const { return classLabel_; }
    QWidget* OccExtensionsItem() const { return split_; }
    QDoubleSpinBox* AdminDBSE() const { return admin_; }
    QDoubleSpinBox* TravellingDBSE() const { return travel_; }
    QDoubleSpinBox* SupervisionDBSE() const { return supervision_; }
    QDoubleSpinBox* LabourDBSE() const { return labour_; }
    TOccupationListPage* Page() const { return page_; }

    const TOccList& OccList() const { return occList_; }
    // Refills the list from the product model; an error is shown and the rows read are kept.
    void LoadOccupationList();
    // Offers every description of the list as the field's type-ahead.
    void FrameInitializeBeforeShow();

    // The code in the field's tag; -1 when none.
    std::int32_t OccupationCode() const { return code_; }
    // Shows a stored occupation: its code and, when positive, its description.
    void ShowStoredOccupation(std::int32_t code, TWorkSplit split, bool splitVisible);
    TWorkSplit WorkSplit() const;

    std::string OccupationClass() const { return sOccClass_; }
    std::string ImpairmentClass() const { return sImpClass_; }
    void SetOccupationClass(const std::string& value);
    void SetImpairmentClass(const std::string& value);

    // The handlers of the controls.
    void btnOccSearchClick();
    void OccupationChange();
    void Occupation2Enter();
    void Occupation2Exit();
    void LayoutBackToDetailClick();
    void TakeSelectedItem(bool queuedEmpty);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshClassLabel();
    void ClassesFromSplit();
    void SetFieldText(const QString& text);
    void ZeroSplit();
    void ShowLoading(const std::string& msg);
    void HideLoading();

    TOccupationListPage* page_ = nullptr;
    controls::TKEdit* edit_ = nullptr;
    QToolButton* search_ = nullptr;
    QCompleter* completer_ = nullptr;
    QLabel* classLabel_ = nullptr;
    QWidget* split_ = nullptr;
    QDoubleSpinBox *admin_ = nullptr, *travel_ = nullptr, *supervision_ = nullptr, *labour_ = nullptr;

    TOccupationHost host_;
    TOccList occList_;
    std::int32_t code_ = -1;
    std::string sOccClass_, sImpClass_;
    // The field's text as the adviser came into it: left as it was, nothing is applied
    // (applying empties the work split and marks the client changed).
    QString enteredText_;
};

}  // namespace vx::clients
