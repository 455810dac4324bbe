#pragma once
// The page toolkit of the application form over the program's own input controls:
// load and save a page under its store keys and value forms, reset, enable and
// disable, grey a section panel, find controls, count the unanswered required controls
// with their messages, and, through an instance, keep the missing-value marks and the
// dependent required controls of app.ini in step while the adviser types. Main thread
// only.
#include <QColor>
#include <QPainterPath>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/window/kcontrols.h"
#include "application/wizard/core/requiredlists.h"
#include "platform/stringlist.h"
#include "quotemodel/quotedataentity.h"

namespace vx::controls {
class TVDateEdit;
}

namespace vx::sections {

using controls::TNotifyEvent;

// The sentence shown when a control's required value is missing (dynamic property
// "hint"), and the text a control carries for its owner (dynamic property "tagString").
QString ControlHint(const QObject* control);
void SetControlHint(QObject* control, const QString& hint);
QString TagString(const QObject* control);
void SetTagString(QObject* control, const QString& text);

// A filled shape drawn from a path (the icons of the hub's circles); its fill greys
// with its section panel.
class TPathShape : public QWidget {
public:
    explicit TPathShape(QWidget* parent = nullptr);
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& colour);
    // The path in a 100 x 100 box, scaled to the widget.
    void SetPath(const QPainterPath& path);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_{0x33, 0x33, 0x33};
    std::unique_ptr<QPainterPath> path_;
};

// Visits every object below parent (not parent), a child before its own descendants,
// in child order; a visit returning true stops the walk. True when stopped.
bool WalkControls(const QObject* parent, const std::function<bool(QObject*)>& visit);

class TValidationSectionHelpers {
public:
    explicit TValidationSectionHelpers(QObject* MainObject);
    TValidationSectionHelpers(const TValidationSectionHelpers&) = delete;
    TValidationSectionHelpers& operator=(const TValidationSectionHelpers&) = delete;

    static void ResetAllComponents(QObject* Parent);
    static void ScrollAllToTop(QObject* Parent);
    static void LoadSection(TKDesignerQuoteDataEntity& Quote, QObject* Parent, const std::string& RowKey,
                            const std::vector<std::string>& IgnoredComponents = {});
    // With SaveHints also "<control name>_Hint" = the control's hint.
    static void SaveSection(TKDesignerQuoteDataEntity& Quote, QObject* Parent, const std::string& RowKey,
                            bool SaveHints = false);
    static bool TrueFalse(const std::string& text);
    // A literal is text, never the Boolean overload.
    static bool TrueFalse(const char* text) { return TrueFalse(std::string(text)); }
    static std::string TrueFalse(bool value);
    static std::string GetKComboBoxAnswer(const controls::TKComboBox* combo);
    // The same under the name other sections call it by.
    static std::string GetMComboBoxAnswer(const controls::TKComboBox* combo) { return GetKComboBoxAnswer(combo); }
    static void SetKComboBoxAnswer(controls::TKComboBox* combo, const std::string& answer);
    static void RectangleEnable(QWidget* panel, bool Enabled);
    static bool IsRadioButtonGroupChecked(const QObject* Parent, const QString& groupName);
    static bool IsRadioButtonGroupChecked(const QObject* Parent, const TStringList& LookupList,
                                          const std::string& RowKey, const QString& groupName);
    static void EnableAll(QObject* Parent, const std::vector<std::string>& skip = {});
    static void DisableAll(QObject* Parent, const std::vector<std::string>& skip = {});
    static void ClearAndDisableObject(QObject* control, bool Clear, bool ComponentEnabled);
    static QObject* GetObj(const QObject* Parent, const QString& styleName);
    static QObject* GetObjByName(const QObject* Parent, const QString& name);
    static void MarkObjectAsMissingValue(QObject* control, bool ValueMissing);
    static bool FindNameInArray(const std::string& name, const std::vector<std::string>& list);
    // 1 when the control counts as unanswered, with its hint added to the messages.
    static int VerifyRequiredField(QObject* control, TStringList& messages);
    static int VerifyRequiredField(QObject* control, const std::string& RowKey, const TStringList& store,
                                   TStringList& messages);
    // Running totals: several lists of one section add up; the percentage reflects all
    // totals so far (a page without questions counts 100).
    static void VerifyRequiredFields(QObject* Parent, const std::vector<std::string>& Componentnames,
                                     int& TotalUnansweredQuestions, int& TotalQuestions, float& PercentageComplete,
                                     TStringList& ErrMsg);
    static void VerifyRequiredFields(const TStringList& store, const std::string& RowKey, QObject* Parent,
                                     const std::vector<std::string>& Componentnames, int& TotalUnansweredQuestions,
                                     int& TotalQuestions, float& PercentageComplete, TStringList& ErrMsg);

    // True when the control has a value as the marks judge it (radio: its group).
    static bool HasValue(QObject* control);

    void IndicateRequiredValues(QObject* Parent, const std::vector<std::string>& names);
    void IndicateRequiredValueOnObject(QObject* control);
    void OnComponentChange(QObject* Sender);

    // The ignore-changes switch: while set, OnComponentChange does nothing at all.
    bool FIgnoreComponentChangeCallback = false;
    // Each hooked control's handler from before it was hooked, by name.
    std::map<std::string, TNotifyEvent> FOnChangeTracking;

    QObject* MainObject() const { return FMainObject; }

private:
    void ClearDependents(const std::vector<std::string>& names);
    QObject* FMainObject;
};

}  // namespace vx::sections
