#pragma once
// What a screen reader hears of the program's controls: a role for the widgets that act
// as buttons, page tabs or menu items but are drawn by hand (circles, tiles, menu
// labels), names taken from the label beside a field, and announcements of texts that
// appear without taking the focus (a callout's "saved").
#include <QAccessible>
#include <QString>

class QLabel;
class QWidget;

namespace vx::controls {

// Once per application (after the application is made): widgets given a role below are
// told to assistive technology with that role, their accessible name and a press action
// that clicks them; and each field, drop-down, spin box or list without a name is named
// when it shows by the caption that stands before it in its row (or above it in
// its column); a button showing only a glyph or a picture takes its tip, else the
// glyph's usual sense ("☰" Menu, "✕" Close, "‹" Back), and a box without a text its
// caption. A control squeezed to no size, or in a container that is, takes no Tab
// focus until it has a size again.
// A field made of parts carries kAccessiblePartsProperty (any value), and each part
// that property with its own name ("day"): the parts are named "<caption>, <part>".
void InstallAccessibleRoles();
// The property that holds a widget's role; a control may set it when it is made, before
// any interface for it exists.
extern const char* const kAccessibleRoleProperty;
extern const char* const kAccessiblePartsProperty;
// The role the widget is announced with (a hand-drawn button: QAccessible::Button).
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);
// A hand-drawn control that acts as a button, named by what it does.
void NameAsButton(QWidget* widget, const QString& name);
// The label's text as a name: without its mnemonic mark, trailing colon or mark of a
// required field.
QString NameOfLabel(const QString& labelText);
// The field is named by the label: the label's buddy (it lends the field its name and
// mnemonic), and its accessible name where the label stands in another container,
// whose buddy assistive technology does not look for.
void NameByLabel(QLabel* label, QWidget* field);
// Names the widget now as its showing would (for a control given its role after it
// was shown).
void NameFromCaption(QWidget* widget);
// Tells assistive technology that text appeared on widget without moving the focus: the
// widget becomes an alert named by the text, and an alert event is sent.
void Announce(QWidget* widget, const QString& text);

}  // namespace vx::controls
