#pragma once
// The program's date field: a framed control with year, month and day parts separated by
// the date separator of the process-wide format, and a drop-down button that opens a
// calendar. It checks each part as it is typed and left, moves the focus from part to
// part, lights the missing-value glow for a missing or out-of-range date and shows the
// grey overlay while disabled.
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/controls/core/dateparts.h"
#include "app/controls/window/kcontrols.h"
#include "platform/datetime.h"

class QCalendarWidget;
class QFrame;

namespace vx::controls {

// A small filled triangle within its rectangle; turned by 180 degrees it points down.
class TSimpleTriangle : public QWidget {
public:
    explicit TSimpleTriangle(QWidget* parent = nullptr);
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& colour);
    QColor Stroke() const { return stroke_; }
    void SetStroke(const QColor& colour);
    double StrokeThickness() const { return strokeThickness_; }
    void SetStrokeThickness(double thickness);
    double RotationAngle() const { return rotation_; }
    void SetRotationAngle(double degrees);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_{0x99, 0x99, 0x99}, stroke_{0x33, 0x33, 0x33};
    double strokeThickness_ = 0, rotation_ = 0;
};

// Called with the new date when the whole date is valid after a part is left or a day
// is picked.
using TVDateChanged = std::function<void(TDateTime NewDate)>;

class TVDateEdit : public QWidget, public TGlowParts {
public:
    explicit TVDateEdit(QWidget* parent = nullptr);
    ~TVDateEdit() override;

    void SetContentValidation(bool on);
    // 0 removes a bound. Writing one calls OnChange.
    TDateTime MinDate() const { return minDate_; }
    void SetMinDate(TDateTime date);
    TDateTime MaxDate() const { return maxDate_; }
    void SetMaxDate(TDateTime date);

    // The date of the parts; the last date given while a part is invalid (0 when none).
    TDateTime Date() const;
    // 0 empties the parts and calls nothing; another date fills them and calls
    // OnDateChanged once (when valid) and OnChange twice.
    void SetDate(TDateTime value);
    // True when the parts form a valid date; also refreshes the glow.
    bool IsDateValid();
    // True when the date of the parts lies within the bounds that are set.
    bool IsDateBetweenMinAndMax() const;
    // Empties the parts and forgets the last date given.
    void Clear();

    void SetOnDateChanged(TVDateChanged handler) { onDateChanged_ = std::move(handler); }
    // Called on every change of a part's text, of a bound, and when a date is set or picked.
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }
    const TNotifyEvent& OnChange() const { return onChange_; }

    // Glow on when true or when the date is outside the range.
    void SetShowInnerGlow(bool on);
    // The enabled state of the control, its parts and its overlay.
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);

    QString FontFamily() const { return fontFamily_; }
    void SetFontFamily(const QString& family);
    double FontSize() const { return fontSize_; }
    void SetFontSize(double size);

    // The calendar drop-down and whether it is open.
    QCalendarWidget* Picker() const { return picker_; }
    bool PickerVisible() const;
    // Opens the calendar on the field's date, or closes it when it is open (the button's
    // click).
    void TogglePicker();

    QLineEdit* YearEdit() const { return edtYear_; }
    QLineEdit* MonthEdit() const { return edtMonth_; }
    QLineEdit* DayEdit() const { return edtDay_; }
    QLineEdit* PartEdit(TDatePart part) const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TDatePartTexts Parts() const;
    std::optional<TDatePart> PartOf(const QObject* object) const;
    void PickedDate(TDateTime date);
    void PartTextChanged(TDatePart part);
    bool PartKeyPressed(TDatePart part, QKeyEvent* key);
    void PartLeft(TDatePart part);
    void CheckPart(TDatePart part);
    void GlowForRange();
    void MoveTo(TDatePart part, bool caretAtEnd, bool select);
    void SetPartColour(QLineEdit* edit, bool valid);
    void SizeParts();
    void CallOnChange();

    QFrame* parentRect_ = nullptr;
    QLineEdit* edtYear_ = nullptr;
    QLabel* lblDateSeperator1_ = nullptr;
    QLineEdit* edtMonth_ = nullptr;
    QLabel* lblDateSeperator2_ = nullptr;
    QLineEdit* edtDay_ = nullptr;
    QWidget* btnDatePicker_ = nullptr;
    TSimpleTriangle* triangle_ = nullptr;
    TDateTime lastSetDate_ = 0;
    TDateTime minDate_ = 0, maxDate_ = 0;
    bool ignoreCallbacks_ = false;
    // Keys the parts have been handed: a part's deferred select-all on being entered
    // stands down once a key has come in after it.
    unsigned keysTaken_ = 0;
    // The part the focus moved to by itself as the one before it filled, until a key
    // comes in there or the focus leaves it.
    QPointer<QLineEdit> advancedTo_;
    QFrame* pickerPopup_ = nullptr;
    QCalendarWidget* picker_ = nullptr;
    TVDateChanged onDateChanged_;
    TNotifyEvent onChange_;
    QString fontFamily_;
    double fontSize_ = 0;
};

}  // namespace vx::controls
