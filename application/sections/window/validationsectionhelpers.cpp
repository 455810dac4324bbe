/*
 * Fills, saves, resets, enables and validates the input controls of a form section by walking the
 * QObject tree below a parent and handling the control kinds it knows. A control's object name
 * ties it to its stored text, to the required-name lists and to the dependency lists in
 * TApplicationUILists. Answers move between controls and the quote's FullApplication store, and
 * completeness can be counted from either. IndicateRequiredValues puts a change hook on required
 * controls; the hook then keeps the missing-value glow and the dependents of combo boxes current.
 * FIgnoreComponentChangeCallback is shared by the hook and ClearDependents, so that changes made
 * while handling a change do not start another round.
 */
#include "application/sections/window/validationsectionhelpers.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariant>

#include "app/controls/window/vdateedit.h"
#include "application/wizard/core/sectionvalues.h"
#include "platform/exceptions.h"

namespace vx::sections {

using namespace controls;
namespace sv = sectionvalues;

namespace {

// The object name doubles as the store key and the list key, so renaming a control in the form
// detaches it from its saved answers and its rules.
std::string NameOf(const QObject* o) { return o->objectName().toStdString(); }

// The kinds the helpers know; every other object is passed over.
TKTMSFMXEdit* AsTMSEdit(QObject* o) { return dynamic_cast<TKTMSFMXEdit*>(o); }
TKEdit* AsEdit(QObject* o) { return dynamic_cast<TKEdit*>(o); }
TKLineEdit* AsLineEdit(QObject* o) { return dynamic_cast<TKLineEdit*>(o); }
TKComboBox* AsCombo(QObject* o) { return dynamic_cast<TKComboBox*>(o); }
TKRadioButton* AsRadio(QObject* o) { return dynamic_cast<TKRadioButton*>(o); }
TKCheckBox* AsCheck(QObject* o) { return dynamic_cast<TKCheckBox*>(o); }
TVDateEdit* AsDate(QObject* o) { return dynamic_cast<TVDateEdit*>(o); }
TKSpinBox* AsSpin(QObject* o) { return dynamic_cast<TKSpinBox*>(o); }

// Text made only of spaces counts as blank.
bool BlankText(const TKLineEdit* e) { return e->text().trimmed().isEmpty(); }

// A radio button of the same group, below the button's own parent, that is checked.
bool RadioGroupChecked(const TKRadioButton* b) { return !b->GroupUnanswered(); }

// The radio buttons of a group below a parent.
std::vector<TKRadioButton*> GroupButtons(const QObject* parent, const QString& group) {
    // The walk covers the whole subtree, so buttons nested in inner panels are found too. The
    // visitor returns false throughout because a true result would end the walk at the first
    // match.
    std::vector<TKRadioButton*> found;
    WalkControls(parent, [&](QObject* o) {
        if (auto* r = AsRadio(o); r && r->GroupName() == group) found.push_back(r);
        return false;
    });
    return found;
}

std::string StoredText(const TStringList& store, const std::string& rowKey, const QObject* control) {
    // The key joins the row key and the control name through StoreKey, the same way LoadSection
    // and SaveSection build it. All three must stay in step or saved answers are not found.
    return store.Values(sv::StoreKey(rowKey, NameOf(control)));
}

TStringList& FullApplicationOf(TKDesignerQuoteDataEntity& quote) {
    TStringList* store = quote.Store(TQuoteStore::FullApplication);
    // Loading and saving both need this store, so a quote without it stops them with an exception
    // before any control or entry is touched.
    if (!store) throw Exception("The quote has no application store.");
    return *store;
}

// Has-a-value of the dependent-list walks: radio buttons are not looked at.
bool HasValueForOneOf(QObject* o) {
    // The order of the tests decides for an object that matches several kinds: the first match
    // answers. Unknown kinds, and radio buttons with them, report no value.
    if (auto* e = AsLineEdit(o)) return !BlankText(e);
    if (auto* c = AsCombo(o)) return c->currentIndex() >= 0;
    if (auto* k = AsCheck(o)) return k->isChecked();
    if (auto* d = AsDate(o)) return d->IsDateValid();
    return false;
}

// The common count of both forms: the hint condition, and the radio group's one
// message per group but one count per button.
int CountUnanswered(QObject* control, bool unanswered, TStringList& messages) {
    if (!unanswered) return 0;
    // The hint is the message text shown for the control. Without one, a control other than a
    // radio button is not counted as unanswered at all, so a required control needs a hint to
    // lower the result.
    const std::string hint = ControlHint(control).toStdString();
    if (AsRadio(control)) {
        // Duplicates are found by hint text, not by group name. Three unanswered buttons sharing
        // one hint give one message and a count of 3; a button with a different hint adds its own
        // message.
        if (!hint.empty() && messages.IndexOf(hint) < 0) messages.Add(hint);
        return 1;
    }
    if (hint.empty()) return 0;
    messages.Add(hint);
    return 1;
}

}  // namespace

// The hint and tag string live in Qt properties on the object. A null control or an unset property
// reads as an empty string, but both setters need a non-null control.
QString ControlHint(const QObject* control) { return control ? control->property("hint").toString() : QString(); }
void SetControlHint(QObject* control, const QString& hint) { control->setProperty("hint", hint); }
QString TagString(const QObject* control) { return control ? control->property("tagString").toString() : QString(); }
void SetTagString(QObject* control, const QString& text) { control->setProperty("tagString", text); }

// Mouse events pass through to the widget beneath, so a shape laid over a control does not block
// clicks.
TPathShape::TPathShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TPathShape::SetFill(const QColor& colour) {
    fill_ = colour;
    update();
}

void TPathShape::SetPath(const QPainterPath& path) {
    // The shape keeps its own copy of the path, so the caller may change or drop the one it
    // passed. Until a path is set, paintEvent draws nothing.
    path_ = std::make_unique<QPainterPath>(path);
    update();
}

void TPathShape::paintEvent(QPaintEvent*) {
    if (!path_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Paths are drawn in a 100 by 100 coordinate space, scaled evenly to the shorter side and
    // centred. A widget of 300 by 150 gives side 150, an offset of 75 across and 0 down, and a
    // scale of 1.5.
    const double side = std::min(width(), height());
    p.translate((width() - side) / 2, (height() - side) / 2);
    p.scale(side / 100.0, side / 100.0);
    p.fillPath(*path_, fill_);
}

// Visits the tree depth first, each child before its own children, and never visits the parent
// itself. A true result from the visitor stops the whole walk and is passed up; false goes on,
// including into the children of the object just seen. The loop runs over the live child list, so
// a visitor must not add or remove children of an object being walked.
bool WalkControls(const QObject* parent, const std::function<bool(QObject*)>& visit) {
    if (!parent) return false;
    for (QObject* child : parent->children()) {
        if (visit(child)) return true;
        if (WalkControls(child, visit)) return true;
    }
    return false;
}

// The main object is the root under which dependents are looked up by name, so it must contain the
// controls named in the dependency lists, even when a call is given a smaller Parent.
TValidationSectionHelpers::TValidationSectionHelpers(QObject* MainObject) : FMainObject(MainObject) {}

void TValidationSectionHelpers::ResetAllComponents(QObject* Parent) {
    // The kinds are tested with separate ifs, so an object that matches more than one kind gets
    // each matching reset.
    WalkControls(Parent, [](QObject* o) {
        if (auto* e = AsLineEdit(o)) {
            e->SetEnabled(true);
            e->clear();
        }
        if (auto* c = AsCombo(o)) {
            c->SetEnabled(true);
            // A combo box with COUNTRY in its name, in any letter case, returns to the default
            // country item instead of to no selection. The count check keeps the index in range: a
            // list too short to hold that item falls back to -1.
            const bool country = QString::fromStdString(NameOf(c)).toUpper().contains("COUNTRY");
            c->setCurrentIndex(country && c->count() > kSouthAfricaCountryItem ? kSouthAfricaCountryItem : -1);
        }
        if (auto* r = AsRadio(o)) {
            r->setEnabled(true);
            r->setChecked(false);
        }
        if (auto* k = AsCheck(o)) {
            k->setEnabled(true);
            k->setChecked(false);
        }
        if (auto* d = AsDate(o)) {
            d->SetEnabled(true);
            d->Clear();
        }
        return false;
    });
}

void TValidationSectionHelpers::ScrollAllToTop(QObject* Parent) {
    WalkControls(Parent, [](QObject* o) {
        // An item view is itself a scroll area, so it has to be tested first to get its own
        // scrollToTop. Its horizontal position is left alone, while other scroll areas are reset
        // both ways.
        if (auto* view = dynamic_cast<QAbstractItemView*>(o)) {
            view->scrollToTop();
        } else if (auto* area = dynamic_cast<QAbstractScrollArea*>(o)) {
            if (area->verticalScrollBar()) area->verticalScrollBar()->setValue(0);
            if (area->horizontalScrollBar()) area->horizontalScrollBar()->setValue(0);
        }
        return false;
    });
}

void TValidationSectionHelpers::LoadSection(TKDesignerQuoteDataEntity& Quote, QObject* Parent,
                                            const std::string& RowKey,
                                            const std::vector<std::string>& IgnoredComponents) {
    const TStringList& store = FullApplicationOf(Quote);
    WalkControls(Parent, [&](QObject* o) {
        const std::string name = NameOf(o);
        // An object without a name has no store key. Returning false skips only this object; its
        // children are still visited, and the same holds for the ignored names below.
        if (name.empty()) return false;
        for (const std::string& ignored : IgnoredComponents)
            if (ignored == name) return false;
        const std::string value = store.Values(sv::StoreKey(RowKey, name));
        if (auto* d = AsDate(o)) {
            d->SetDate(sv::DateFromText(value));
        } else if (auto* e = AsEdit(o)) {
            e->setText(QString::fromStdString(value));
        } else if (auto* t = AsTMSEdit(o)) {
            t->setText(QString::fromStdString(value));
        }
        // An empty entry means no answer and clears the selection, so a section with nothing saved
        // does not keep the choice of the row shown before.
        if (auto* c = AsCombo(o)) c->setCurrentIndex(value.empty() ? -1 : sv::ComboFromText(value));
        if (auto* r = AsRadio(o)) {
            if (sv::CheckedFromText(value))
                r->setChecked(true);
            else if (r->GroupName().isEmpty() || !IsRadioButtonGroupChecked(Parent, r->GroupName()))
                r->setChecked(false);
        }
        if (auto* k = AsCheck(o)) k->setChecked(sv::CheckedFromText(value));
        return false;
    });
}

void TValidationSectionHelpers::SaveSection(TKDesignerQuoteDataEntity& Quote, QObject* Parent,
                                            const std::string& RowKey, bool SaveHints) {
    TStringList& store = FullApplicationOf(Quote);
    WalkControls(Parent, [&](QObject* o) {
        const std::string name = NameOf(o);
        // Objects tagged kNotSavedTag keep whatever the store already holds for them, and their
        // children are still saved.
        if (name.empty() || WidgetTag(o) == kNotSavedTag) return false;
        const std::string key = sv::StoreKey(RowKey, name);
        // Tracks whether the object is a kind with a stored answer. Named panels, labels and the
        // like match nothing and so get neither a value nor a hint entry.
        bool known = true;
        if (auto* d = AsDate(o)) {
            store.SetValues(key, sv::DateText(d->Date()));
        } else if (auto* e = AsEdit(o)) {
            store.SetValues(key, e->text().toStdString());
        } else if (auto* t = AsTMSEdit(o)) {
            store.SetValues(key, t->text().toStdString());
        } else {
            known = false;
        }
        if (auto* c = AsCombo(o)) store.SetValues(key, sv::ComboText(c->currentIndex())), known = true;
        if (auto* r = AsRadio(o)) store.SetValues(key, sv::CheckedText(r->isChecked())), known = true;
        if (auto* k = AsCheck(o)) store.SetValues(key, sv::CheckedText(k->isChecked())), known = true;
        // The hint key is built from the control name alone, without the row key, so rows that use
        // the same control names write to the same hint entry.
        if (known && SaveHints) store.SetValues(name + "_Hint", ControlHint(o).toStdString());
        return false;
    });
}

bool TValidationSectionHelpers::TrueFalse(const std::string& text) { return sv::TrueFalse(text); }
std::string TValidationSectionHelpers::TrueFalse(bool value) { return sv::TrueFalseText(value); }

std::string TValidationSectionHelpers::GetKComboBoxAnswer(const TKComboBox* combo) {
    if (!combo) return {};
    // The index, the shown text and the hint all go to ComboAnswer, which picks the answer text. A
    // null combo box gives an empty answer.
    return sv::ComboAnswer(combo->currentIndex(), combo->currentText().toStdString(),
                           ControlHint(combo).toStdString());
}

void TValidationSectionHelpers::SetKComboBoxAnswer(TKComboBox* combo, const std::string& answer) {
    if (!combo) return;
    // The selection is dropped before the new index is worked out from the item texts, so nothing
    // of the earlier choice carries over into the match.
    combo->setCurrentIndex(-1);
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    combo->setCurrentIndex(sv::ComboIndexForAnswer(items, answer));
}

void TValidationSectionHelpers::RectangleEnable(QWidget* panel, bool Enabled) {
    if (!panel) return;
    // Disabled shapes are a lighter grey than disabled text, while both share one dark grey when
    // enabled.
    const QColor shape = Enabled ? QColor(0x33, 0x33, 0x33) : QColor(0x99, 0x99, 0x99);
    const QString text = Enabled ? "#333333" : "#666666";
    WalkControls(panel, [&](QObject* o) {
        if (auto* s = dynamic_cast<TPathShape*>(o)) s->SetFill(shape);
        // The new sheet replaces the label's whole style sheet, not just its colour. Labels that
        // need their own styling must carry kKeepColourTag.
        if (auto* l = qobject_cast<QLabel*>(o); l && WidgetTag(l) != kKeepColourTag)
            l->setStyleSheet(QString("color: %1;").arg(text));
        return false;
    });
    panel->setEnabled(Enabled);
    // Only an opacity effect is recognised here. Enabling leaves another kind of effect in place,
    // while disabling replaces it, and Qt deletes the old effect when a new one or null is set.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel->graphicsEffect());
    if (Enabled) {
        if (effect) panel->setGraphicsEffect(nullptr);
    } else {
        // Disabling twice reuses the effect already on the panel. The widget takes ownership of
        // it, so it needs no separate clean-up.
        if (!effect) {
            effect = new QGraphicsOpacityEffect(panel);
            panel->setGraphicsEffect(effect);
        }
        effect->setOpacity(0.5);
    }
}

// An empty or unknown group name is compared like any other, so pass the exact name. The search
// covers the whole subtree, and groups of the same name in different panels count as one if Parent
// holds both.
bool TValidationSectionHelpers::IsRadioButtonGroupChecked(const QObject* Parent, const QString& groupName) {
    return WalkControls(Parent, [&](QObject* o) {
        auto* r = AsRadio(o);
        return r && r->GroupName() == groupName && r->isChecked();
    });
}

// Answers from saved text, so it works without the buttons showing the row in question. The
// buttons must still exist below Parent, as their names supply the store keys.
bool TValidationSectionHelpers::IsRadioButtonGroupChecked(const QObject* Parent, const TStringList& LookupList,
                                                          const std::string& RowKey, const QString& groupName) {
    return WalkControls(Parent, [&](QObject* o) {
        auto* r = AsRadio(o);
        return r && r->GroupName() == groupName && sv::CheckedFromText(StoredText(LookupList, RowKey, r));
    });
}

namespace {
void SetAllEnabled(QObject* parent, const std::vector<std::string>& skip, bool enabled) {
    WalkControls(parent, [&](QObject* o) {
        const std::string name = NameOf(o);
        // A skipped name protects only that object, not its children; list them too if they should
        // keep their state. Values are kept in both directions, since Clear is passed as false.
        for (const std::string& s : skip)
            if (s == name) return false;
        TValidationSectionHelpers::ClearAndDisableObject(o, false, enabled);
        return false;
    });
}
}  // namespace

void TValidationSectionHelpers::EnableAll(QObject* Parent, const std::vector<std::string>& skip) {
    SetAllEnabled(Parent, skip, true);
}

void TValidationSectionHelpers::DisableAll(QObject* Parent, const std::vector<std::string>& skip) {
    SetAllEnabled(Parent, skip, false);
}

// Despite the name, it enables the control when ComponentEnabled is true, and empties it only when
// Clear is true. The date editor is tested ahead of the text editor and excludes it, so a date is
// cleared through its own Clear. A spin box is only enabled or disabled; its number stays.
void TValidationSectionHelpers::ClearAndDisableObject(QObject* control, bool Clear, bool ComponentEnabled) {
    if (auto* d = AsDate(control)) {
        if (Clear) d->Clear();
        d->SetEnabled(ComponentEnabled);
    } else if (auto* e = AsLineEdit(control)) {
        if (Clear) e->clear();
        e->SetEnabled(ComponentEnabled);
    }
    if (auto* r = AsRadio(control)) {
        if (Clear) r->setChecked(false);
        r->setEnabled(ComponentEnabled);
    }
    if (auto* c = AsCombo(control)) {
        if (Clear) c->setCurrentIndex(-1);
        c->SetEnabled(ComponentEnabled);
    }
    if (auto* k = AsCheck(control)) {
        if (Clear) k->setChecked(false);
        k->setEnabled(ComponentEnabled);
    }
    if (auto* s = AsSpin(control)) s->setEnabled(ComponentEnabled);
}

// Gives the first match in depth-first order, or null. Parent itself is not tested, and objects
// that are not widgets cannot match because they have no style to look up.
QObject* TValidationSectionHelpers::GetObj(const QObject* Parent, const QString& styleName) {
    QObject* found = nullptr;
    WalkControls(Parent, [&](QObject* o) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && StyleLookup(w) == styleName) found = o;
        return found != nullptr;
    });
    return found;
}

// Object names need not be unique in Qt. When two controls share a name, the one met first in the
// walk is returned.
QObject* TValidationSectionHelpers::GetObjByName(const QObject* Parent, const QString& name) {
    QObject* found = nullptr;
    WalkControls(Parent, [&](QObject* o) {
        if (o->objectName() == name) found = o;
        return found != nullptr;
    });
    return found;
}

// Kinds without a glow are passed over, so callers may hand in any object. A null one is harmless
// too, because each cast then yields null.
void TValidationSectionHelpers::MarkObjectAsMissingValue(QObject* control, bool ValueMissing) {
    if (auto* e = AsLineEdit(control)) e->SetShowInnerGlow(ValueMissing);
    if (auto* c = AsCombo(control)) c->SetShowInnerGlow(ValueMissing);
    if (auto* r = AsRadio(control)) r->SetShowInnerGlow(ValueMissing);
    if (auto* k = AsCheck(control)) k->SetShowInnerGlow(ValueMissing);
    if (auto* d = AsDate(control)) d->SetShowInnerGlow(ValueMissing);
}

bool TValidationSectionHelpers::FindNameInArray(const std::string& name, const std::vector<std::string>& list) {
    return sv::FindNameInArray(name, list);
}

// Returns how much the control adds to the unanswered count and appends its hint to messages.
// Kinds not tested below, such as spin boxes, keep unanswered false and return 0, though
// VerifyFields still counts them as questions when listed.
int TValidationSectionHelpers::VerifyRequiredField(QObject* control, TStringList& messages) {
    bool unanswered = false;
    if (auto* t = AsTMSEdit(control))
        unanswered = BlankText(t);
    else if (auto* c = AsCombo(control))
        unanswered = c->currentIndex() < 0;
    else if (auto* k = AsCheck(control))
        unanswered = !k->isChecked();
    else if (auto* d = AsDate(control))
        unanswered = !d->IsDateValid();
    else if (auto* r = AsRadio(control))
        unanswered = !RadioGroupChecked(r);
    return CountUnanswered(control, unanswered, messages);
}

// Takes the kind from the control but the answer from the store, so the screen contents do not
// matter. Text is tested as stored, without trimming.
int TValidationSectionHelpers::VerifyRequiredField(QObject* control, const std::string& RowKey,
                                                   const TStringList& store, TStringList& messages) {
    const std::string text = StoredText(store, RowKey, control);
    bool unanswered = false;
    if (AsTMSEdit(control))
        unanswered = text.empty();
    else if (AsDate(control))
        unanswered = !sv::DateTextAnswered(text);
    else if (AsCombo(control))
        unanswered = sv::ComboFromText(text, -1) < 0;
    else if (AsCheck(control))
        unanswered = !sv::CheckedFromText(text);
    else if (auto* r = AsRadio(control))
        unanswered = !IsRadioButtonGroupChecked(r->parent(), store, RowKey, r->GroupName());
    return CountUnanswered(control, unanswered, messages);
}

namespace {

// Both forms of the count; stored is null for the control-based form.
void VerifyFields(const TStringList* stored, const std::string& rowKey, QObject* parent,
                  const std::vector<std::string>& names, int& totalUnanswered, int& totalQuestions,
                  float& percentage, TStringList& errMsg) {
    // A page with nothing required is complete. The totals are left as they were, so it does not
    // dilute the figures of pages counted before it.
    if (names.empty()) {
        percentage = 100;
        return;
    }
    int unanswered = 0, questions = 0;
    WalkControls(parent, [&](QObject* o) {
        const std::string name = NameOf(o);
        if (!sv::FindNameInArray(name, names)) return false;
        auto* combo = AsCombo(o);
        if (combo && TApplicationUILists::DoesHaveSubComponents(name)) {
            const TNameList sub = TApplicationUILists::FindRequiredValues(name, "");
            if (!sub.empty()) {
                // ItemIndex names the one combo box item that makes the dependent list required.
                // With another item chosen the dependents add neither questions nor messages.
                const int at = TApplicationUILists::ReadInteger(name, "ItemIndex");
                const int chosen =
                    stored ? sv::ComboFromText(StoredText(*stored, rowKey, o), -2) : combo->currentIndex();
                if (at == chosen) {
                    // Questions grow by the number of names in the list, and the combo box adds
                    // its own below. With three dependents, two of them unanswered, and the combo
                    // box answered, this adds 4 questions and 2 unanswered.
                    questions += static_cast<int>(sub.size());
                    int subUnanswered = 0, subQuestions = 0;
                    float subPercentage = 0;
                    // The recursion lets a dependent combo box bring in its own dependents. Local
                    // totals start at zero and only the unanswered count is taken from them, while
                    // messages go straight to the shared list, ahead of the combo box's own.
                    VerifyFields(stored, rowKey, parent, sub, subUnanswered, subQuestions, subPercentage, errMsg);
                    unanswered += subUnanswered;
                }
            }
        }
        unanswered += stored ? TValidationSectionHelpers::VerifyRequiredField(o, rowKey, *stored, errMsg)
                             : TValidationSectionHelpers::VerifyRequiredField(o, errMsg);
        ++questions;
        return false;
    });
    // Totals are added to, not reset, so a caller can run several sections in a row. The
    // percentage therefore covers everything counted so far; start the totals at zero for a single
    // section.
    totalUnanswered += unanswered;
    totalQuestions += questions;
    percentage = completion::PagePercentage(totalUnanswered, totalQuestions);
}

}  // namespace

void TValidationSectionHelpers::VerifyRequiredFields(QObject* Parent, const std::vector<std::string>& Componentnames,
                                                     int& TotalUnansweredQuestions, int& TotalQuestions,
                                                     float& PercentageComplete, TStringList& ErrMsg) {
    VerifyFields(nullptr, {}, Parent, Componentnames, TotalUnansweredQuestions, TotalQuestions, PercentageComplete,
                 ErrMsg);
}

void TValidationSectionHelpers::VerifyRequiredFields(const TStringList& store, const std::string& RowKey,
                                                     QObject* Parent, const std::vector<std::string>& Componentnames,
                                                     int& TotalUnansweredQuestions, int& TotalQuestions,
                                                     float& PercentageComplete, TStringList& ErrMsg) {
    VerifyFields(&store, RowKey, Parent, Componentnames, TotalUnansweredQuestions, TotalQuestions, PercentageComplete,
                 ErrMsg);
}

bool TValidationSectionHelpers::HasValue(QObject* control) {
    // A radio button has a value when its group is answered, even if another button holds the
    // check. The dependent-list walks skip this step by calling HasValueForOneOf directly.
    if (auto* r = AsRadio(control)) return RadioGroupChecked(r);
    return HasValueForOneOf(control);
}

void TValidationSectionHelpers::IndicateRequiredValues(QObject* Parent, const std::vector<std::string>& names) {
    WalkControls(Parent, [&](QObject* o) {
        const std::string name = NameOf(o);
        if (!sv::FindNameInArray(name, names)) return false;
        IndicateRequiredValueOnObject(o);
        // Where one value out of several is enough, each member is tagged with the name of the
        // combo box that owns the list. OnComponentChange reads that tag to find the other members
        // when one changes. Members are searched from the main object, as they may lie outside
        // Parent.
        if (TApplicationUILists::DoesHaveSubComponents(name))
            for (const std::string& member : TApplicationUILists::FindRequiredOneOfValues(name, ""))
                if (QObject* m = GetObjByName(FMainObject, QString::fromStdString(member)))
                    SetTagString(m, QString::fromStdString(name));
        return false;
    });
}

void TValidationSectionHelpers::IndicateRequiredValueOnObject(QObject* control) {
    if (!control) return;
    const std::string name = NameOf(control);
    // Stores the handler the control had before hooking, once per name. A later call finds the
    // hook already installed; storing that would make OnComponentChange call itself without end.
    // Null is stored as well and is checked before the call.
    auto keep = [&](const TNotifyEvent& present) {
        if (FOnChangeTracking.find(name) == FOnChangeTracking.end()) FOnChangeTracking[name] = present;
    };
    // The hook captures this object, which must therefore live as long as controls can still
    // report changes through it.
    TNotifyEvent hook = [this](QObject* sender) { OnComponentChange(sender); };
    if (auto* e = AsLineEdit(control)) {
        keep(e->OnChangeTracking());
        e->SetEnabled(true);
        e->SetOnChangeTracking(hook);
        MarkObjectAsMissingValue(e, BlankText(e));
        e->update();
    }
    if (auto* c = AsCombo(control)) {
        keep(c->OnChange());
        c->SetEnabled(true);
        c->SetOnChange(hook);
        MarkObjectAsMissingValue(c, c->currentIndex() < 0);
        c->update();
    }
    if (auto* k = AsCheck(control)) {
        // A box without a replacing handler keeps its own callback as the earlier one.
        keep(k->OnChange() ? k->OnChange() : k->OnChangeCallBack());
        k->setEnabled(true);
        k->SetOnChange(hook);
        MarkObjectAsMissingValue(k, !k->isChecked());
        k->update();
    }
    if (auto* r = AsRadio(control)) {
        keep(r->OnChange() ? r->OnChange() : r->OnChangeCallBack());
        r->setEnabled(true);
        r->SetOnChange(hook);
        // The glow follows the group, so an unchecked button is not marked when another button of
        // its group is checked.
        MarkObjectAsMissingValue(r, !RadioGroupChecked(r));
        r->update();
    }
    if (auto* d = AsDate(control)) {
        keep(d->OnChange());
        d->SetEnabled(true);
        d->SetOnChange(hook);
        MarkObjectAsMissingValue(d, !d->IsDateValid());
    }
}

// Empties, disables and unmarks controls that no longer apply. The switch is raised around each
// control because clearing it may fire its change hook. It is false after any match, whatever it
// was before, so a caller in the middle of a dispatch has to raise it again.
void TValidationSectionHelpers::ClearDependents(const std::vector<std::string>& names) {
    if (names.empty()) return;
    WalkControls(FMainObject, [&](QObject* o) {
        if (!sv::FindNameInArray(NameOf(o), names)) return false;
        FIgnoreComponentChangeCallback = true;
        MarkObjectAsMissingValue(o, false);
        ClearAndDisableObject(o, true, false);
        FIgnoreComponentChangeCallback = false;
        return false;
    });
}

// Runs when a hooked control changes: it updates the sender's glow, then its dependents, then its
// group, and last calls the handler that was there before. Raising the switch first keeps the
// changes made on the way from re-entering.
void TValidationSectionHelpers::OnComponentChange(QObject* Sender) {
    if (FIgnoreComponentChangeCallback || !Sender) return;
    FIgnoreComponentChangeCallback = true;
    const std::string name = NameOf(Sender);

    // A radio button stays at false here: a change in its group counts as an answer, and the glow
    // of the remaining buttons is removed further down.
    bool missing = false;
    if (auto* e = AsLineEdit(Sender))
        missing = BlankText(e);
    else if (auto* c = AsCombo(Sender))
        missing = c->currentIndex() < 0;
    else if (auto* k = AsCheck(Sender))
        missing = !k->isChecked();
    else if (auto* d = AsDate(Sender))
        missing = !d->IsDateValid();
    MarkObjectAsMissingValue(Sender, missing);

    if (auto* combo = AsCombo(Sender); combo && TApplicationUILists::DoesHaveSubComponents(name)) {
        const int at = TApplicationUILists::ReadInteger(name, "ItemIndex");
        // A negative index means the combo box's choice does not drive its dependents, so they are
        // neither opened nor cleared.
        if (at >= 0) {
            const int chosen = combo->currentIndex();
            const std::string perItem = std::to_string(chosen);
            // The dependents apply to the configured item, or to an item with a list of its own.
            // With ItemIndex 1, choosing 1 applies; choosing 2 applies only if a list is
            // registered under "2", and otherwise the dependents are cleared.
            const bool apply = chosen == at || TApplicationUILists::DoesRequiredValuesExists(name, perItem);
            const TNameList oneOf = TApplicationUILists::FindRequiredOneOfValues(name, "");
            if (apply) {
                TNameList required = TApplicationUILists::FindRequiredValues(name, "");
                // The list shared by all items comes first; the one for the chosen item is used
                // only when the shared one is empty.
                if (required.empty()) required = TApplicationUILists::FindRequiredValues(name, perItem);
                if (!required.empty()) IndicateRequiredValues(FMainObject, required);
                if (!oneOf.empty()) {
                    bool anyValue = false;
                    WalkControls(FMainObject, [&](QObject* o) {
                        if (!sv::FindNameInArray(NameOf(o), oneOf)) return false;
                        // All members are opened for input with their contents kept, and only then
                        // is it decided whether they are missing. One filled member is enough, so
                        // the glow is set only when none has a value.
                        ClearAndDisableObject(o, false, true);
                        anyValue = anyValue || HasValueForOneOf(o);
                        return false;
                    });
                    if (!anyValue) IndicateRequiredValues(FMainObject, oneOf);
                }
            } else {
                ClearDependents(TApplicationUILists::FindRequiredValues(name, ""));
                ClearDependents(oneOf);
                // The switch stays set for the rest of this dispatch.
                FIgnoreComponentChangeCallback = true;
            }
        }
    }

    // Answering one button settles the question for the group, so the glow goes from all its
    // buttons below the same parent.
    if (auto* r = AsRadio(Sender))
        for (TKRadioButton* b : GroupButtons(r->parent(), r->GroupName())) b->SetShowInnerGlow(false);

    // This comes after the sender's own marking and may overrule it. If the sender was emptied but
    // another member of its group has a value, the glow is removed from all; if none has one, all
    // members glow.
    const QString group = TagString(Sender);
    if (!group.isEmpty()) {
        std::vector<QObject*> members;
        for (const std::string& m : TApplicationUILists::FindRequiredOneOfValues(group.toStdString(), ""))
            if (QObject* o = GetObjByName(FMainObject, QString::fromStdString(m))) members.push_back(o);
        bool anyValue = false;
        for (QObject* o : members) anyValue = anyValue || HasValueForOneOf(o);
        for (QObject* o : members) MarkObjectAsMissingValue(o, !anyValue);
    }

    // The switch is lowered before the earlier handler runs, so that changes this handler makes to
    // other hooked controls are processed as well.
    FIgnoreComponentChangeCallback = false;
    auto it = FOnChangeTracking.find(name);
    if (it != FOnChangeTracking.end() && it->second) it->second(Sender);
}

}  // namespace vx::sections
