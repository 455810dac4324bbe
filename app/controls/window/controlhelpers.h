#pragma once
// Helpers used with the input controls: text measuring, combo-item styling and the
// refresh of disabled overlays; filling a lookup combo and binding it to a quote
// property; the program's default font and the font changer.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <string>

#include "app/controls/window/kcontrols.h"
#include "quotemodel/quotedataentity.h"

namespace vx::controls {

class TKEditComponentHelper {
public:
    TKEditComponentHelper() = delete;
    // Runs RefreshDisabledRect on every control below AParent that has it.
    static void UpdateAlreadyDisabledComponents(QWidget* AParent);
    // The height the label's text needs at its current width, and the width it needs at
    // its current height (margins and 4 pixels included).
    static double CalculateTextRequiredTextHeigth(const QLabel* lbl);
    static double CalculateTextRequiredTextWidth(const QLabel* lbl);
    // Calls the styling callback for every item of the combo.
    static void StyleComboBoxItems(QComboBox* ComboBox, const std::function<void(QComboBox*, int item)>& callback);
};

class TLiveBindingsHelper {
public:
    TLiveBindingsHelper() = delete;
    // Fills the combo from the lookup table (items from DispFieldName, codes from
    // CodeFieldName), selects the row of the quote property's code (or, with
    // SelectFirstItem, a lone row), binds the property to the combo's ListValue and, when
    // a row is selected, writes its code into the property.
    static void PopulateCombobox(TKDesignerQuoteDataEntity& MDE, TKComboBox& CB,
                                 const std::string& LumoraDataEntityPropertyName, TAnyDBTable* ItemList,
                                 const std::string& CodeFieldName, const std::string& DispFieldName,
                                 bool SelectFirstItem);
    static void UnBindComboBox(TKDesignerQuoteDataEntity& MDE, TKComboBox& CB,
                               const std::string& LumoraDataEntityPropertyName);
};

// Makes the default font (family and size of DefaultFont()) the font of every widget
// without one of its own. Call before any window exists.
void InstallDefaultFont();

class TFMXFontChanger {
public:
    TFMXFontChanger() = delete;
    static void SetDefaultFont(QWidget* Parent);
    // Labels, edits, date edits, radio buttons, check boxes, spin boxes, combo items,
    // list items and tab bars below Parent take the family; the sizes are the default
    // size (labels only grow) and the tab sizes. Labels, edits, date edits and radio
    // buttons tagged 21930 keep their own font.
    static void SetDefaultFont(QWidget* Parent, const QString& FontName, double FontSize);
    static void StyleComboBoxItemsText(QComboBox* ComboBox);
    static void StyleListViewItemsText(QListWidget* ListView);
};

}  // namespace vx::controls
