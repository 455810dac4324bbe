/*
 * Measures labels, refills combo boxes bound to a data entity, and puts the default font on whole
 * widget trees. A refill unbinds the combo, replaces its rows, selects one, binds again and then
 * styles the rows, so the order of those steps matters. The font code reads family and size from
 * DefaultFont(), and the tree walk chooses a treatment by each widget's type. The walks cover
 * descendants at any depth but not the widget passed in.
 */
#include "app/controls/window/controlhelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QTabBar>
#include <QTabWidget>

#include "app/controls/core/codelist.h"
#include "app/controls/core/fontrules.h"
#include "app/controls/window/vdateedit.h"
#include "foundation/binding.h"

namespace vx::controls {

void TKEditComponentHelper::UpdateAlreadyDisabledComponents(QWidget* AParent) {
    if (!AParent) return;
    for (QWidget* w : AParent->findChildren<QWidget*>())
        if (auto* d = dynamic_cast<IDisabledRect*>(w)) d->RefreshDisabledRect();
}

namespace {

int TextFlags(const QLabel* lbl) {
    return static_cast<int>(lbl->alignment()) | (lbl->wordWrap() ? Qt::TextWordWrap : 0);
}

}  // namespace

// Lays the text out in a box as wide as the label is now, so the label needs its final width
// first. A text 32 pixels high with margins of 2 above and below gives 32 + 2 + 2 + 4 = 40.
double TKEditComponentHelper::CalculateTextRequiredTextHeigth(const QLabel* lbl) {
    if (!lbl) return 0;
    const QRect r = QFontMetrics(lbl->font()).boundingRect(QRect(0, 0, lbl->width(), 1000), TextFlags(lbl), lbl->text());
    const QMargins m = lbl->contentsMargins();
    return r.height() + m.top() + m.bottom() + 4;
}

// The box is 1000 pixels wide whatever the label's width, so a label with word wrap breaks its
// lines only there.
double TKEditComponentHelper::CalculateTextRequiredTextWidth(const QLabel* lbl) {
    if (!lbl) return 0;
    const QRect r = QFontMetrics(lbl->font()).boundingRect(QRect(0, 0, 1000, lbl->height()), TextFlags(lbl), lbl->text());
    const QMargins m = lbl->contentsMargins();
    return r.width() + m.left() + m.right() + 4;
}

void TKEditComponentHelper::StyleComboBoxItems(QComboBox* ComboBox,
                                               const std::function<void(QComboBox*, int)>& callback) {
    if (!ComboBox || !callback) return;
    ComboBox->setUpdatesEnabled(false);
    for (int i = 0; i < ComboBox->count(); ++i) callback(ComboBox, i);
    ComboBox->setUpdatesEnabled(true);
}

void TLiveBindingsHelper::UnBindComboBox(TKDesignerQuoteDataEntity& MDE, TKComboBox& CB,
                                         const std::string& LumoraDataEntityPropertyName) {
    MDE.UnBind(LumoraDataEntityPropertyName, CB.Access().get(), "ListValue");
}

void TLiveBindingsHelper::PopulateCombobox(TKDesignerQuoteDataEntity& MDE, TKComboBox& CB,
                                           const std::string& LumoraDataEntityPropertyName, TAnyDBTable* ItemList,
                                           const std::string& CodeFieldName, const std::string& DispFieldName,
                                           bool SelectFirstItem) {
    // The old binding goes first, so that emptying and refilling the combo happens while it is not
    // tied to the entity's property.
    UnBindComboBox(MDE, CB, LumoraDataEntityPropertyName);
    CB.SetCodeFieldName(CodeFieldName);
    CB.SetDescrFieldName(DispFieldName);
    CB.setUpdatesEnabled(false);
    CB.SetCallbackDetached(true);
    CB.setCurrentIndex(-1);
    CB.clear();
    CB.SetCallbackDetached(false);
    CB.SetItemList(ItemList);
    int selected = -1;
    // Without a list the combo stays empty with nothing selected, yet it is still bound below.
    if (ItemList) {
        // The entity's present value is read here, before the new binding is made, to find the row
        // to select.
        const TComboFill fill = FillFromList(*ItemList, CodeFieldName, DispFieldName,
                                             TRTTIHelper::GetObjValueEx(LumoraDataEntityPropertyName, &MDE),
                                             SelectFirstItem);
        // Adding to an empty combo selects its first item; the items go in as rows only.
        CB.SetLoading(true);
        for (const std::string& item : fill.Items) CB.addItem(QString::fromStdString(item));
        // Undoes the selection Qt made on the first insertion. Otherwise selecting row 0 below
        // would change nothing, and QComboBox would emit no currentIndexChanged.
        CB.setCurrentIndex(-1);
        CB.SetLoading(false);
        selected = fill.Selected;
    }
    if (selected >= 0)
        CB.setCurrentIndex(selected);
    else
        CB.RefreshGlow();
    CB.setUpdatesEnabled(true);
    MDE.Bind(LumoraDataEntityPropertyName, CB.Access(), "ListValue");
    // The row was selected while the combo was unbound, so the new binding is told of it here;
    // with no selection there is nothing to tell.
    if (CB.currentIndex() >= 0) TBindings::Notify(CB.Access().get(), "ListValue", true);
    TFMXFontChanger::StyleComboBoxItemsText(&CB);
}

void InstallDefaultFont() {
    QFont font(QString::fromStdString(DefaultFont().Family));
    font.setPixelSize(static_cast<int>(DefaultFont().Size));
    QApplication::setFont(font);
}

void TFMXFontChanger::SetDefaultFont(QWidget* Parent) {
    SetDefaultFont(Parent, QString::fromStdString(DefaultFont().Family), DefaultFont().Size);
}

namespace {

// Starts from the widget's own font, so weight and italics survive. The size is cut to whole
// pixels: 12.5 becomes 12.
void SetFamilyAndSize(QWidget* w, const QString& family, double size) {
    QFont f = w->font();
    f.setFamily(family);
    f.setPixelSize(static_cast<int>(size));
    w->setFont(f);
}

// A lookup on the bar itself wins; the enclosing tab widget's is used only when the bar has none.
QString TabLookup(const QTabBar* bar) {
    QString lookup = StyleLookup(bar);
    if (lookup.isEmpty())
        if (const auto* tabs = qobject_cast<const QTabWidget*>(bar->parentWidget())) lookup = StyleLookup(tabs);
    return lookup;
}

}  // namespace

// The size argument is ignored: sizes come from DefaultFont(). The first matching branch decides a
// widget's treatment, so the order of the casts counts for a type that fits several.
void TFMXFontChanger::SetDefaultFont(QWidget* Parent, const QString& FontName, double /*FontSize*/) {
    if (!Parent) return;
    const TDefaultFont& font = DefaultFont();
    const double size = font.Size;
    for (QWidget* w : Parent->findChildren<QWidget*>()) {
        // The tag is honoured for labels, edits, radio buttons and date fields; combos, lists,
        // spin boxes, check boxes and tab bars are restyled regardless.
        const bool keepOwn = WidgetTag(w) == kKeepOwnFontTag;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (keepOwn) continue;
            // QFontInfo reports the size in pixels even for a font set in points, where
            // QFont::pixelSize() would give -1.
            SetFamilyAndSize(label, FontName, LabelFontSize(QFontInfo(label->font()).pixelSize(), size));
        } else if (dynamic_cast<TKRadioButton*>(w) || dynamic_cast<TKEdit*>(w) || dynamic_cast<TKTMSFMXEdit*>(w) ||
                   qobject_cast<QDateTimeEdit*>(w)) {
            if (!keepOwn) SetFamilyAndSize(w, FontName, size);
        } else if (auto* date = dynamic_cast<TVDateEdit*>(w)) {
            if (!keepOwn) {
                date->SetFontFamily(FontName);
                date->SetFontSize(size);
            }
        } else if (auto* combo = dynamic_cast<TKComboBox*>(w)) {
            // Combos take the family from DefaultFont(), not from FontName.
            StyleComboBoxItemsText(combo);
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                QFont f = list->item(i)->font();
                f.setFamily(FontName);
                f.setPixelSize(static_cast<int>(size));
                list->item(i)->setFont(f);
            }
        } else if (dynamic_cast<TKSpinBox*>(w) || dynamic_cast<TKCheckBox*>(w)) {
            SetFamilyAndSize(w, FontName, size);
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // The active tab's bold comes from the stylesheet (QTabBar::tab:selected).
            const TTabItemFont tab = TabItemFont(TabLookup(bar).toStdString(), false, font);
            SetFamilyAndSize(bar, FontName, tab.Size);
        }
    }
}

// The font is stored on each row present now, so the call must follow the filling, as in
// PopulateCombobox; the combo's own font is set as well.
void TFMXFontChanger::StyleComboBoxItemsText(QComboBox* ComboBox) {
    if (!ComboBox) return;
    const TDefaultFont& font = DefaultFont();
    ComboBox->setUpdatesEnabled(false);
    QFont f(QString::fromStdString(font.Family));
    f.setPixelSize(static_cast<int>(font.Size));
    for (int i = 0; i < ComboBox->count(); ++i) ComboBox->setItemData(i, f, Qt::FontRole);
    ComboBox->setFont(f);
    ComboBox->setUpdatesEnabled(true);
    ComboBox->update();
}

// Sets a dark grey text colour along with the font, on the present items only; SetDefaultFont
// leaves the colour of list items alone.
void TFMXFontChanger::StyleListViewItemsText(QListWidget* ListView) {
    if (!ListView) return;
    const TDefaultFont& font = DefaultFont();
    QFont f(QString::fromStdString(font.Family));
    f.setPixelSize(static_cast<int>(font.Size));
    ListView->setUpdatesEnabled(false);
    for (int i = 0; i < ListView->count(); ++i) {
        ListView->item(i)->setFont(f);
        ListView->item(i)->setForeground(QColor(0x33, 0x33, 0x33));
    }
    ListView->setUpdatesEnabled(true);
    ListView->update();
}

}  // namespace vx::controls
