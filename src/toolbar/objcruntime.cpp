/*
 * Keeps one process-wide registry of interned selectors, classes and protocols, built on first use
 * and filled with the platform classes at that moment. A class is allocated into the pending
 * table, moved to the registered table by objc_registerClassPair, and taken out of both on
 * disposal; a disposed class that still has instances is deleted by the destructor of its last
 * one. Value owns one strong reference to an object and moves it through copies, moves and
 * assignments. msgSend and msgSendSuper find methods by walking the superclass chain and keep the
 * receiver alive for the call. guarded counts callback depth so that disposeQt can defer
 * deletions.
 */
#include "toolbar/objcruntime.h"

#include "framework/debuglog.h"
#include "toolbar/platformclasses.h"

#include <QSet>

namespace ZolToolbar::Runtime {

namespace {

// A name sits in at most one of classes and pending, because objc_allocateClassPair refuses a name
// found in either. Selectors are never removed, so one name always maps to one Selector pointer,
// and SELs compare by identity.
struct Registry {
    QHash<QString, SEL> selectors;
    QHash<QString, Class *> classes;      // registered classes
    QHash<QString, Class *> pending;      // allocated, not yet registered
    QHash<QString, Protocol *> protocols;
};

// Set to true before registerPlatformClasses runs, so the defineClass calls it makes re-enter
// registry() without starting the registration a second time.
bool g_platformReady = false;

// Never destroyed: classes and selectors live as long as the process.
Registry &registry()
{
    // The static pointer is already set by the time the platform classes register, so their nested
    // calls get this same registry.
    static Registry *reg = new Registry;
    if (!g_platformReady) {
        g_platformReady = true;
        registerPlatformClasses();
    }
    return *reg;
}

// Counts nested guarded() calls; each guarded call restores it before returning because every
// exception is caught inside.
int g_callbackDepth = 0;

// Builds a message such as "-[Foo bar]: unrecognized selector sent to instance", using "+" and
// "class" for a class object; an instance with no isa shows "?".
QString unrecognized(Id receiver, SEL sel)
{
    const bool isClass = receiver->isClassObject();
    const QString cls = isClass ? static_cast<Class *>(receiver)->name
                                : (receiver->isa() ? receiver->isa()->name : QStringLiteral("?"));
    return QStringLiteral("%1[%2 %3]: unrecognized selector sent to %4")
        .arg(isClass ? QStringLiteral("+") : QStringLiteral("-"), cls, NSStringFromSelector(sel),
             isClass ? QStringLiteral("class") : QStringLiteral("instance"));
}

// The first class up the chain that defines the selector wins, so a subclass entry hides its
// parent's. A null cls returns nullptr at once.
const Method *findInstanceMethod(Class *cls, SEL sel)
{
    for (Class *c = cls; c; c = c->superclass) {
        auto it = c->instanceMethods.constFind(sel);
        if (it != c->instanceMethods.constEnd())
            return &it.value();
    }
    return nullptr;
}

// Class methods are inherited along the same superclass chain as instance methods.
const Method *findClassMethod(Class *cls, SEL sel)
{
    for (Class *c = cls; c; c = c->superclass) {
        auto it = c->classMethods.constFind(sel);
        if (it != c->classMethods.constEnd())
            return &it.value();
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- Value

Value::Value(Object *object) : m_kind(Kind::Object), m_object(object)
{
    // A non-null object gains one reference that this Value gives back in drop().
    if (m_object)
        m_object->retain();
}

// A rectangle is kept as the four-number structure x, y, width, height, which toRect reads back in
// that order.
Value::Value(const QRectF &r) : m_kind(Kind::Struct), m_struct({r.x(), r.y(), r.width(), r.height()}) {}

// No retain here. A fresh object starts with a count of 1, so adopting it makes this Value its
// only owner; when the Value dies the object is deleted.
Value Value::adopt(Object *object)
{
    Value v;
    v.m_kind = Kind::Object;
    v.m_object = object;
    return v;
}

Value Value::structure(const QList<double> &fields)
{
    Value v;
    v.m_kind = Kind::Struct;
    v.m_struct = fields;
    return v;
}

Value::Value(const Value &other)
    : m_kind(other.m_kind), m_object(other.m_object), m_int(other.m_int), m_double(other.m_double),
      m_string(other.m_string), m_data(other.m_data), m_struct(other.m_struct)
{
    // The copy and the original each hold their own reference, so the count rises by one.
    if (m_object)
        m_object->retain();
}

Value::Value(Value &&other) noexcept
    : m_kind(other.m_kind), m_object(other.m_object), m_int(other.m_int), m_double(other.m_double),
      m_string(std::move(other.m_string)), m_data(std::move(other.m_data)), m_struct(std::move(other.m_struct))
{
    // The reference moves over unchanged; emptying the source keeps its destructor from releasing
    // it too.
    other.m_object = nullptr;
    other.m_kind = Kind::Nil;
}

Value &Value::operator=(const Value &other)
{
    if (this != &other) {
        // The copy retains first and the move-assignment then releases the old object. Assigning a
        // Value that holds the same object therefore never lets the count touch zero in between.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value &Value::operator=(Value &&other) noexcept
{
    if (this != &other) {
        // The old object is released only after this Value holds the new state, so anything its
        // deletion reaches sees a complete Value.
        Object *old = m_object;
        m_kind = other.m_kind;
        m_object = other.m_object;
        m_int = other.m_int;
        m_double = other.m_double;
        m_string = std::move(other.m_string);
        m_data = std::move(other.m_data);
        m_struct = std::move(other.m_struct);
        other.m_object = nullptr;
        other.m_kind = Kind::Nil;
        // For an old object whose count reaches zero, deletion happens here.
        if (old)
            old->release();
    }
    return *this;
}

Value::~Value()
{
    drop();
}

void Value::drop()
{
    if (m_object) {
        Object *o = m_object;
        // The pointer is cleared before release, so isNil() is true and object() gives null if
        // this Value is reached while the object is being deleted.
        m_object = nullptr;
        o->release();
    }
}

// Text, bytes and structures read as false whatever they contain, and so does Nil.
bool Value::toBool() const
{
    switch (m_kind) {
    case Kind::Bool:
    case Kind::Int:
        return m_int != 0;
    case Kind::Double:
        return m_double != 0;
    case Kind::Object:
        return m_object != nullptr;
    default:
        return false;
    }
}

qint64 Value::toInt() const
{
    switch (m_kind) {
    case Kind::Bool:
    case Kind::Int:
        return m_int;
    case Kind::Double:
        // The conversion truncates toward zero: 2.9 gives 2, -2.9 gives -2.
        return qint64(m_double);
    default:
        return 0;
    }
}

double Value::toDouble() const
{
    switch (m_kind) {
    case Kind::Bool:
    case Kind::Int:
        return double(m_int);
    case Kind::Double:
        return m_double;
    default:
        return 0;
    }
}

QString Value::toString() const
{
    // A non-string object gives "" through stringOfObject.
    if (m_kind == Kind::String)
        return m_string;
    if (m_kind == Kind::Object && m_object)
        return stringOfObject(m_object);
    return QString();
}

QByteArray Value::toData() const
{
    return m_kind == Kind::Data ? m_data : QByteArray();
}

QRectF Value::toRect() const
{
    // Needs at least four numbers; a three-number version structure gives an empty rectangle, and
    // any fifth number is ignored.
    if (m_kind != Kind::Struct || m_struct.size() < 4)
        return QRectF();
    return QRectF(m_struct[0], m_struct[1], m_struct[2], m_struct[3]);
}

// ---------------------------------------------------------------- Object

namespace {
// Counts instances only: a Class passes a null isa to Object, so it is never counted.
int g_liveObjects = 0;
}

Object::Object(Class *cls) : m_isa(cls)
{
    if (m_isa) {
        ++m_isa->liveInstances;
        ++g_liveObjects;
    }
}

Object::~Object()
{
    if (!m_isa)
        return;
    --g_liveObjects;
    // Completes objc_disposeClassPair for a class that still had instances: the last one to go
    // deletes the class.
    if (--m_isa->liveInstances == 0 && m_isa->disposed)
        delete m_isa;
}

void Object::retain()
{
    // Class objects ignore retain and release, so a Value holding a class never deletes it;
    // classes end only through objc_disposeClassPair.
    if (isClassObject())
        return;
    ++m_refs;
}

void Object::release()
{
    if (isClassObject())
        return;
    // m_refs starts at 1, so one release without a matching retain deletes a fresh object.
    if (--m_refs == 0)
        delete this;
}

Class::Class(Class *super, const QString &n) : Object(nullptr), name(n), superclass(super) {}

// ---------------------------------------------------------------- names

SEL sel_registerName(const QString &name)
{
    Registry &reg = registry();
    auto it = reg.selectors.constFind(name);
    if (it != reg.selectors.constEnd())
        return it.value();
    // Interned on first request and kept for the life of the process.
    auto *s = new Selector{name.toUtf8()};
    reg.selectors.insert(name, s);
    return s;
}

SEL NSSelectorFromString(const QString &name)
{
    // An empty name gives a nil selector, which msgSend answers with nil instead of a lookup.
    return name.isEmpty() ? nullptr : sel_registerName(name);
}

QString NSStringFromSelector(SEL sel)
{
    return sel ? QString::fromUtf8(sel->name) : QString();
}

// ---------------------------------------------------------------- classes

Class *NSClassFromString(const QString &name)
{
    // Pending classes are not found here until they are registered.
    return registry().classes.value(name, nullptr);
}

QString NSStringFromClass(Class *cls)
{
    return cls ? cls->name : QString();
}

Class *object_getClass(Id object)
{
    return object ? object->isa() : nullptr;
}

// extraBytes is ignored. A taken name returns nil. The factory is copied from the superclass, so
// instances of the subclass get the parent's C++ storage type unless a factory is set afterwards.
Class *objc_allocateClassPair(Class *superclass, const QString &name, qint64 extraBytes)
{
    Q_UNUSED(extraBytes);
    Registry &reg = registry();
    if (name.isEmpty() || reg.classes.contains(name) || reg.pending.contains(name))
        return nullptr;
    auto *cls = new Class(superclass, name);
    if (superclass)
        cls->factory = superclass->factory;
    reg.pending.insert(name, cls);
    return cls;
}

void objc_registerClassPair(Class *cls)
{
    // Registering twice does nothing, thanks to the registered flag.
    if (!cls || cls->registered)
        return;
    Registry &reg = registry();
    reg.pending.remove(cls->name);
    reg.classes.insert(cls->name, cls);
    cls->registered = true;
}

void objc_disposeClassPair(Class *cls)
{
    if (!cls || cls->disposed)
        return;
    Registry &reg = registry();
    // An entry is removed only when it points at this very class, so another class of the same
    // name stays registered.
    if (reg.classes.value(cls->name) == cls)
        reg.classes.remove(cls->name);
    if (reg.pending.value(cls->name) == cls)
        reg.pending.remove(cls->name);
    cls->disposed = true;
    if (cls->liveInstances == 0)
        delete cls;
}

int liveObjectCount()
{
    return g_liveObjects;
}

int registeredClassCount()
{
    const Registry &reg = registry();
    // Pending classes are counted along with registered ones.
    return int(reg.classes.size() + reg.pending.size());
}

bool class_addMethod(Class *cls, SEL sel, IMP imp, const QByteArray &types)
{
    // Refuses only a selector this class already defines itself; overriding a superclass's method
    // is allowed.
    if (!cls || !sel || !imp || cls->instanceMethods.contains(sel))
        return false;
    cls->instanceMethods.insert(sel, Method{imp, types});
    return true;
}

bool class_addClassMethod(Class *cls, SEL sel, IMP imp, const QByteArray &types)
{
    if (!cls || !sel || !imp || cls->classMethods.contains(sel))
        return false;
    cls->classMethods.insert(sel, Method{imp, types});
    return true;
}

const Method *class_getInstanceMethod(Class *cls, SEL sel)
{
    return cls && sel ? findInstanceMethod(cls, sel) : nullptr;
}

const Method *class_getClassMethod(Class *cls, SEL sel)
{
    return cls && sel ? findClassMethod(cls, sel) : nullptr;
}

QByteArray method_getTypeEncoding(const Method *method)
{
    return method ? method->types : QByteArray();
}

bool class_respondsToSelector(Class *cls, SEL sel)
{
    // Only instance methods are checked, inherited ones included.
    return class_getInstanceMethod(cls, sel) != nullptr;
}

bool isKindOfClass(Id object, const QString &className)
{
    // Compares by name along the isa chain; a nil object gives false.
    for (Class *c = object_getClass(object); c; c = c->superclass)
        if (c->name == className)
            return true;
    return false;
}

// ---------------------------------------------------------------- protocols

Protocol *objc_getProtocol(const QString &name)
{
    return registry().protocols.value(name, nullptr);
}

Protocol *objc_registerProtocol(const QString &name, const QStringList &selectors)
{
    Registry &reg = registry();
    // The first registration of a name wins; selectors passed later for that name are ignored.
    if (Protocol *existing = reg.protocols.value(name, nullptr))
        return existing;
    auto *p = new Protocol{name, {}};
    for (const QString &s : selectors)
        p->selectors.append(sel_registerName(s));
    reg.protocols.insert(name, p);
    return p;
}

bool class_addProtocol(Class *cls, Protocol *protocol)
{
    if (!cls)
        return false;
    // An unknown protocol is taken unchecked, as the platform's runtime does.
    if (protocol && class_conformsToProtocol(cls, protocol))
        return false;
    // A nil protocol is recorded at most once per class.
    if (!protocol && cls->protocols.contains(nullptr))
        return false;
    cls->protocols.append(protocol);
    return true;
}

bool class_conformsToProtocol(Class *cls, Protocol *protocol)
{
    // A nil protocol never conforms, even for a class that recorded one.
    if (!protocol)
        return false;
    for (Class *c = cls; c; c = c->superclass)
        if (c->protocols.contains(protocol))
            return true;
    return false;
}

// ---------------------------------------------------------------- messages

Value msgSend(Id receiver, SEL sel, const Args &args)
{
    if (!receiver || !sel)
        return Value();
    // Keep the receiver alive for the whole call, even if the method drops the
    // last other reference to it.
    Value keep(receiver);
    // A class object is searched for class methods from itself; an instance is searched for
    // instance methods from its isa.
    const Method *m = receiver->isClassObject() ? findClassMethod(static_cast<Class *>(receiver), sel)
                                                : findInstanceMethod(receiver->isa(), sel);
    if (!m)
        throw RuntimeException(unrecognized(receiver, sel));
    return m->imp(receiver, sel, args);
}

Value msgSendSuper(Class *cls, Id self, SEL sel, const Args &args)
{
    if (!self || !sel || !cls)
        return Value();
    Value keep(self);
    // The search starts at cls's superclass, not at self's class, so a method of cls calling its
    // parent still lands on the parent when self belongs to a subclass. A root cls finds nothing
    // and throws.
    const Method *m = self->isClassObject() ? findClassMethod(cls->superclass, sel)
                                            : findInstanceMethod(cls->superclass, sel);
    if (!m)
        throw RuntimeException(unrecognized(self, sel));
    return m->imp(self, sel, args);
}

Class *defineClass(const QString &name, const QString &superclassName, Factory factory)
{
    // An unknown superclass name gives a null superclass, so the class is created as a root.
    Class *super = superclassName.isEmpty() ? nullptr : NSClassFromString(superclassName);
    Class *cls = objc_allocateClassPair(super, name, 0);
    if (!cls)
        throw RuntimeException(QStringLiteral("The class %1 exists already").arg(name));
    // A given factory replaces the one inherited in objc_allocateClassPair.
    if (factory)
        cls->factory = factory;
    objc_registerClassPair(cls);
    return cls;
}

void addMethod(Class *cls, const char *selector, IMP imp, const char *types)
{
    // Unlike class_addMethod, this replaces an existing entry for the selector.
    cls->instanceMethods.insert(sel_registerName(QString::fromLatin1(selector)), Method{imp, types});
}

void addClassMethod(Class *cls, const char *selector, IMP imp, const char *types)
{
    cls->classMethods.insert(sel_registerName(QString::fromLatin1(selector)), Method{imp, types});
}

// ---------------------------------------------------------------- callbacks

bool guarded(const char *where, const std::function<void()> &body)
{
    // Every exception is caught below, so the decrement always runs and the depth returns to its
    // starting value.
    ++g_callbackDepth;
    bool ok = true;
    try {
        body();
    } catch (const RuntimeException &e) {
        ok = false;
        framework::DebugLog(QStringLiteral("⚠️ Toolbar: erreur dans %1 : %2").arg(QString::fromLatin1(where), e.Message()));
    } catch (const std::exception &e) {
        ok = false;
        framework::DebugLog(QStringLiteral("⚠️ Toolbar: erreur dans %1 : %2").arg(QString::fromLatin1(where), QString::fromUtf8(e.what())));
    } catch (...) {
        ok = false;
        framework::DebugLog(QStringLiteral("⚠️ Toolbar: erreur inconnue dans %1").arg(QString::fromLatin1(where)));
    }
    --g_callbackDepth;
    return ok;
}

bool insideCallback()
{
    return g_callbackDepth > 0;
}

void disposeQt(QObject *object)
{
    if (!object)
        return;
    // Deletion goes through the event loop here; outside a callback the object is deleted at once.
    if (insideCallback())
        object->deleteLater();
    else
        delete object;
}

} // namespace ZolToolbar::Runtime
