/*
 * Builds a date entry control from three line edits for year, month and day, plus a button that
 * drops down a calendar. Edits reach PartTextChanged through Qt signals, while keys and focus
 * changes come through eventFilter, which has a part checked and its text rewritten once it is
 * left. A date set by code or picked in the calendar goes through PickedDate, which fills the
 * three parts. Date reads the texts back together with lastSetDate_. ignoreCallbacks_ mutes the
 * handlers while code writes the parts, and MoveTo queues a change of focus so that the current
 * key or text change finishes first.
 */
#include "app/controls/window/vdateedit.h"

#include "app/controls/window/accessibility.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "platform/formatsettings.h"

namespace vx::controls {

namespace {

constexpr int kYearLeftMargin = 6;
constexpr int kButtonWidth = 32;
constexpr int kSeparatorWidth = 20;

// The frame every part sits in: white, a thin dark outline, corners of 3.
class TFrameRect : public QFrame {
public:
    explicit TFrameRect(QWidget* parent) : QFrame(parent) {
        setObjectName("ParentRect");
        setFrameShape(QFrame::NoFrame);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 0.5));
        // The inset of 0.25 is half the pen's width of 0.5, so the whole stroke stays inside the
        // widget instead of being clipped at its edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 3, 3);
    }
};

// The drop-down button: a plain area that opens the calendar when clicked.
class TPickerButton : public QWidget {
public:
    TPickerButton(QWidget* parent, std::function<void()> clicked) : QWidget(parent), clicked_(std::move(clicked)) {
        setObjectName("btnDatePicker");
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Acts on release rather than press, and only inside the button, so a press can still be
    // called off by dragging away before letting go.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked_) clicked_();
    }

private:
    std::function<void()> clicked_;
};

// The parts draw no frame or background of their own: the frame behind them does. An
// invalid part shows its text in red.
const char* const kPartStyle =
    "QLineEdit { background: transparent; border: none; padding: 0px; color: #333333; }"
    "QLineEdit[invalid=\"true\"] { color: #FF0000; }";

// The room a part keeps, whatever its prompt: four capitals for the year, two for month
// and day, wider than any digits typed.
const char* RoomOf(TDatePart part) { return part == TDatePart::Year ? "CCYY" : "MM"; }

// The "room" property stored here is what PartWidth measures later, so a part's width depends
// neither on its prompt nor on its text. The prompt is taken from the date format as it stands
// when the control is built.
QLineEdit* MakePart(QWidget* parent, const char* name, TDatePart part) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setProperty("styleLookup", "transparentedit");
    edit->setProperty("room", QString::fromLatin1(RoomOf(part)));
    edit->setStyleSheet(kPartStyle);
    edit->setMaxLength(DatePartMaxLength(part));
    edit->setPlaceholderText(QString::fromStdString(DatePartPrompt(part, FormatSettings().ShortDateFormat)));
    edit->setAlignment(Qt::AlignCenter);
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    edit->setFrame(false);
    return edit;
}

QLabel* MakeSeparator(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("QLabel { color: #333333; background: transparent; }");
    return label;
}

// The width of a part: its room between two dashes in its font, its margins and 4.
int PartWidth(const QLineEdit* edit, int leftMargin, int rightMargin) {
    const QString text = "-" + edit->property("room").toString() + "-";
    return QFontMetrics(edit->font()).horizontalAdvance(text) + leftMargin + rightMargin + 4;
}

QDate ToQDate(TDateTime date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return QDate(y, m, d);
}

TDateTime FromQDate(const QDate& date) { return EncodeDate(date.year(), date.month(), date.day()); }

TDateKey DateKeyOf(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Left:
            return TDateKey::Left;
        case Qt::Key_Right:
            return TDateKey::Right;
        case Qt::Key_Backspace:
            return TDateKey::DeleteLeft;
        default:
            return TDateKey::Other;
    }
}

// A typed character that is not a digit (control characters and shortcuts pass).
bool IsRefusedCharacter(const QKeyEvent* key) {
    // Text that is empty, as for the arrow keys, passes, and so does anything typed with Ctrl, Alt
    // or Meta. Tab, Return and Backspace carry control characters, which are not printable and
    // pass at the first test in the loop. A plain "a" is refused, a plain "5" is not.
    const QString text = key->text();
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) return false;
    for (const QChar c : text) {
        if (!c.isPrint()) return false;
        if (!IsDatePartCharacter(c.unicode())) return true;
    }
    return false;
}

// Whether the focus really came or went. The calendar opening and closing, and the
// window losing or regaining activation (also while it is closed and torn down, when
// a screen's handlers must no longer run), leave the part where it was.
bool MovedWithinPart(const QFocusEvent* e) {
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

}  // namespace

// ---- TSimpleTriangle

TSimpleTriangle::TSimpleTriangle(QWidget* parent) : QWidget(parent) {
    // Mouse events fall through to the button underneath, so a click on the triangle opens the
    // calendar like a click beside it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TSimpleTriangle::SetFill(const QColor& colour) {
    fill_ = colour;
    update();
}

void TSimpleTriangle::SetStroke(const QColor& colour) {
    stroke_ = colour;
    update();
}

void TSimpleTriangle::SetStrokeThickness(double thickness) {
    strokeThickness_ = thickness;
    update();
}

void TSimpleTriangle::SetRotationAngle(double degrees) {
    rotation_ = degrees;
    update();
}

// The path is a triangle with its base at the bottom and its tip at the top centre. Moving the
// origin to the centre, rotating and moving it back turns the shape about its own middle, so an
// angle of 180 makes it point down without leaving the widget.
void TSimpleTriangle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.translate(r.center());
    p.rotate(rotation_);
    p.translate(-r.center());
    QPainterPath path;
    path.moveTo(r.bottomLeft());
    path.lineTo(r.center().x(), r.top());
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    p.fillPath(path, fill_);
    // A thickness of 0 draws no outline (Qt's pen of width 0 would draw one pixel).
    if (strokeThickness_ > 0) {
        p.setPen(QPen(stroke_, strokeThickness_));
        p.drawPath(path);
    }
}

// ---- TVDateEdit

TVDateEdit::TVDateEdit(QWidget* parent) : QWidget(parent) {
    // The parts, separators and button must exist before anything below measures or places them:
    // sizeHint and SizeParts use these pointers without a null check.
    parentRect_ = new TFrameRect(this);

    edtYear_ = MakePart(parentRect_, "edtYear", TDatePart::Year);
    lblDateSeperator1_ = MakeSeparator(parentRect_, "lblDateSeperator1");
    edtMonth_ = MakePart(parentRect_, "edtMonth", TDatePart::Month);
    lblDateSeperator2_ = MakeSeparator(parentRect_, "lblDateSeperator2");
    edtDay_ = MakePart(parentRect_, "edtDay", TDatePart::Day);
    btnDatePicker_ = new TPickerButton(parentRect_, [this] { TogglePicker(); });
    triangle_ = new TSimpleTriangle(btnDatePicker_);
    triangle_->setObjectName("triangle");
    triangle_->SetFill(QColor(0x99, 0x99, 0x99));
    triangle_->SetStrokeThickness(0);
    triangle_->SetRotationAngle(180);

    // Glow and overlay above the parts.
    BuildParts(parentRect_, true);

    // Heard as the caption beside the control with each part's name.
    setProperty(kAccessiblePartsProperty, true);
    for (const auto& [edit, part] : {std::pair<QLineEdit*, const char*>{edtYear_, "year"}, {edtMonth_, "month"},
                                     {edtDay_, "day"}}) {
        edit->setProperty(kAccessiblePartsProperty, QString::fromLatin1(part));
        QString name = QString::fromLatin1(part);
        name[0] = name[0].toUpper();
        edit->setAccessibleName(name);
    }
    NameAsButton(btnDatePicker_, "Choose the date");

    // Entering the control enters its year part; the parts are the tab stops.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(edtYear_);

    for (const TDatePart part : {TDatePart::Year, TDatePart::Month, TDatePart::Day}) {
        QLineEdit* edit = PartEdit(part);
        edit->installEventFilter(this);
        // textChanged also reports text set by code, which is why PartTextChanged tests
        // ignoreCallbacks_ and the focus. textEdited, connected next, reports the user's own edits
        // alone.
        connect(edit, &QLineEdit::textChanged, this, [this, part] { PartTextChanged(part); });
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (!ignoreCallbacks_) GlowForRange();
        });
    }

    fontFamily_ = edtYear_->font().family();
    // QFontInfo gives the size really in use. The font's own pixelSize is -1 when its size was set
    // in points.
    fontSize_ = QFontInfo(edtYear_->font()).pixelSize();

    pickerPopup_ = new QFrame(this, Qt::Popup);
    pickerPopup_->setObjectName("DatePickerPopup");
    // A click on the button while the calendar is open only closes it.
    pickerPopup_->setAttribute(Qt::WA_NoMouseReplay);
    pickerPopup_->setFrameShape(QFrame::StyledPanel);
    // The calendar in the program's navy rather than the platform's highlight.
    pickerPopup_->setStyleSheet(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: #003366; }"
        "QCalendarWidget QToolButton { color: #FFFFFF; background: transparent; border: none;"
        " font-weight: bold; padding: 2px 6px; }"
        "QCalendarWidget QAbstractItemView { selection-background-color: #003366; selection-color: #FFFFFF; }");
    auto* layout = new QVBoxLayout(pickerPopup_);
    layout->setContentsMargins(1, 1, 1, 1);
    picker_ = new QCalendarWidget(pickerPopup_);
    picker_->setObjectName("DatePicker");
    picker_->setGridVisible(true);
    picker_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    layout->addWidget(picker_);
    // Shared by a click on a day and by its activation, for instance with Enter. The popup is
    // hidden first, so listeners called from PickedDate run with the calendar already closed.
    const auto picked = [this](const QDate& date) {
        pickerPopup_->hide();
        PickedDate(FromQDate(date));
    };
    connect(picker_, &QCalendarWidget::clicked, this, picked);
    connect(picker_, &QCalendarWidget::activated, this, picked);

    // Qt holds back the resize event of a widget that has not been shown, so SizeParts is called
    // directly to give the parts a first layout. resizeEvent repeats it once the frame has its
    // real size.
    resize(sizeHint());
    SizeParts();
}

TVDateEdit::~TVDateEdit() = default;

QLineEdit* TVDateEdit::PartEdit(TDatePart part) const {
    switch (part) {
        case TDatePart::Year:
            return edtYear_;
        case TDatePart::Month:
            return edtMonth_;
        case TDatePart::Day:
            break;
    }
    return edtDay_;
}

TDatePartTexts TVDateEdit::Parts() const {
    return {edtYear_->text().toStdString(), edtMonth_->text().toStdString(), edtDay_->text().toStdString()};
}

// An empty result means the object is none of the three parts; eventFilter then hands the event to
// the base class.
std::optional<TDatePart> TVDateEdit::PartOf(const QObject* object) const {
    if (object == edtYear_) return TDatePart::Year;
    if (object == edtMonth_) return TDatePart::Month;
    if (object == edtDay_) return TDatePart::Day;
    return std::nullopt;
}

QSize TVDateEdit::sizeHint() const {
    // The day is counted with the month's width, as both keep the same room. If the year's text
    // measures 40, the month's 30 and the separator 4, the width is (40 + 6 + 4) + 2 * 4 + 2 * (30
    // + 4) + 32 + 8 = 166.
    const int month = PartWidth(edtMonth_, 0, 0);
    const int sep = lblDateSeperator1_->fontMetrics().horizontalAdvance(QString(QChar(FormatSettings().DateSeparator)));
    return {PartWidth(edtYear_, kYearLeftMargin, 0) + 2 * std::max(sep, 1) + 2 * month + kButtonWidth + 8, 32};
}

void TVDateEdit::SizeParts() {
    // The separator is read afresh on each layout, so a changed format setting shows the next time
    // the parts are sized.
    const QString separator(QChar(FormatSettings().DateSeparator));
    lblDateSeperator1_->setText(separator);
    lblDateSeperator2_->setText(separator);
    const int h = parentRect_->height();
    // Leaves one pixel above and below for the frame's outline; the lower bound keeps the height
    // from going negative in a very flat control.
    const int partHeight = std::max(0, h - 2);
    const int yearWidth = PartWidth(edtYear_, kYearLeftMargin, 0);
    const int monthWidth = PartWidth(edtMonth_, 0, 0);
    const int sepWidth = std::max(1, lblDateSeperator1_->fontMetrics().horizontalAdvance(separator));
    // The parts run from the left and the button is tied to the right edge, so extra width opens
    // up between day and button. With the measures 40, 30 and 4, the year starts at 6, the month
    // at 54 and the day at 92, ending at 126; in a frame 166 wide the button starts at 133.
    int x = kYearLeftMargin;
    edtYear_->setGeometry(x, 1, yearWidth - kYearLeftMargin, partHeight);
    x += yearWidth - kYearLeftMargin;
    lblDateSeperator1_->setGeometry(x, 1, sepWidth, partHeight);
    x += sepWidth;
    edtMonth_->setGeometry(x, 1, monthWidth, partHeight);
    x += monthWidth;
    lblDateSeperator2_->setGeometry(x, 1, sepWidth, partHeight);
    x += sepWidth;
    edtDay_->setGeometry(x, 1, monthWidth, partHeight);
    btnDatePicker_->setGeometry(parentRect_->width() - 1 - kButtonWidth, 1, kButtonWidth, partHeight);
    // Centres a triangle of 10 by 6 in the button: with a part height of 30 it sits at (11, 12).
    triangle_->setGeometry((kButtonWidth - 10) / 2, (partHeight - 6) / 2, 10, 6);
}

void TVDateEdit::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The frame must take its new size first, because SizeParts reads the frame's width and height
    // and not those of the control.
    parentRect_->setGeometry(rect());
    PlaceParts(parentRect_);
    SizeParts();
}

void TVDateEdit::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Lays out again on show, since the separator or the fonts may have changed while the control
    // was hidden.
    SizeParts();
}

void TVDateEdit::CallOnChange() {
    if (onChange_) onChange_(this);
}

void TVDateEdit::SetContentValidation(bool on) {
    contentValidation_ = on;
    // Only the range is looked at here. Whether the texts form a date is next judged when a part
    // is left or a date is filled in.
    GlowForRange();
}

// Ignored while loading_ is set. Otherwise onChange_ runs even if the bound is the same as before.
void TVDateEdit::SetMinDate(TDateTime date) {
    if (loading_) return;
    minDate_ = date;
    CallOnChange();
}

void TVDateEdit::SetMaxDate(TDateTime date) {
    if (loading_) return;
    maxDate_ = date;
    CallOnChange();
}

TDateTime TVDateEdit::Date() const { return DateFieldValue(loading_, Parts(), lastSetDate_); }

// A value of 0 stands for no date: the parts are emptied silently, with neither onChange_ nor
// onDateChanged_ called. For other values onChange_ runs twice, inside PickedDate with
// ignoreCallbacks_ still set and again at the end with it released.
void TVDateEdit::SetDate(TDateTime value) {
    if (loading_) return;
    lastSetDate_ = value;
    if (value == 0) {
        ignoreCallbacks_ = true;
        edtYear_->clear();
        edtMonth_->clear();
        edtDay_->clear();
        ignoreCallbacks_ = false;
        return;
    }
    picker_->setSelectedDate(ToQDate(value));
    ignoreCallbacks_ = true;
    PickedDate(value);
    ignoreCallbacks_ = false;
    CallOnChange();
}

void TVDateEdit::PickedDate(TDateTime date) {
    const TDatePartTexts texts = PartTextsOfDate(date);
    // SetDate calls this with the flag already set, the calendar with it clear, so the earlier
    // value is put back rather than false. Without the flag, going from 31 December 2023 to 15
    // January 2024 would report 31 December 2024 and 31 January 2024 on the way, and a focused
    // part could move the focus on.
    const bool before = ignoreCallbacks_;
    ignoreCallbacks_ = true;
    edtYear_->setText(QString::fromStdString(texts.Year));
    edtMonth_->setText(QString::fromStdString(texts.Month));
    edtDay_->setText(QString::fromStdString(texts.Day));
    for (const TDatePart part : {TDatePart::Year, TDatePart::Month, TDatePart::Day})
        SetPartColour(PartEdit(part), true);
    ignoreCallbacks_ = before;
    // The glow follows the filled parts even when no one listens for the date.
    const bool valid = IsDateValid();
    // onDateChanged_ needs a valid date but not one within the bounds, and it runs before
    // onChange_.
    if (onDateChanged_ && valid) onDateChanged_(date);
    CallOnChange();
}

// Not a pure query: it also sets the glow. The bounds influence the glow but not the result, so a
// real date outside them still returns true.
bool TVDateEdit::IsDateValid() {
    const bool valid = AreDatePartsValid(Parts());
    ShowGlow(GlowAfterDateCheck(contentValidation_, valid, IsDateBetweenMinAndMax()));
    return valid;
}

bool TVDateEdit::IsDateBetweenMinAndMax() const {
    return IsDateWithinBounds(RangeDateOfParts(Parts()), minDate_, maxDate_);
}

// Unlike SetDate(0), this leaves ignoreCallbacks_ alone, so each part that held text calls
// onChange_ as it is emptied. lastSetDate_ is reset after those calls.
void TVDateEdit::Clear() {
    if (loading_) return;
    edtYear_->clear();
    edtMonth_->clear();
    edtDay_->clear();
    lastSetDate_ = 0;
}

// Passing false cannot hide the glow while the date is out of bounds.
void TVDateEdit::SetShowInnerGlow(bool on) { ShowGlow(on || !IsDateBetweenMinAndMax()); }

void TVDateEdit::GlowForRange() { ShowGlow(!IsDateBetweenMinAndMax()); }

void TVDateEdit::CheckPart(TDatePart part) {
    ShowGlow(GlowAfterPartCheck(contentValidation_, IsDatePartValid(part, Parts()), IsDateBetweenMinAndMax()));
}

// Distinct from Qt's setEnabled, which it calls. The parts and the button are also disabled
// explicitly, and Qt keeps such children disabled when only their parent is enabled again, so a
// control switched off here must be switched on here too.
void TVDateEdit::SetEnabled(bool enabled) {
    setEnabled(enabled);
    PlaceParts(parentRect_);
    ShowOverlay(!enabled);
    for (QWidget* w : {static_cast<QWidget*>(edtYear_), static_cast<QWidget*>(edtMonth_),
                       static_cast<QWidget*>(edtDay_), btnDatePicker_})
        w->setEnabled(enabled);
}

void TVDateEdit::SetFontFamily(const QString& family) {
    fontFamily_ = family;
    for (const TDatePart part : {TDatePart::Year, TDatePart::Month, TDatePart::Day}) {
        // Works on a copy of the part's font, so its size and weight survive. SizeParts follows
        // because the part widths are measured in that font.
        QFont f = PartEdit(part)->font();
        f.setFamily(family);
        PartEdit(part)->setFont(f);
    }
    SizeParts();
}

void TVDateEdit::SetFontSize(double size) {
    fontSize_ = size;
    for (const TDatePart part : {TDatePart::Year, TDatePart::Month, TDatePart::Day}) {
        QFont f = PartEdit(part)->font();
        // Qt accepts only pixel sizes above 0, hence the lower bound: 13.5 becomes 14, and 0.2
        // rounds to 0 and becomes 1. fontSize_ keeps the unrounded value.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
        PartEdit(part)->setFont(f);
    }
    SizeParts();
}

bool TVDateEdit::PickerVisible() const { return pickerPopup_->isVisible(); }

void TVDateEdit::TogglePicker() {
    if (pickerPopup_->isVisible()) {
        pickerPopup_->hide();
        return;
    }
    // Selecting a day by code emits neither clicked nor activated, so opening the calendar does
    // not write to the parts.
    picker_->setSelectedDate(ToQDate(PickerStartDate(Date())));
    // The popup needs its final size before it is shown, as the placement below depends on its
    // width and height.
    pickerPopup_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // Flips the calendar above the control when it would run off the bottom. With a control 32
        // high at y 918, a popup 200 high and a screen ending at 1079, 950 + 200 is too far, so it
        // goes to 918 - 200 = 718.
        if (at.y() + pickerPopup_->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - pickerPopup_->height());
        // The left bound is applied last, so a calendar wider than the screen loses its right
        // side, not its left.
        at.setX(std::max(room.left(), std::min(at.x(), room.right() - pickerPopup_->width())));
    }
    pickerPopup_->move(at);
    pickerPopup_->show();
    // The popup reason reaches the part's focus-out event too, and MovedWithinPart then keeps
    // PartLeft from running just because the calendar opened.
    picker_->setFocus(Qt::PopupFocusReason);
}

void TVDateEdit::SetPartColour(QLineEdit* edit, bool valid) {
    // A part never marked has no such property, which reads as false and so counts as valid.
    // Returning early spares a needless restyle.
    if (edit->property("invalid").toBool() == !valid) return;
    edit->setProperty("invalid", !valid);
    // A style sheet rule that selects on a property is not re-evaluated when the property changes;
    // unpolishing and polishing makes the red take effect or go away.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

// With select set, the selection is left to the FocusIn handling in eventFilter and caretAtEnd has
// no effect. Without it, the caret goes to the end or the start of the part.
void TVDateEdit::MoveTo(TDatePart part, bool caretAtEnd, bool select) {
    // After the current event: the key or text change that asked for it finishes first.
    // By then queued keys may have taken the focus on already; it is not pulled back.
    QMetaObject::invokeMethod(
        this,
        [this, part, caretAtEnd, select, from = QPointer<QWidget>(QApplication::focusWidget())] {
            QLineEdit* edit = PartEdit(part);
            if (!edit->isEnabled()) return;
            // Gives up if the focus has meanwhile gone to some third widget; if it is already on
            // the target, the rest still runs to place the caret.
            if (QApplication::focusWidget() != from && QApplication::focusWidget() != edit) return;
            // A part full moves on by itself; the Tab typed after it only confirms that.
            if (select && from && from != edit && QApplication::focusWidget() == from) advancedTo_ = edit;
            edit->setFocus(Qt::OtherFocusReason);
            if (select) return;
            // Placed after the selection the part makes on being entered.
            QMetaObject::invokeMethod(
                edit,
                [edit, caretAtEnd] {
                    edit->deselect();
                    edit->setCursorPosition(caretAtEnd ? static_cast<int>(edit->text().size()) : 0);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TVDateEdit::PartTextChanged(TDatePart part) {
    if (ignoreCallbacks_) return;
    CallOnChange();
    QLineEdit* edit = PartEdit(part);
    // Any change takes the red away, even if the text is still wrong; the part is judged again
    // when it is left.
    SetPartColour(edit, true);
    // Only while the adviser types in it: a part rewritten on being left keeps the focus
    // where it went.
    if (!edit->hasFocus()) return;
    if (const auto next = PartAfterTextChange(part, static_cast<int>(edit->text().size()))) MoveTo(*next, true, true);
}

// Returning true swallows the key, returning false lets the line edit handle it as usual.
bool TVDateEdit::PartKeyPressed(TDatePart part, QKeyEvent* key) {
    // Counted before any test, so even a refused key cancels the select-all that FocusIn has
    // queued.
    ++keysTaken_;
    // The allowance lasts for one key. After a full year has moved on to the month, a plain Tab is
    // swallowed and the focus stays in the month; any other key clears the mark and is handled
    // normally.
    if (advancedTo_ == PartEdit(part)) {
        advancedTo_ = nullptr;
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) return true;
    }
    if (IsRefusedCharacter(key)) return true;
    // A digit for a part that is full while its move on has not run yet (the keys of a
    // fast typist queue up on a busy machine): it starts the next part, as it would
    // have once the move had run, instead of being dropped.
    QLineEdit* edit = PartEdit(part);
    const QString text = key->text();
    // With text selected, the digit would replace it and fits, so only a full part without a
    // selection passes its digit on.
    if (text.size() == 1 && text[0].isDigit() && !edit->hasSelectedText() && edit->text().size() >= edit->maxLength())
        if (const auto next = PartAfterTextChange(part, static_cast<int>(edit->text().size()))) {
            QLineEdit* to = PartEdit(*next);
            if (to->isEnabled()) {
                to->setFocus(Qt::OtherFocusReason);
                // Selecting here lets the digit replace the old text at once, without waiting for
                // the queued select-all. The resent key passes through eventFilter again and
                // raises keysTaken_, so that queued select-all lapses and does not select the new
                // digit. The selection, or an empty part, also stops the key from being passed on
                // a second time.
                to->selectAll();
                QKeyEvent again(key->type(), key->key(), key->modifiers(), text, key->isAutoRepeat(),
                                static_cast<quint16>(key->count()));
                QCoreApplication::sendEvent(to, &again);
                return true;
            }
        }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Dropping the focus raises FocusOut, so Enter checks and rewrites the part through
        // PartLeft just as leaving it does.
        PartEdit(part)->clearFocus();
        return false;
    }
    // The line edit has not handled the key yet, so this is the caret's position before the key
    // acts.
    if (const auto move = PartAfterKey(part, DateKeyOf(key), PartEdit(part)->cursorPosition()))
        MoveTo(move->To, move->CaretAtEnd, false);
    return false;
}

void TVDateEdit::PartLeft(TDatePart part) {
    CheckPart(part);
    QLineEdit* edit = PartEdit(part);
    const TDatePartTexts parts = Parts();
    // An invalid part keeps its text as typed, is shown in red, and no date is reported.
    if (!IsDatePartValid(part, parts)) {
        SetPartColour(edit, false);
        return;
    }
    SetPartColour(edit, true);
    const QString text = QString::fromStdString(PartTextOnLeave(part, parts));
    // The rewritten text goes through PartTextChanged and so calls onChange_. IsDateValid comes
    // after it because it reads the parts anew.
    if (text != edit->text()) edit->setText(text);
    const bool valid = IsDateValid();
    // Reported each time a part is left with a valid date, whether or not the date has changed.
    if (valid && onDateChanged_) onDateChanged_(Date());
}

bool TVDateEdit::eventFilter(QObject* watched, QEvent* event) {
    const auto part = PartOf(watched);
    // While code fills the parts, their events go straight through, so focus or key events raised
    // by a listener at that point do not trigger checks.
    if (!part || ignoreCallbacks_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress:
            return PartKeyPressed(*part, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            pickerPopup_->hide();
            GlowForRange();
            break;
        case QEvent::FocusIn:
            if (MovedWithinPart(static_cast<QFocusEvent*>(event))) {
                QLineEdit* edit = PartEdit(*part);
                // Not over what a key typed since has put in.
                QMetaObject::invokeMethod(
                    edit,
                    [this, edit, keys = keysTaken_] {
                        // An unchanged count means no key has arrived since the part was entered.
                        // Otherwise the next digit would overwrite the one just typed.
                        if (keysTaken_ == keys) edit->selectAll();
                    },
                    Qt::QueuedConnection);
            }
            break;
        case QEvent::FocusOut:
            // Once the part is left, a later Tab in it is an ordinary Tab again.
            if (advancedTo_ == watched) advancedTo_ = nullptr;
            if (MovedWithinPart(static_cast<QFocusEvent*>(event))) PartLeft(*part);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vx::controls
