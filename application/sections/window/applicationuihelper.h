#pragma once
// The required-field lists of app.ini (from the logic library) with the two widget
// utilities of the repeatable rows: a deep copy of a template control tree and finding
// a control by name.
#include <QObject>
#include <QString>
#include <QWidget>

#include "application/wizard/core/requiredlists.h"

namespace vx::sections {

class TApplicationUIHelper : public TApplicationUILists {
public:
    // A copy of toClone with all its children, owned by owner (when given) and placed
    // by the caller. The copy's root is named NewName and every inner control is
    // nameless, except its direct children: without targetSearchName each is named
    // "<style name>_<NewName>"; with it only the child of that style name is named
    // targetNewName. The template is unchanged. Controls carry their texts, items,
    // sizes, style names, tags, hints and group names across; handlers are not copied.
    static QWidget* GetClonedRUVObject(const QWidget* toClone, QWidget* owner, const QString& NewName,
                                       const QString& targetSearchName = {}, const QString& targetNewName = {});
    // The first object below parent with a non-empty name equal to objName.
    static QObject* FindObjectByName(const QString& objName, const QObject* parent);
};

}  // namespace vx::sections
