#pragma once
// A small object runtime: classes found by name, selectors, message sending, and
// classes built while the program runs (with methods and protocols). The toolbar
// layer drives its toolbar and menu objects only through it, by name, and the
// toolbar framework library registers its classes into it when it is loaded.
//
// Lifetime: every object is reference counted. A Value holding an object keeps a
// reference (like a strong pointer); a raw Id does not. `retain` and `release`
// messages move the count by hand. An object is deleted when its count reaches 0.
// Weak references are QPointer<Object>.
//
// A message to nil answers nil, and nil reads as 0, false or "" in every kind.

#include "toolbar/errors.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

namespace ZolToolbar::Runtime {

class Object;
class Class;
struct Protocol;
struct Selector;

using Id = Object *;
using SEL = const Selector *;

struct Selector {
    QByteArray name;
};

// One value that crosses a message send: nothing, an object (strong), a Boolean,
// an integer, a double, a text, bytes or a structure of numbers (a rectangle, a
// version).
class Value {
public:
    enum class Kind : quint8 { Nil, Object, Bool, Int, Double, String, Data, Struct };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(Object *object); // takes a reference
    Value(bool b) : m_kind(Kind::Bool), m_int(b ? 1 : 0) {}
    Value(int i) : m_kind(Kind::Int), m_int(i) {}
    Value(qint64 i) : m_kind(Kind::Int), m_int(i) {}
    Value(double d) : m_kind(Kind::Double), m_double(d) {}
    Value(const QString &s) : m_kind(Kind::String), m_string(s) {}
    Value(const char *s) : m_kind(Kind::String), m_string(QString::fromUtf8(s)) {}
    Value(const QByteArray &bytes) : m_kind(Kind::Data), m_data(bytes) {}
    Value(const QRectF &r);
    static Value adopt(Object *object); // takes over a reference the caller holds
    static Value structure(const QList<double> &fields);

    Value(const Value &other);
    Value(Value &&other) noexcept;
    Value &operator=(const Value &other);
    Value &operator=(Value &&other) noexcept;
    ~Value();

    Kind kind() const { return m_kind; }
    bool isNil() const { return m_kind == Kind::Nil || (m_kind == Kind::Object && !m_object); }
    Object *object() const { return m_kind == Kind::Object ? m_object : nullptr; }
    bool toBool() const;
    qint64 toInt() const;
    double toDouble() const;
    QString toString() const; // a text value, or the text of a string object
    QByteArray toData() const;
    QList<double> toStruct() const { return m_kind == Kind::Struct ? m_struct : QList<double>(); }
    QRectF toRect() const;

private:
    void drop();
    Kind m_kind = Kind::Nil;
    Object *m_object = nullptr;
    qint64 m_int = 0;
    double m_double = 0;
    QString m_string;
    QByteArray m_data;
    QList<double> m_struct;
};

using Args = QList<Value>;
// A method implementation: the receiver and the selector first, then the arguments.
using IMP = Value (*)(Id self, SEL cmd, const Args &args);
// Makes the storage of a new instance of a class (the class's own C++ type).
using Factory = Object *(*)(Class *cls);

class Object : public QObject {
public:
    explicit Object(Class *cls);
    Class *isa() const { return m_isa; }
    virtual bool isClassObject() const { return false; }

    void retain();
    void release();
    int retainCount() const { return m_refs; }

    // Named slots for classes built at run time; objects are held weakly.
    QPointer<Object> weakSlot(const QByteArray &name) const { return m_weakSlots.value(name); }
    void setWeakSlot(const QByteArray &name, Object *object) { m_weakSlots.insert(name, object); }

protected:
    ~Object() override;

private:
    Class *m_isa;
    int m_refs = 1;
    QHash<QByteArray, QPointer<Object>> m_weakSlots;
};

struct Method {
    IMP imp = nullptr;
    QByteArray types;
};

class Class : public Object {
public:
    Class(Class *superclass, const QString &name);
    bool isClassObject() const override { return true; }

    QString name;
    Class *superclass = nullptr;
    QHash<SEL, Method> instanceMethods;
    QHash<SEL, Method> classMethods;
    QList<Protocol *> protocols; // may hold nil: the runtime takes an unknown protocol unchecked
    Factory factory = nullptr;   // inherited from the superclass when not set
    bool registered = false;
    int liveInstances = 0; // objects whose isa is this class
    bool disposed = false; // given up: goes with its last instance
};

struct Protocol {
    QString name;
    QList<SEL> selectors;
};

// ---- names ----
SEL sel_registerName(const QString &name);
SEL NSSelectorFromString(const QString &name);
QString NSStringFromSelector(SEL sel);

// ---- classes ----
Class *NSClassFromString(const QString &name); // nil when no registered class has the name
QString NSStringFromClass(Class *cls);
Class *object_getClass(Id object);
Class *objc_allocateClassPair(Class *superclass, const QString &name, qint64 extraBytes);
void objc_registerClassPair(Class *cls);
// Unregisters a class built at run time; it is freed at once, or with its last
// instance when some still live.
void objc_disposeClassPair(Class *cls);
bool class_addMethod(Class *cls, SEL sel, IMP imp, const QByteArray &types);
bool class_addClassMethod(Class *cls, SEL sel, IMP imp, const QByteArray &types);
const Method *class_getInstanceMethod(Class *cls, SEL sel);
const Method *class_getClassMethod(Class *cls, SEL sel);
QByteArray method_getTypeEncoding(const Method *method);
bool class_respondsToSelector(Class *cls, SEL sel);
bool isKindOfClass(Id object, const QString &className);

// ---- protocols ----
Protocol *objc_getProtocol(const QString &name);
Protocol *objc_registerProtocol(const QString &name, const QStringList &selectors);
bool class_addProtocol(Class *cls, Protocol *protocol);
bool class_conformsToProtocol(Class *cls, Protocol *protocol);

// ---- messages ----
Value msgSend(Id receiver, SEL sel, const Args &args = {});
// Starts the method search at the superclass of `cls` (a method calling its parent's).
Value msgSendSuper(Class *cls, Id self, SEL sel, const Args &args = {});

template <class... Ts>
Value send(Id receiver, const char *selector, Ts &&...args)
{
    return msgSend(receiver, sel_registerName(QString::fromLatin1(selector)), Args{Value(std::forward<Ts>(args))...});
}
template <class... Ts>
Value send(const Value &receiver, const char *selector, Ts &&...args)
{
    return msgSend(receiver.object(), sel_registerName(QString::fromLatin1(selector)), Args{Value(std::forward<Ts>(args))...});
}

// A class defined by the program's own code, registered at once.
Class *defineClass(const QString &name, const QString &superclassName, Factory factory = nullptr);
void addMethod(Class *cls, const char *selector, IMP imp, const char *types = "@@:");
void addClassMethod(Class *cls, const char *selector, IMP imp, const char *types = "@@:");

template <class T>
T *as(Id object)
{
    return dynamic_cast<T *>(object);
}

// ---- counts, for tests of what the program leaves behind ----
int liveObjectCount();      // instances, class objects left out
int registeredClassCount(); // classes registered or allocated

// ---- callbacks from Qt ----
// Runs a callback that Qt entered (a click, a text change, a menu choice, a
// delegate question). An error never crosses into the event loop: it is logged.
// Returns false when the callback raised.
bool guarded(const char *where, const std::function<void()> &body);
// True while such a callback runs.
bool insideCallback();
// Deletes a Qt object that a runtime object owned; inside a callback the object
// may be the sender of the signal being handled, so it goes later.
void disposeQt(QObject *object);

} // namespace ZolToolbar::Runtime
