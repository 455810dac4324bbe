#pragma once
// The program's own input controls: the framework's edit, combo box, radio button,
// check box and spin box with a red inner glow that marks a missing value while content
// validation is on, a grey overlay over a disabled control, a change callback run after
// the control's own handling, and the notification of a bound quote property.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controls/core/moneytext.h"
#include "foundation/propertyaccess.h"
#include "quotemodel/dataentity.h"

namespace vx::controls {

// An event handler taking the sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Gives a widget the style lookup name the stylesheet selects on ("CorvaneRedButton").
void SetStyleLookup(QWidget* widget, const QString& name);

// The children of root that are T. Our controls carry no meta-object of their own, so
// findChildren<T*> would also yield the plain Qt widgets they derive from.
template <class T>
std::vector<T*> OwnChildren(const QObject* root) {
    std::vector<T*> found;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
    return found;
}
QString StyleLookup(const QWidget* widget);
// The tag of a widget (the dynamic property "tag"); 0 when none was set.
int WidgetTag(const QObject* object);
void SetWidgetTag(QObject* object, int tag);

// The missing-value glow: a red inner glow (0xFFE11B22, softness 0.2) over its control,
// hidden until switched on; it lets the mouse through.
class TInnerGlow : public QWidget {
public:
    explicit TInnerGlow(QWidget* control);

protected:
    void paintEvent(QPaintEvent*) override;
};

// The disabled overlay: grey 0xFF999999 at opacity 0.7, 2 pixels in from every side,
// corners of 3; hidden until the control is disabled.
class TDisabledOverlay : public QWidget {
public:
    explicit TDisabledOverlay(QWidget* control);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Controls whose overlay can be put right after their enabled state was changed past it.
class IDisabledRect {
public:
    virtual ~IDisabledRect() = default;
    // Shows the overlay when the control is disabled (it never hides it).
    virtual void RefreshDisabledRect() = 0;
};

// A control's properties by name for the binding layer, held by the control.
class TControlAccess : public IPropertyAccess {
public:
    struct TProp {
        std::string Name;
        TPropertyKind Kind;
        std::function<TValue()> Get;
        std::function<void(const TValue&)> Set;
    };
    explicit TControlAccess(std::vector<TProp> props) : props_(std::move(props)) {}
    TPropertyKind PropertyKind(std::string_view name) const override;
    TValue GetProperty(std::string_view name) const override;
    void SetProperty(std::string_view name, const TValue& value) override;

private:
    std::vector<TProp> props_;
};

// What the glowing controls share.
class TGlowParts {
public:
    bool ContentValidation() const { return contentValidation_; }
    bool GlowVisible() const { return glow_ && glow_->isVisible(); }
    bool OverlayVisible() const { return overlay_ && overlay_->isVisible(); }
    // While the control is being loaded from its form its own change handling is skipped.
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

protected:
    void BuildParts(QWidget* control, bool withOverlay);
    void ShowGlow(bool on);
    void ShowOverlay(bool on);
    void PlaceParts(QWidget* control);

    bool contentValidation_ = false;
    bool loading_ = false;
    TInnerGlow* glow_ = nullptr;
    TDisabledOverlay* overlay_ = nullptr;
};

// What the two edits share: glow, disabled overlay, transparency and handlers.
class TKLineEdit : public QLineEdit, public TGlowParts, public IDisabledRect {
public:
    explicit TKLineEdit(QWidget* parent = nullptr);
    ~TKLineEdit() override;
    // A word at the field, beside it where the row has room, else just below it: why what
    // was typed was not taken as typed. It stays while the adviser types on and goes when
    // the field is left; one told as the field is left stays until the adviser comes back
    // and types in it again.
    void ShowNotice(const QString& text);
    void HideNotice();
    // The notice showing; empty when none.
    QString Notice() const;
    // What the field says when its validator refuses a character (its length limit
    // speaks for itself).
    void SetRefusalNotice(const QString& text) { refusalNotice_ = text; }
    void SetContentValidation(bool on);
    void SetShowInnerGlow(bool on) { ShowGlow(on); }
    // The enabled state with its overlay; QWidget::setEnabled leaves the overlay alone.
    void SetEnabled(bool enabled);
    void RefreshDisabledRect() override;
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    // Run after the control's own change handling, with the control as sender.
    void SetOnChangeTracking(TNotifyEvent handler) { onChangeTracking_ = std::move(handler); }
    const TNotifyEvent& OnChangeTracking() const { return onChangeTracking_; }
    void SetOnTyping(TNotifyEvent handler) { onTyping_ = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    TNotifyEvent onChangeTracking_, onTyping_;

private:
    bool transparent_ = false;
    QString refusalNotice_ = QStringLiteral("This character cannot be entered here.");
    QPointer<QLabel> notice_;
    bool hideNoticeOnEdit_ = false;
};

// The plain edit.
class TKEdit : public TKLineEdit {
public:
    explicit TKEdit(QWidget* parent = nullptr);

private:
    void ChangeTracking();
};

// The edit of numbers, money and restricted text. Its Value is the number in its text;
// a money edit shows an empty field in place of a lone zero.
class TKTMSFMXEdit : public TKLineEdit {
public:
    explicit TKTMSFMXEdit(QWidget* parent = nullptr);
    // SetOnTyping's handler is kept but never called by the control's own typing handling.

    TEditType EditType() const { return editType_; }
    void SetEditType(TEditType type) { editType_ = type; }
    // Characters; 0 or less: no limit. A money edit's limit counts the digits before the
    // decimals, whatever separators are typed between them.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }
    const std::string& ValidChars() const { return validChars_; }
    void SetValidChars(std::string chars) { validChars_ = std::move(chars); }
    bool AllowZeroValueForMoney() const { return allowZero_; }
    void SetAllowZeroValueForMoney(bool allow) { allowZero_ = allow; }
    bool InEnterProc() const { return inEnterProc_; }
    // A money edit whose amounts carry cents shows two decimals once left ("1 500,00").
    bool MoneyWithCents() const { return withCents_; }
    void SetMoneyWithCents(bool withCents) { withCents_ = withCents; }

    // A money edit reads the amount as the adviser meant it (ReadAmountText); 0 when it
    // cannot be read.
    double Value() const;
    void SetValue(double value);
    // The typing rules: cut to the maximum length, keep valid characters or digits, and
    // say so at the field when they change what was typed. A money edit takes no
    // character an amount does not have and no digit past its limit, and says so.
    static void OnTypingProc(TKTMSFMXEdit* Sender);

    std::shared_ptr<IPropertyAccess> Access() const { return access_; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void ChangeTracking();
    TEditType editType_ = TEditType::etString;
    int maxLength_ = 0;
    std::string validChars_;
    bool allowZero_ = false, inEnterProc_ = false, withCents_ = false;
    QString accepted_;  // the text before the edit being handled
    // A lone zero emptied on entering the field, shown again when the field is left with
    // nothing typed: moving through a field changes nothing.
    void ShowZero(const QString& text);
    QString zeroShownOnEntry_;
    bool typedSinceEntered_ = false, showingZero_ = false;
    std::shared_ptr<TControlAccess> access_;
};

// The lookup combo box: its items are one column of ItemList and ListValue the code
// column of the selected row.
class TKComboBox : public QComboBox, public TGlowParts, public IDisabledRect {
public:
    explicit TKComboBox(QWidget* parent = nullptr);
    void SetContentValidation(bool on);
    void SetShowInnerGlow(bool on) { ShowGlow(on); }
    void SetEnabled(bool enabled);
    void RefreshDisabledRect() override;
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }
    const TNotifyEvent& OnChange() const { return onChange_; }

    // Any object the caller hangs on the combo; released with it.
    const std::shared_ptr<void>& ListObject() const { return listObject_; }
    void SetListObject(std::shared_ptr<void> object) { listObject_ = std::move(object); }
    // The rows behind the items, not owned: it must outlive the combo's use of ListValue.
    TAnyDBTable* ItemList() const { return itemList_; }
    void SetItemList(TAnyDBTable* list) { itemList_ = list; }
    const std::string& CodeFieldName() const { return code_; }
    void SetCodeFieldName(std::string name) { code_ = std::move(name); }
    const std::string& DescrFieldName() const { return descr_; }
    void SetDescrFieldName(std::string name) { descr_ = std::move(name); }
    // Null when nothing is selected or no list is set.
    TValue ListValue();
    // Selects the first row with that code, only while an item is selected and a list is
    // set; otherwise, or when no row has it, the selection stays.
    void SetListValue(const TValue& code);

    // While detached, a change runs the control's own handling but not the callback.
    void SetCallbackDetached(bool detached) { callbackDetached_ = detached; }
    // The glow as the own change handling leaves it, without the rest of that handling.
    void RefreshGlow();
    std::shared_ptr<IPropertyAccess> Access() const { return access_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Letters typed pick the first item they begin with, closed or open (TypeAheadItem).
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed();
    // The item that the letters typed so far, this key's last, pick; -1 when none.
    int TypeAhead(const QKeyEvent& e, int current);
    QString typed_;
    QElapsedTimer typedAt_;
    TNotifyEvent onChange_;
    std::shared_ptr<void> listObject_;
    TAnyDBTable* itemList_ = nullptr;
    std::string code_, descr_;
    bool callbackDetached_ = false;
    std::shared_ptr<TControlAccess> access_;
};

// A radio button of a named group: checking one unchecks the others of its group in its
// window. A handler given with SetOnChange takes the place of the button's own change
// handling; from then on its glow follows only ContentValidation.
class TKRadioButton : public QRadioButton, public TGlowParts {
public:
    explicit TKRadioButton(QWidget* parent = nullptr);
    void SetContentValidation(bool on);
    void SetShowInnerGlow(bool on) { ShowGlow(on); }
    const QString& GroupName() const { return group_; }
    void SetGroupName(const QString& name) { group_ = name; }
    void SetOnChangeCallBack(TNotifyEvent handler) { onChangeCallBack_ = std::move(handler); }
    const TNotifyEvent& OnChangeCallBack() const { return onChangeCallBack_; }
    void SetOnChange(TNotifyEvent handler);
    const TNotifyEvent& OnChange() const { return replaced_; }
    // No checked button of the group below this button's parent.
    bool GroupUnanswered() const;

    // The shown, enabled buttons of this button's group in reading order (this one
    // alone when it has no group).
    std::vector<TKRadioButton*> GroupMembers() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // A click ticks; a ticked button of a group stays ticked (another button of the
    // group unticks it).
    void nextCheckState() override;
    // A group is one stop of Tab: the arrows move between its buttons and tick the one
    // reached; Tab into it lands on its ticked button, Tab out of it leaves the group.
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void OwnChange(QObject* sender);
    // Focus that came by Tab into the group goes on to its ticked button.
    void EnterGroup(Qt::FocusReason reason);
    QString group_;
    TNotifyEvent onChangeCallBack_, replaced_;
};

class TKCheckBox : public QCheckBox, public TGlowParts {
public:
    explicit TKCheckBox(QWidget* parent = nullptr);
    void SetContentValidation(bool on);
    void SetShowInnerGlow(bool on) { ShowGlow(on); }
    void SetOnChangeCallBack(TNotifyEvent handler) { onChangeCallBack_ = std::move(handler); }
    const TNotifyEvent& OnChangeCallBack() const { return onChangeCallBack_; }
    void SetOnChange(TNotifyEvent handler);
    const TNotifyEvent& OnChange() const { return replaced_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void OwnChange(QObject* sender);
    TNotifyEvent onChangeCallBack_, replaced_;
};

class TKSpinBox : public QDoubleSpinBox {
public:
    explicit TKSpinBox(QWidget* parent = nullptr);
    void SetOnChangeTracking(TNotifyEvent handler) { onChangeTracking_ = std::move(handler); }
    std::shared_ptr<IPropertyAccess> Access() const { return access_; }

private:
    TNotifyEvent onChangeTracking_;
    std::shared_ptr<TControlAccess> access_;
    bool pushed_ = false;  // a bound value is being shown
};

}  // namespace vx::controls
