#pragma once
// Property-to-property links between model objects and screen controls: a model
// object announces a changed property and it is copied to every bound target; a
// control announces its own change and it is copied back into the bound source.
//
// Targets are held weakly: a binding keeps no target alive, and a target that has
// been freed is never written to (its bindings are dropped). Sources remove their
// bindings when destroyed; destroy a source on the thread that notifies it.
#include <memory>
#include <string>
#include <string_view>

#include "foundation/propertyaccess.h"

namespace vx {

class TBoundObject;

// One binding: SrcObject.SrcProperty shown in BindObject.BindProperty.
struct TBindRec {
    TBoundObject* SrcObject = nullptr;
    std::string SrcProperty;
    std::weak_ptr<IPropertyAccess> BindObject;
    const IPropertyAccess* BindIdentity = nullptr;  // for comparisons only; never dereferenced
    std::string BindProperty;
};

// Base of model objects whose property setters announce their changes.
class TBoundObject : public TPropertyObject {
public:
    TBoundObject() = default;
    TBoundObject(const TBoundObject&) = delete;
    TBoundObject& operator=(const TBoundObject&) = delete;
    // Removes every binding whose source this object is.
    ~TBoundObject() override;

    // While true, changes are not pushed to targets (and missed changes are not replayed).
    bool IgnoreNotifications() const { return FIgnoreNotify; }
    void SetIgnoreNotifications(bool value) { FIgnoreNotify = value; }

    // Binds AProperty to ABindToObject.ABindToProperty unless the same binding
    // (same source, same target, same property names) exists, then pushes the
    // current value. The target is held weakly.
    void Bind(const std::string& AProperty, const std::shared_ptr<IPropertyAccess>& ABindToObject,
              const std::string& ABindToProperty);
    // Removes every binding of this object with exactly these values.
    void UnBind(const std::string& AProperty, const IPropertyAccess* ABindToObject,
                const std::string& ABindToProperty);
    // Removes every binding of this object.
    void ClearBindings();
    // Pushes the named property to every live target bound to it whose value differs.
    void NotifyPropertyChanged(std::string_view PropName);

    static const TPropertyTable& ClassProperties();

protected:
    const TPropertyTable& Properties() const override { return ClassProperties(); }

private:
    bool FIgnoreNotify = false;
};

class TBindings {
public:
    TBindings() = delete;
    // Copies Sender.PropName into every source bound to it, when IgnoreComparisson is
    // true or the values differ. Called by controls when the user changes them.
    static void Notify(const IPropertyAccess* Sender, std::string_view PropName, bool IgnoreComparisson);
    // True when a binding has Sender (alive) as its target.
    static bool RegisteredForNotification(const IPropertyAccess* Sender);
    // The number of bindings whose target is still alive (for tests and diagnostics).
    static int Count();
};

}  // namespace vx
