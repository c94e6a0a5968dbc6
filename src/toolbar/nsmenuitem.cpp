/*
 * Wraps a native menu item. Most accessors forward a single message to the native object, and the
 * key equivalent is converted between a text such as "CMD-SHIFT-s" and a native key plus modifier
 * mask. Selections reach C++ through a delegate class made for each item and entered in a
 * process-wide registry. The runtime calls the static trampoline with the delegate instance, the
 * registry maps that instance back to its wrapper, and the wrapper calls its stored callback with
 * the chosen item.
 */
#include "toolbar/nsmenuitem.h"

#include "toolbar/delegateregistry.h"
#include "toolbar/platformclasses.h"

#include <chrono>

namespace ZolToolbar {

using Runtime::Args;
using Runtime::Id;
using Runtime::send;
using Runtime::SEL;
using Runtime::Value;

namespace {
DelegateRegistry<NSMenuItem> &delegateClassCache()
{
    // Never destroyed, so it stays usable from any item's destructor, however late that runs.
    static auto *cache = new DelegateRegistry<NSMenuItem>;
    return *cache;
}

struct Modifier {
    QStringList names;
    qint64 bit;
};

const QList<Modifier> &modifiers()
{
    // Each modifier's accepted spellings, which SetKeyEquivalent matches without regard to case,
    // paired with the mask bit that modifier sets.
    static const QList<Modifier> table = {
        {{QStringLiteral("CAPS")}, 0x10000},
        {{QStringLiteral("SHIFT")}, 0x20000},
        {{QStringLiteral("CONTROL"), QStringLiteral("CTRL")}, 0x40000},
        {{QStringLiteral("OPTION"), QStringLiteral("OPT"), QStringLiteral("ALT")}, 0x80000},
        {{QStringLiteral("COMMAND"), QStringLiteral("CMD")}, 0x100000},
        {{QStringLiteral("FUNCTION"), QStringLiteral("FN"), QStringLiteral("FUNC")}, 0x800000},
    };
    return table;
}
} // namespace

NSMenuItem::NSMenuItem(const QString &title, MenuSelectionDelegate callback) : mMenuSelectionDelegate(std::move(callback))
{
    Value native = send(send(NSClassFromString(QStringLiteral("ZolMenuItem")), "alloc"), "initWithTitle:keyEquivalent:", title, QString());
    Adopt(native);
    // Only items made by this constructor get a delegate; the wrapping constructor installs none,
    // so selecting such an item calls no callback.
    ΩMakeDelegateClass();
}

NSMenuItem::NSMenuItem(Id obj, bool owned) : ZolBaseObject(obj, owned) {}

NSMenuItem::~NSMenuItem()
{
    delegateClassCache().Release(mDelegateClassObj, this);
}

void NSMenuItem::ΩMakeDelegateClass()
{
    // The steady clock's microsecond count gives each item's runtime class a distinct name,
    // because the runtime cannot register two classes under the same name.
    const qint64 micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    mDelegateClass = std::make_unique<ObjC::ObjCClass>(QStringLiteral("NSMenuItem") + QString::number(micros),
                                                       QStringLiteral("NSObject"), 0);
    mDelegateClass->AddProtocol(QStringLiteral("ZolMenuItemDelegate"));
    mDelegateClass->AddMethod(QStringLiteral("itemSelected:"), &NSMenuItem::shared_itemSelected, QStringLiteral("v@:@"));
    mDelegateClassObj = mDelegateClass->CreateInstance();
    // Registered before it becomes the native delegate, so a selection that arrives at once
    // already finds this wrapper.
    delegateClassCache().Insert(mDelegateClassObj, this);
    send(mObj, "setZolDelegate:", mDelegateClassObj);
}

Value NSMenuItem::shared_itemSelected(Id self, SEL, const Args &args)
{
    // The first argument is the chosen native item; if there are no arguments, the wrapper
    // receives nil.
    return delegateClassCache().Notify(
        self, [&](NSMenuItem &item) { item.ΩDelegateItemSelected(args.isEmpty() ? nullptr : args[0].object()); });
}

void NSMenuItem::ΩDelegateItemSelected(Id sender)
{
    if (!mMenuSelectionDelegate)
        return;
    // The callback receives a fresh wrapper of the native sender rather than this object.
    auto chosen = std::make_shared<NSMenuItem>(sender, true);
    // Calls a copy, so the callback can replace or clear the delegate through SetDelegate without
    // destroying the function while it runs.
    MenuSelectionDelegate call = mMenuSelectionDelegate;
    call(chosen);
}

std::shared_ptr<NSMenuItem> NSMenuItem::Separator()
{
    Value separator = send(Runtime::NSClassFromString(QStringLiteral("NSMenuItem")), "separatorItem");
    return std::make_shared<NSMenuItem>(separator.object(), true);
}

void NSMenuItem::SetDelegate(MenuSelectionDelegate callback)
{
    mMenuSelectionDelegate = std::move(callback);
}

void NSMenuItem::setSubmenu(const QList<std::shared_ptr<NSMenuItem>> &items)
{
    // MenuOf throws on a null item before setSubmenu: is sent, so the current submenu stays as it
    // was.
    send(mObj, "setSubmenu:", MenuOf(items));
}

bool NSMenuItem::Alternate() const
{
    return send(mObj, "isAlternate").toBool();
}

void NSMenuItem::SetAlternate(bool value)
{
    send(mObj, "setAlternate:", value);
}

bool NSMenuItem::Enabled() const
{
    return send(mObj, "isEnabled").toBool();
}

void NSMenuItem::SetEnabled(bool value)
{
    send(mObj, "setEnabled:", value);
}

bool NSMenuItem::Hidden() const
{
    return send(mObj, "isHidden").toBool();
}

void NSMenuItem::SetHidden(bool value)
{
    send(mObj, "setHidden:", value);
}

bool NSMenuItem::HiddenOrHasHiddenAncestor() const
{
    return send(mObj, "isHiddenOrHasHiddenAncestor").toBool();
}

void NSMenuItem::SetImage(const QPixmap &picture)
{
    if (picture.isNull())
        throw NilObjectException(QStringLiteral("The picture is nil"));
    Value image = Runtime::imageFromPixmap(picture);
    send(mObj, "setImage:", image);
}

QString NSMenuItem::KeyEquivalent() const
{
    const QString key = send(mObj, "keyEquivalent").toString();
    const qint64 mask = send(mObj, "keyEquivalentModifierMask").toInt();
    // Fixes the output order. A mask with the command and shift bits and key "s" gives
    // "CMD-SHIFT-s"; a mask of 0 with an empty key gives an empty text.
    static const QList<QPair<QString, qint64>> order = {
        {QStringLiteral("CMD"), 0x100000}, {QStringLiteral("CTRL"), 0x40000}, {QStringLiteral("OPT"), 0x80000},
        {QStringLiteral("SHIFT"), 0x20000}, {QStringLiteral("CAPS"), 0x10000}, {QStringLiteral("FN"), 0x800000},
    };
    QStringList parts;
    for (const auto &[name, bit] : order)
        if (mask & bit)
            parts.append(name);
    parts.append(key);
    return parts.join(QLatin1Char('-'));
}

void NSMenuItem::SetKeyEquivalent(const QString &text)
{
    if (text.isEmpty()) {
        send(mObj, "setKeyEquivalentModifierMask:", qint64(0));
        send(mObj, "setKeyEquivalent:", QString());
        return;
    }
    QStringList tokens = text.split(QLatin1Char('-'));
    const QString last = tokens.takeLast();
    // Only the first character of the last token counts, lowercased, so "Cmd-F5" sets key "f". A
    // trailing dash, as in "Cmd--", leaves an empty last token and so no key.
    const QString key = last.isEmpty() ? QString() : last.left(1).toLower();
    qint64 mask = 0;
    // Tokens that match no spelling are ignored, and repeated or aliased tokens such as
    // "CTRL-CONTROL" set the same bit once.
    for (const QString &token : std::as_const(tokens)) {
        for (const Modifier &m : modifiers()) {
            const bool match = std::any_of(m.names.cbegin(), m.names.cend(), [&](const QString &name) {
                return token.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (match)
                mask |= m.bit;
        }
    }
    send(mObj, "setKeyEquivalentModifierMask:", mask);
    send(mObj, "setKeyEquivalent:", key);
}

NSMenuItem::States NSMenuItem::State() const
{
    return static_cast<States>(send(mObj, "state").toInt());
}

void NSMenuItem::SetState(States value)
{
    send(mObj, "setState:", static_cast<qint64>(value));
}

qint64 NSMenuItem::Tag() const
{
    return send(mObj, "tag").toInt();
}

void NSMenuItem::SetTag(qint64 value)
{
    send(mObj, "setTag:", value);
}

QString NSMenuItem::Title() const
{
    return send(mObj, "title").toString();
}

void NSMenuItem::SetTitle(const QString &value)
{
    send(mObj, "setTitle:", value);
}

Id NSMenuItem::View() const
{
    return send(mObj, "view").object();
}

void NSMenuItem::SetView(Id view)
{
    send(mObj, "setView:", view);
}

} // namespace ZolToolbar
