#include "foundation/binding.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace vx {
namespace {

using TRecPtr = std::shared_ptr<const TBindRec>;

// The process-wide binding list and its one lock. Walks take a snapshot of the
// records they need under the lock and run the property reads and writes outside
// it, so a setter that binds, unbinds or notifies again cannot deadlock.
struct TBindingList {
    std::mutex lock;
    std::vector<TRecPtr> items;  // in the order added
    // The number of items, readable without the lock: a change announced while
    // nothing is bound (the quote model's every write without a screen) takes no lock.
    std::atomic<std::size_t> count{0};

    // Caller holds the lock, after every change of items.
    void Counted() { count.store(items.size(), std::memory_order_release); }
    bool Empty() const { return count.load(std::memory_order_acquire) == 0; }
    // Drops bindings whose target has been freed. Caller holds the lock.
    void PruneExpired() {
        std::erase_if(items, [](const TRecPtr& r) { return r->BindObject.expired(); });
        Counted();
    }
};

TBindingList& List() {
    static TBindingList* list = new TBindingList;  // lives to the end of the process
    return *list;
}

}  // namespace

const TPropertyTable& TBoundObject::ClassProperties() {
    static const TPropertyTable table{
        Property<&TBoundObject::IgnoreNotifications, &TBoundObject::SetIgnoreNotifications>(
            "IgnoreNotifications"),
    };
    return table;
}

TBoundObject::~TBoundObject() { ClearBindings(); }

void TBoundObject::Bind(const std::string& AProperty, const std::shared_ptr<IPropertyAccess>& ABindToObject,
                        const std::string& ABindToProperty) {
    if (!ABindToObject) return;
    {
        TBindingList& l = List();
        std::lock_guard<std::mutex> g(l.lock);
        l.PruneExpired();
        for (const TRecPtr& r : l.items) {
            if (r->SrcObject == this && r->BindIdentity == ABindToObject.get() && r->SrcProperty == AProperty &&
                r->BindProperty == ABindToProperty)
                return;
        }
        auto rec = std::make_shared<TBindRec>();
        rec->SrcObject = this;
        rec->SrcProperty = AProperty;
        rec->BindObject = ABindToObject;
        rec->BindIdentity = ABindToObject.get();
        rec->BindProperty = ABindToProperty;
        l.items.push_back(std::move(rec));
        l.Counted();
    }
    NotifyPropertyChanged(AProperty);
}

void TBoundObject::UnBind(const std::string& AProperty, const IPropertyAccess* ABindToObject,
                          const std::string& ABindToProperty) {
    TBindingList& l = List();
    std::lock_guard<std::mutex> g(l.lock);
    std::erase_if(l.items, [&](const TRecPtr& r) {
        return r->SrcObject == this && r->BindIdentity == ABindToObject && !r->BindObject.expired() &&
               r->SrcProperty == AProperty && r->BindProperty == ABindToProperty;
    });
    l.Counted();
}

void TBoundObject::ClearBindings() {
    TBindingList& l = List();
    if (l.Empty()) return;
    std::lock_guard<std::mutex> g(l.lock);
    std::erase_if(l.items, [&](const TRecPtr& r) { return r->SrcObject == this; });
    l.Counted();
}

void TBoundObject::NotifyPropertyChanged(std::string_view PropName) {
    if (FIgnoreNotify) return;
    TBindingList& l = List();
    if (l.Empty()) return;
    std::vector<TRecPtr> matches;
    {
        std::lock_guard<std::mutex> g(l.lock);
        for (const TRecPtr& r : l.items)
            if (r->SrcObject == this && r->SrcProperty == PropName) matches.push_back(r);
    }
    for (const TRecPtr& r : matches) {
        if (FIgnoreNotify) break;
        std::shared_ptr<IPropertyAccess> target = r->BindObject.lock();
        if (!target) continue;  // freed: never notified
        const TValue src = TRTTIHelper::GetObjValueEx(r->SrcProperty, this);
        const TValue cur = TRTTIHelper::GetObjValueEx(r->BindProperty, target.get());
        if (!VarSameValue(src, cur)) TRTTIHelper::SetObjValueEx(r->BindProperty, target.get(), src);
    }
}

void TBindings::Notify(const IPropertyAccess* Sender, std::string_view PropName, bool IgnoreComparisson) {
    if (!Sender) return;
    std::vector<TRecPtr> matches;
    {
        TBindingList& l = List();
        std::lock_guard<std::mutex> g(l.lock);
        for (const TRecPtr& r : l.items)
            if (r->BindIdentity == Sender && r->BindProperty == PropName && !r->BindObject.expired())
                matches.push_back(r);
    }
    for (const TRecPtr& r : matches) {
        // The sender is alive (it is calling us); a record whose target died and
        // whose address was reused by the sender is not its binding.
        std::shared_ptr<IPropertyAccess> target = r->BindObject.lock();
        if (target.get() != Sender) continue;
        {
            // Skip a source whose bindings were cleared meanwhile (it may be going away).
            TBindingList& l = List();
            std::lock_guard<std::mutex> g(l.lock);
            bool live = false;
            for (const TRecPtr& x : l.items)
                if (x == r) { live = true; break; }
            if (!live) continue;
        }
        const TValue val = TRTTIHelper::GetObjValueEx(r->BindProperty, Sender);
        const TValue src = TRTTIHelper::GetObjValueEx(r->SrcProperty, r->SrcObject);
        if (IgnoreComparisson || !VarSameValue(val, src))
            TRTTIHelper::SetObjValueEx(r->SrcProperty, r->SrcObject, val);
    }
}

bool TBindings::RegisteredForNotification(const IPropertyAccess* Sender) {
    if (!Sender) return false;
    TBindingList& l = List();
    std::lock_guard<std::mutex> g(l.lock);
    for (const TRecPtr& r : l.items)
        if (r->BindIdentity == Sender && !r->BindObject.expired()) return true;
    return false;
}

int TBindings::Count() {
    TBindingList& l = List();
    std::lock_guard<std::mutex> g(l.lock);
    int n = 0;
    for (const TRecPtr& r : l.items) n += !r->BindObject.expired();
    return n;
}

}  // namespace vx
