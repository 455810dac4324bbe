/*
 * Input widgets built on Qt's line edit, combo box, radio button, check box and spin box, which
 * mark a missing value with a red glow and pass their changes on. A Qt signal enters a control's
 * change handler, which sets the glow first and then runs the caller's callback and, where the
 * control can be bound, notifies the bindings by property name. Writes from a binding come back
 * through the access object made in the constructor. Flags such as loading_, showingZero_, pushed_
 * and passingGroup are raised around a synchronous Qt call, so that the handlers it triggers know
 * to hold back part of their work. Glow and overlay are child widgets outside any layout, so each
 * resize has to place them again.
 */
#include "app/controls/window/kcontrols.h"

#include "app/controls/window/accessibility.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

#include "foundation/binding.h"
#include "app/controls/core/codelist.h"
#include "app/controls/core/glowrules.h"
#include "app/controls/core/typeahead.h"
#include "platform/formatsettings.h"
#include "platform/textfmt.h"

namespace vx::controls {

void SetStyleLookup(QWidget* widget, const QString& name) {
    // Qt does not look at stylesheet rules again when a dynamic property changes, so the widget is
    // unpolished and polished for the new name to take effect.
    widget->setProperty("styleLookup", name);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QString StyleLookup(const QWidget* widget) { return widget->property("styleLookup").toString(); }

int WidgetTag(const QObject* object) { return object->property("tag").toInt(); }

void SetWidgetTag(QObject* object, int tag) { object->setProperty("tag", tag); }

TInnerGlow::TInnerGlow(QWidget* control) : QWidget(control) {
    setObjectName("MissingValueStyle");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TInnerGlow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Softness 0.2: a band of about a fifth of the smaller side, at most 6 pixels,
    // fading inwards.
    const int band = std::max(2, std::min(6, std::min(width(), height()) / 5));
    for (int i = 0; i < band; ++i) {
        QColor c(0xE1, 0x1B, 0x22);
        // The outermost ring has opacity 0.85 and each one further in loses an equal share: with a
        // band of 4 they are 0.85, 0.64, 0.43 and 0.21.
        c.setAlphaF(0.85 * (1.0 - static_cast<double>(i) / band));
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        // The half pixel puts the centre of the 1 pixel pen in the middle of a pixel; on whole
        // coordinates antialiasing would smear the line over two.
        p.drawRoundedRect(QRectF(rect()).adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5), 3, 3);
    }
}

TDisabledOverlay::TDisabledOverlay(QWidget* control) : QWidget(control) {
    setObjectName("DisabledRect");
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TDisabledOverlay::paintEvent(QPaintEvent*) {
    // Only a frame: a grey laid over the text left it at 2.2 : 1 on its ground. The
    // stylesheet gives the disabled field its own readable ground and text colour.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

TPropertyKind TControlAccess::PropertyKind(std::string_view name) const {
    for (const TProp& p : props_)
        if (p.Name == name) return p.Kind;
    return TPropertyKind::None;
}

// The first entry of that name answers, with its getter run at the time of the call, so nothing is
// cached; an unknown name gives an empty TValue. An entry needs a Get, as it is called without a
// check, while Set may be left empty for a read-only property.
TValue TControlAccess::GetProperty(std::string_view name) const {
    for (const TProp& p : props_)
        if (p.Name == name) return p.Get();
    return TValue();
}

// An unknown name or an entry without a setter is passed over silently.
void TControlAccess::SetProperty(std::string_view name, const TValue& value) {
    for (const TProp& p : props_)
        if (p.Name == name && p.Set) p.Set(value);
}

void TGlowParts::BuildParts(QWidget* control, bool withOverlay) {
    // Both parts become children of the control, which deletes them; the members are plain
    // pointers and must not be deleted here.
    glow_ = new TInnerGlow(control);
    if (withOverlay) overlay_ = new TDisabledOverlay(control);
    PlaceParts(control);
}

void TGlowParts::ShowGlow(bool on) {
    if (glow_) {
        glow_->setVisible(on);
        // The order matters: the glow goes to the top first and a visible overlay then goes above
        // it, so the disabled frame is not covered by the glow.
        if (on) glow_->raise();
        if (overlay_ && overlay_->isVisible()) overlay_->raise();
    }
}

void TGlowParts::ShowOverlay(bool on) {
    // Radio buttons and check boxes are built without an overlay, so for them this does nothing.
    if (!overlay_) return;
    overlay_->setVisible(on);
    if (on) overlay_->raise();
}

void TGlowParts::PlaceParts(QWidget* control) {
    if (glow_) glow_->setGeometry(control->rect());
    // The overlay stands 2 pixels in on every side: over a control of 200 by 24 it covers 196 by
    // 20, leaving the outer rings of the glow in view.
    if (overlay_) overlay_->setGeometry(control->rect().adjusted(2, 2, -2, -2));
}

namespace {

// The background of an edit hidden or shown, as the stylesheet draws it.
void ApplyTransparent(QLineEdit* edit, bool transparent) {
    edit->setProperty("transparent", transparent);
    edit->setFrame(!transparent);
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

}  // namespace

// ---- TKLineEdit

TKLineEdit::TKLineEdit(QWidget* parent) : QLineEdit(parent) {
    // Qt's own length limit and validator drop what they refuse without a word.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        // 32767 is the limit QLineEdit starts with, so a lower one was set on purpose. With a
        // limit of 10 and 10 characters in the field the length is named as the reason; with
        // fewer, the validator must have refused, and its notice is shown.
        const bool full = maxLength() < 32767 && text().size() >= maxLength();
        ShowNotice(full ? QString::fromStdString(LengthLimitNotice(maxLength())) : refusalNotice_);
    });
    // textEdited comes from the user's typing and not from setText, so a value set by the program
    // leaves the notice standing.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (hideNoticeOnEdit_) HideNotice();
    });
    // A notice raised while another control had the focus (keys forwarded, a value set
    // behind a page) would otherwise stand over whatever page comes next; one raised on
    // leaving this field stays as it is meant to.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old != this && now != this) HideNotice();
    });
}

// The notice is a child of the window, not of this field, and would outlive it. If the window went
// first, the QPointer is already null and the delete does nothing.
TKLineEdit::~TKLineEdit() { delete notice_.data(); }

void TKLineEdit::ShowNotice(const QString& text) {
    QWidget* top = window();
    // A field that is its own window has no surroundings to put a notice in.
    if (!top || top == this) return;
    if (!notice_) {
        notice_ = new QLabel(top);
        notice_->setObjectName("FieldNotice");
        notice_->setProperty("styleLookup", "fieldnotice");
        notice_->setWordWrap(true);
        notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice_->setFocusPolicy(Qt::NoFocus);
    }
    // A notice raised while typing stays through the following keys. focusInEvent sets this flag
    // again, so after a return to the field the first edit removes the notice.
    hideNoticeOnEdit_ = false;
    notice_->setText(text);
    notice_->setMaximumWidth(std::max(width(), 420));
    notice_->adjustSize();
    // Beside the field when nothing else stands there, else below it.
    const QPoint fieldAt = mapTo(top, QPoint(0, 0));
    // Starts 8 pixels right of the field and is centred on its height: for a field at (100, 50) of
    // 200 by 24, a notice 20 high goes to (308, 52).
    const QRect beside(QPoint(fieldAt.x() + width() + 8, fieldAt.y() + (height() - notice_->height()) / 2),
                       notice_->size());
    // Beside the field counts as free when the notice ends inside the window and none of five
    // probed points, the corners and the centre, hits a foreign widget. Containers that hold this
    // field do not count as foreign, nor does the notice itself from an earlier showing.
    bool free = beside.right() < top->width();
    for (const QPoint& p : {beside.topLeft(), beside.topRight(), beside.bottomLeft(), beside.bottomRight(),
                            beside.center()}) {
        if (!free) break;
        QWidget* there = top->childAt(p);
        free = !there || there == notice_ || there->isAncestorOf(this);
    }
    QPoint at = free ? beside.topLeft() : mapTo(top, QPoint(0, height() + 2));
    // Pushed left until it fits: 300 wide in a window of 800, a start at 600 becomes 500. The
    // outer max wins for a notice wider than the window, which then starts at 0 and keeps its
    // beginning readable.
    at.setX(std::max(0, std::min(at.x(), top->width() - notice_->width())));
    notice_->move(at);
    notice_->show();
    notice_->raise();
    // Gives assistive technology the same words; HideNotice empties the description again, so any
    // other description set on the field is lost.
    setAccessibleDescription(text);
}

void TKLineEdit::HideNotice() {
    if (notice_ && notice_->isVisible()) {
        notice_->hide();
        setAccessibleDescription(QString());
    }
}

// Asks isHidden, not isVisible, so a notice that was shown also counts while its window is not on
// screen.
QString TKLineEdit::Notice() const { return notice_ && !notice_->isHidden() ? notice_->text() : QString(); }

void TKLineEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    hideNoticeOnEdit_ = true;
}

void TKLineEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A subclass that wants to leave a notice behind must raise it after calling this handler, as
    // TKTMSFMXEdit does for an unreadable amount.
    HideNotice();
}

void TKLineEdit::hideEvent(QHideEvent* e) {
    QLineEdit::hideEvent(e);
    // Being a child of the window, the notice would stay on screen when only the field or its page
    // is hidden.
    HideNotice();
}

void TKLineEdit::SetContentValidation(bool on) {
    contentValidation_ = on;
    // The rule is also given whether the glow shows now, which GlowAfterChange is not: switching
    // validation is judged apart from a change of the text.
    ShowGlow(GlowAfterValidationSwitch(TGlowControl::Edit, on, text().isEmpty(), GlowVisible()));
}

void TKLineEdit::SetEnabled(bool enabled) {
    setEnabled(enabled);
    ShowOverlay(!enabled);
}

void TKLineEdit::RefreshDisabledRect() {
    if (!isEnabled()) ShowOverlay(true);
}

void TKLineEdit::SetTransparent(bool transparent) {
    transparent_ = transparent;
    ApplyTransparent(this, transparent);
}

void TKLineEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    PlaceParts(this);
}

// ---- TKEdit

TKEdit::TKEdit(QWidget* parent) : TKLineEdit(parent) {
    // textChanged fires for typing and for setText alike, so values set by the program also update
    // the glow and run the callback unless loading_ is set; the typing handler below hears the
    // user's edits alone.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!loading_) ChangeTracking();
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!loading_ && onTyping_) onTyping_(this);
    });
    BuildParts(this, true);
    clear();
}

void TKEdit::ChangeTracking() {
    ShowGlow(GlowAfterChange(contentValidation_, text().isEmpty()));
    if (onChangeTracking_) onChangeTracking_(this);
}

// ---- TKTMSFMXEdit

TKTMSFMXEdit::TKTMSFMXEdit(QWidget* parent) : TKLineEdit(parent) {
    // The getters and setters hold the bare control, so whoever keeps the shared access object
    // must not use it once the control is gone.
    access_ = std::make_shared<TControlAccess>(std::vector<TControlAccess::TProp>{
        {"Value", TPropertyKind::Float, [this] { return TValue(Value()); },
         [this](const TValue& v) { SetValue(v.AsFloat()); }},
        {"Text", TPropertyKind::Text, [this] { return TValue(text().toStdString()); },
         [this](const TValue& v) { setText(QString::fromStdString(v.AsString())); }},
    });
    connect(this, &QLineEdit::textChanged, this, [this] {
        // An edit is told first (textEdited) and then as a change: by then its rules ran.
        accepted_ = text();
        if (!loading_ && !showingZero_) ChangeTracking();
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        typedSinceEntered_ = true;
        if (!loading_ && !inEnterProc_) OnTypingProc(this);
    });
    BuildParts(this, true);
    clear();
}

// The callback runs before the bindings are told, so a text it corrects is what they read
// afterwards.
void TKTMSFMXEdit::ChangeTracking() {
    ShowGlow(GlowAfterChange(contentValidation_, text().isEmpty()));
    if (onChangeTracking_) onChangeTracking_(this);
    TBindings::Notify(access_.get(), "Value", false);
}

void TKTMSFMXEdit::OnTypingProc(TKTMSFMXEdit* Sender) {
    if (!Sender || Sender->loading_ || Sender->inEnterProc_) return;
    const std::string before = Sender->text().toStdString();
    if (Sender->editType_ == TEditType::etMoney) {
        // An amount is never changed into another: what it does not take is not taken.
        const std::string notice = MoneyTypingNotice(before, FormatSettings(), Sender->maxLength_);
        if (notice.empty()) return;
        const int cursor =
            Sender->cursorPosition() - static_cast<int>(Sender->text().size() - Sender->accepted_.size());
        // setText does not emit textEdited, so this does not come back into the typing rules,
        // though the change handling does run.
        Sender->setText(Sender->accepted_);
        Sender->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(Sender->text().size())));
        Sender->ShowNotice(QString::fromStdString(notice));
        return;
    }
    const std::string after = FilterTypedText(before, Sender->maxLength_, Sender->editType_, Sender->validChars_);
    if (after != before) {
        const int cursor = Sender->cursorPosition();
        Sender->setText(QString::fromStdString(after));
        // Holds the cursor inside the shortened text: if 4 of 5 characters are kept, a cursor at 5
        // goes to 4.
        Sender->setCursorPosition(std::min(cursor, static_cast<int>(Sender->text().size())));
        Sender->ShowNotice(QString::fromStdString(
            TypedTextNotice(before, Sender->maxLength_, Sender->editType_, Sender->validChars_)));
    }
}

double TKTMSFMXEdit::Value() const {
    if (editType_ == TEditType::etMoney) {
        // The limit passed is 0, not maxLength_, so the field's digit limit plays no part in
        // reading the value; focusOutEvent does apply it. An amount that cannot be read falls
        // through to the plain number reading.
        const TAmountReading r = ReadAmountText(text().toStdString(), FormatSettings(), 0);
        if (r.Read) return r.Value;
    }
    return MoneyTextValue(text().toStdString(), FormatSettings());
}

void TKTMSFMXEdit::SetValue(double value) {
    // A money edit shows an amount as the lists do; any other keeps the number's shortest form.
    setText(QString::fromStdString(editType_ == TEditType::etMoney ? MoneyShownText(value, withCents_, FormatSettings())
                                                                   : MoneyValueText(value, FormatSettings())));
}

void TKTMSFMXEdit::ShowZero(const QString& text) {
    // The amount stays 0 either way: no change to tell anyone of.
    showingZero_ = true;
    setText(text);
    showingZero_ = false;
}

void TKTMSFMXEdit::focusInEvent(QFocusEvent* e) {
    inEnterProc_ = true;
    TKLineEdit::focusInEvent(e);
    // Starts the record of this visit. The zero has to be remembered before ShowZero empties the
    // field, or focusOutEvent would have nothing to put back.
    typedSinceEntered_ = false;
    zeroShownOnEntry_.clear();
    if (editType_ == TEditType::etMoney && HidesLoneZero(text().toStdString(), allowZero_)) {
        // Emptied so that the adviser types the amount over nothing.
        zeroShownOnEntry_ = text();
        ShowZero(QString());
    }
    inEnterProc_ = false;
}

void TKTMSFMXEdit::focusOutEvent(QFocusEvent* e) {
    // Must come first, as it hides the notice; the refusal shown further down would otherwise
    // vanish at once.
    TKLineEdit::focusOutEvent(e);
    if (editType_ != TEditType::etMoney) return;
    // Passed through without a key: shown again as it was.
    if (!typedSinceEntered_ && !zeroShownOnEntry_.isEmpty() && text().isEmpty()) {
        ShowZero(zeroShownOnEntry_);
        zeroShownOnEntry_.clear();
        return;
    }
    zeroShownOnEntry_.clear();
    if (HidesLoneZero(text().toStdString(), allowZero_)) clear();
    // The amount as read is written back in the form the lists show amounts in, so that
    // the adviser sees one money form and every reader of the text finds the same amount;
    // one that cannot be read is said so at the field.
    const std::string typed = text().toStdString();
    const TAmountReading r = ReadAmountText(typed, FormatSettings(), maxLength_);
    // An unreadable amount stays as typed, for the adviser to correct. An empty field is neither
    // refused here by its text nor filled in, and a text already in the shown form is not set
    // again, which would reset the cursor and the undo history.
    if (!r.Read) {
        ShowNotice(QString::fromStdString(r.Refusal));
    } else if (!Trim(typed).empty()) {
        const QString shown = QString::fromStdString(MoneyShownText(r.Value, withCents_, FormatSettings()));
        if (shown != text()) setText(shown);
    }
}

// ---- TKComboBox

TKComboBox::TKComboBox(QWidget* parent) : QComboBox(parent) {
    access_ = std::make_shared<TControlAccess>(std::vector<TControlAccess::TProp>{
        {"ListValue", TPropertyKind::Text, [this] { return ListValue(); },
         [this](const TValue& v) { SetListValue(v); }},
    });
    // Fires for a choice by the user and for setCurrentIndex by the program; loading_ is what
    // keeps the filling of a form quiet.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) Changed();
    });
    BuildParts(this, true);
    // Qt's own search of the open list goes on from the item after the current one, so
    // that "Mr" typed over "Mr" picked "Mrs".
    view()->installEventFilter(this);
}

namespace {
// A key that types a letter of an item's text, not one of the list's own keys (a space
// opens the list; shortcuts keep their modifiers).
bool TypesALetter(const QComboBox& combo, const QKeyEvent& e) {
    const QString text = e.text();
    // isPrint leaves out keys such as Enter, Escape and Backspace, whose text is a control
    // character; an editable combo keeps its typing for its own edit field.
    return !combo.isEditable() && !text.isEmpty() && text.at(0).isPrint() && text != QStringLiteral(" ") &&
           !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
}  // namespace

int TKComboBox::TypeAhead(const QKeyEvent& e, int current) {
    // The pause is measured from the last key, not the first: "M" and "r" in quick succession
    // search for "Mr", but after a pause longer than the platform's input interval "r" starts a
    // new search.
    if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
    typedAt_.start();
    typed_ += e.text();
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) items.push_back(itemText(i).toStdString());
    return TypeAheadItem(items, typed_.toStdString(), current);
}

void TKComboBox::keyPressEvent(QKeyEvent* e) {
    if (!TypesALetter(*this, *e)) {
        QComboBox::keyPressEvent(e);
        return;
    }
    e->accept();
    const int before = currentIndex();
    const int row = TypeAhead(*e, before);
    // No match, or the item already chosen, changes nothing and activates nothing, but the letter
    // stays in typed_ for the next key.
    if (row < 0 || row == before) return;
    setCurrentIndex(row);
    // setCurrentIndex emits no activated, which listeners expect of a choice by the user, so it is
    // sent by hand once the index has changed.
    Q_EMIT activated(row);
}

// In the open list a letter moves the highlight and leaves the combo's own index until the user
// picks. The key is swallowed even without a match, or the view would run its own search on it.
// The filter sits on the view present at construction; another view set later would need it
// installed too.
bool TKComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (TypesALetter(*this, *key)) {
            const int row = TypeAhead(*key, view()->currentIndex().row());
            if (row >= 0) view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

// Here the bindings are told before the callback, the other way round from the edits. Detaching
// the callback silences neither the glow nor the bindings.
void TKComboBox::Changed() {
    RefreshGlow();
    TBindings::Notify(access_.get(), "ListValue", false);
    if (onChange_ && !callbackDetached_) onChange_(this);
}

void TKComboBox::RefreshGlow() { ShowGlow(GlowAfterChange(contentValidation_, currentIndex() < 0)); }

TValue TKComboBox::ListValue() { return CodeOfItem(itemList_, currentIndex(), code_); }

void TKComboBox::SetListValue(const TValue& code) {
    const int index = SelectionAfterCodeWritten(itemList_, currentIndex(), code_, code);
    // A move runs Changed like any other, so a code written by a binding also reaches the callback
    // and notifies the bindings, unless the combo is loading.
    if (index != currentIndex()) setCurrentIndex(index);
}

void TKComboBox::SetContentValidation(bool on) {
    contentValidation_ = on;
    ShowGlow(GlowAfterValidationSwitch(TGlowControl::ComboBox, on, currentIndex() < 0, GlowVisible()));
}

void TKComboBox::SetEnabled(bool enabled) {
    setEnabled(enabled);
    ShowOverlay(!enabled);
}

void TKComboBox::RefreshDisabledRect() {
    if (!isEnabled()) ShowOverlay(true);
}

void TKComboBox::resizeEvent(QResizeEvent* e) {
    QComboBox::resizeEvent(e);
    PlaceParts(this);
}

// ---- TKRadioButton

TKRadioButton::TKRadioButton(QWidget* parent) : QRadioButton(parent) {
    // Groups go by name, not by parent.
    setAutoExclusive(false);
    // Still an option button to assistive technology, which Qt would report as a check
    // box once it is not auto-exclusive.
    setProperty(kAccessibleRoleProperty, static_cast<int>(QAccessible::RadioButton));
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        // Runs before the loading check, so a group keeps to one ticked button during loading as
        // well. The others are unticked before this button's own handler, which therefore sees the
        // final state; their toggled signals carry false and do not enter this branch again.
        if (checked && !group_.isEmpty() && window()) {
            for (TKRadioButton* other : OwnChildren<TKRadioButton>(window()))
                if (other != this && other->group_ == group_ && other->isChecked()) other->setChecked(false);
        }
        if (loading_) return;
        if (replaced_)
            replaced_(this);
        else
            OwnChange(this);
    });
    BuildParts(this, false);
}

bool TKRadioButton::GroupUnanswered() const {
    // Looks below the parent, whereas ticking clears the group across the whole window; a group
    // spread over several parents is judged by this button's part. A button without a parent
    // answers for itself.
    const QObject* root = parent();
    if (!root) return !isChecked();
    for (const TKRadioButton* b : OwnChildren<TKRadioButton>(root))
        if (b->group_ == group_ && b->isChecked()) return false;
    return true;
}

void TKRadioButton::OwnChange(QObject* sender) {
    ShowGlow(GlowAfterChange(contentValidation_, GroupUnanswered()));
    if (onChangeCallBack_) onChangeCallBack_(sender);
}

void TKRadioButton::SetOnChange(TNotifyEvent handler) { replaced_ = std::move(handler); }

void TKRadioButton::nextCheckState() {
    // With auto-exclusion off, Qt would untick a ticked button on a second click and leave the
    // group without an answer.
    if (isChecked() && !group_.isEmpty()) return;
    QRadioButton::nextCheckState();
}

namespace {
// Set while Tab passes the buttons of a group on its way out, whose focus must not be
// sent on to the group's ticked button.
bool passingGroup = false;
}  // namespace

std::vector<TKRadioButton*> TKRadioButton::GroupMembers() const {
    std::vector<TKRadioButton*> members;
    if (group_.isEmpty() || !window()) {
        members.push_back(const_cast<TKRadioButton*>(this));
        return members;
    }
    QWidget* top = window();
    // This button is listed even when hidden or disabled, so that keyPressEvent can find its own
    // place; the others must be able to take the focus.
    for (TKRadioButton* b : OwnChildren<TKRadioButton>(top))
        if (b->group_ == group_ && (b == this || (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus)))
            members.push_back(b);
    std::stable_sort(members.begin(), members.end(), [top](const TKRadioButton* a, const TKRadioButton* b) {
        // Positions are compared in window coordinates, since the buttons may have different
        // parents: (10, 40), (90, 40), (10, 60) come in that order.
        const QPoint pa = a->mapTo(top, QPoint(0, 0)), pb = b->mapTo(top, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return members;
}

void TKRadioButton::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!arrow || group_.isEmpty() || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QRadioButton::keyPressEvent(e);
        return;
    }
    const std::vector<TKRadioButton*> members = GroupMembers();
    const auto at = std::find(members.begin(), members.end(), this);
    if (members.size() < 2 || at == members.end()) {
        e->ignore();
        return;
    }
    const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(members.size());
    // Wraps at both ends. Of 3 buttons, forward from the last gives (2 + 1) % 3 = 0 and back from
    // the first gives (0 + 2) % 3 = 2; adding n - 1 avoids a negative remainder.
    const std::ptrdiff_t i = ((at - members.begin()) + (forward ? 1 : n - 1)) % n;
    TKRadioButton* next = members[static_cast<std::size_t>(i)];
    const bool was = passingGroup;
    // The old button is still ticked at this point, so without the flag the Tab reason would make
    // focusInEvent send the focus straight back to it. The former value is restored, not false,
    // because these calls can nest.
    passingGroup = true;
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    passingGroup = was;
    // click, rather than setChecked, so that the tick counts as the user's and emits clicked; the
    // toggled handler then unticks the old button.
    if (!next->isChecked()) next->click();
    e->accept();
}

bool TKRadioButton::focusNextPrevChild(bool next) {
    if (group_.isEmpty()) return QRadioButton::focusNextPrevChild(next);
    QWidget* top = window();
    bool moved = false;
    {
        const bool was = passingGroup;
        passingGroup = true;
        // Bounded: a page holds far fewer buttons than this.
        for (int step = 0; step < 256; ++step) {
            // Each call moves on from the widget that has the focus by then, not from this button.
            // The loop ends at a widget outside the group or the window, or on coming round to
            // this button again.
            if (!QRadioButton::focusNextPrevChild(next)) break;
            moved = true;
            auto* now = dynamic_cast<TKRadioButton*>(QApplication::focusWidget());
            if (!now || now == this || now->group_ != group_ || now->window() != top) break;
        }
        passingGroup = was;
    }
    // The flag was up when the focus arrived in another group, so that button's focusInEvent did
    // nothing; its step to the ticked button is made up for here.
    if (auto* now = dynamic_cast<TKRadioButton*>(QApplication::focusWidget()); now && now->group_ != group_)
        now->EnterGroup(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return moved;
}

void TKRadioButton::focusInEvent(QFocusEvent* e) {
    QRadioButton::focusInEvent(e);
    // A mouse click or a focus set by the program stays on the button it was meant for.
    if (!passingGroup && (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason))
        EnterGroup(e->reason());
}

void TKRadioButton::EnterGroup(Qt::FocusReason reason) {
    // The focus also stays here when no button of the group is ticked, or when the ticked one is
    // hidden or disabled and so missing from GroupMembers.
    if (group_.isEmpty() || isChecked()) return;
    for (TKRadioButton* b : GroupMembers())
        if (b != this && b->isChecked()) {
            const bool was = passingGroup;
            passingGroup = true;
            b->setFocus(reason);
            passingGroup = was;
            return;
        }
}

void TKRadioButton::SetContentValidation(bool on) {
    contentValidation_ = on;
    // Runs the whole own handling, so onChangeCallBack_ is called although the tick did not
    // change, and even when SetOnChange has replaced that handling for real changes.
    OwnChange(this);
}

void TKRadioButton::resizeEvent(QResizeEvent* e) {
    QRadioButton::resizeEvent(e);
    PlaceParts(this);
}

// ---- TKCheckBox

TKCheckBox::TKCheckBox(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (loading_) return;
        if (replaced_)
            replaced_(this);
        else
            OwnChange(this);
    });
    BuildParts(this, false);
}

void TKCheckBox::OwnChange(QObject* sender) {
    // An unticked box counts as a missing value while validation is on.
    ShowGlow(GlowAfterChange(contentValidation_, !isChecked()));
    if (onChangeCallBack_) onChangeCallBack_(sender);
}

void TKCheckBox::SetOnChange(TNotifyEvent handler) { replaced_ = std::move(handler); }

void TKCheckBox::SetContentValidation(bool on) {
    contentValidation_ = on;
    // As with the radio button, switching validation also calls onChangeCallBack_.
    OwnChange(this);
}

void TKCheckBox::resizeEvent(QResizeEvent* e) {
    QCheckBox::resizeEvent(e);
    PlaceParts(this);
}

// ---- TKSpinBox

TKSpinBox::TKSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    access_ = std::make_shared<TControlAccess>(std::vector<TControlAccess::TProp>{
        {"Value", TPropertyKind::Float, [this] { return TValue(value()); },
         [this](const TValue& v) {
             // A bound value outside the range is shown at the nearest bound; that
             // display is not written back over the value.
             pushed_ = true;
             // With a maximum of 100, a bound 150 is shown as 100 and the bound value stays 150.
             setValue(v.AsFloat());
             pushed_ = false;
         }},
    });
    // The callback runs for pushed values too; pushed_ holds back the binding alone.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!pushed_) TBindings::Notify(access_.get(), "Value", false);
        if (onChangeTracking_) onChangeTracking_(this);
    });
}

}  // namespace vx::controls
