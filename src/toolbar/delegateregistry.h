#pragma once
// What the wrappers share about their delegate objects: the runtime calls a
// delegate method with the delegate instance only, so each wrapper class keeps
// a registry from instance to wrapper. Also the routing of an item's events to
// the toolbar or group holding it, and the native menus built from menu items.

#include "toolbar/objcruntime.h"

#include <QHash>
#include <QList>

#include <memory>
#include <utility>

namespace ZolToolbar {

class NSMenuItem;

template <class Owner>
class DelegateRegistry {
public:
    void Insert(Runtime::Id instance, Owner *owner) { mOwners.insert(instance, owner); }

    // Drops the entry, but only while it still names this owner (the address
    // may already serve a newer delegate), and gives back the owner's reference.
    void Release(Runtime::Id instance, const Owner *owner)
    {
        if (!instance)
            return;
        auto it = mOwners.find(instance);
        if (it != mOwners.end() && it.value() == owner)
            mOwners.erase(it);
        Runtime::send(instance, "release");
    }

    Owner *Find(Runtime::Id instance) const { return mOwners.value(instance, nullptr); }

    // Hands a native notification to the instance's wrapper (when it is a
    // Target), held alive for the call: the callback may drop the last outside
    // owner. An instance whose wrapper has gone is ignored. Answers nil.
    template <class Target = Owner, class Call>
    Runtime::Value Notify(Runtime::Id instance, Call &&call) const
    {
        auto *target = dynamic_cast<Target *>(Find(instance));
        if (!target)
            return Runtime::Value();
        auto keep = target->weak_from_this().lock();
        std::forward<Call>(call)(*target);
        return Runtime::Value();
    }

private:
    QHash<Runtime::Id, Owner *> mOwners;
};

// Routes an item's presses and validations to the holder's member functions
// for as long as the holder's `alive` token lives: an item can outlast the
// toolbar or group that holds it.
template <class Item, class Holder>
void RouteItemEvents(Item &item, Holder *holder, const std::shared_ptr<int> &alive,
                     void (Holder::*pressed)(const std::shared_ptr<Item> &),
                     void (Holder::*validated)(const std::shared_ptr<Item> &))
{
    std::weak_ptr<int> token = alive;
    item.SetButtonPressDelegate([holder, token, pressed](const std::shared_ptr<Item> &source) {
        if (token.lock())
            (holder->*pressed)(source);
    });
    item.SetValidateDelegate([holder, token, validated](const std::shared_ptr<Item> &source) {
        if (token.lock())
            (holder->*validated)(source);
    });
}

// A new native menu, not auto-enabling, holding the items in order; an absent
// item raises NilObjectException.
Runtime::Value MenuOf(const QList<std::shared_ptr<NSMenuItem>> &items);

} // namespace ZolToolbar
