/*
 * Builds runtime classes at run time and turns type names into encoding strings. The constructor
 * picks a name not yet given by any builder in the process, creates and registers the class under
 * the named superclass, and keeps it until the builder is destroyed. AddMethod and AddProtocol
 * attach members and record their names, which Check later verifies one by one.
 * AddMethodWithTypeNames uses MakeTypeEncoding, which turns each readable type name into its
 * runtime code through ConvertTypeEncoding.
 */
#include "toolbar/objcclass.h"

#include <QHash>

namespace ZolToolbar::ObjC {

namespace {
// Per name asked for, the counter the next class of that name gets (0: the
// name itself is still to give). Names are never given twice in a process, so
// finding one takes a step, not a search over every class ever built.
QHash<QString, int> *mNextCounter = nullptr;

QString refused(const QString &what, const QString &name)
{
    // For example, a refused selector "foo:" gives: The method "foo:" could not be added to
    // "ObjCClass".
    return QStringLiteral("The %1 \"%2\" could not be added to \"ObjCClass\"").arg(what, name);
}
} // namespace

ObjCClass::ObjCClass(const QString &className, const QString &superclassName, qint64 extraBytes)
{
    if (!mNextCounter)
        mNextCounter = new QHash<QString, int>;
    // operator[] inserts 0 for a name not yet seen, so the first request for a name gets the name
    // itself.
    int &n = (*mNextCounter)[className];
    // Three requests for "Foo" get "Foo", "Foo_1" and "Foo_2". The counter goes up before the
    // class is created, so a name whose creation failed is not tried again.
    const QString candidate = n == 0 ? className : className + QLatin1Char('_') + QString::number(n);
    ++n;
    Runtime::Class *super = Runtime::NSClassFromString(superclassName);
    // A nil result, for instance because another class in the runtime already uses the name,
    // throws below.
    mClass = Runtime::objc_allocateClassPair(super, candidate, extraBytes);
    if (!mClass)
        throw ObjCException(QStringLiteral("The class object was not created"), 0);
    Runtime::objc_registerClassPair(mClass);
    // Set only once the class is registered, so a failed constructor or the wrapping constructor
    // below never disposes a class.
    mBuilt = true;
}

// Wraps an existing class: mBuilt stays false, so the destructor leaves the class alone.
ObjCClass::ObjCClass(Runtime::Class *cls) : mClass(cls) {}

ObjCClass::~ObjCClass()
{
    if (mBuilt)
        Runtime::objc_disposeClassPair(mClass);
}

void ObjCClass::AddMethod(const QString &selectorName, Runtime::IMP implementation, const QString &typeEncoding)
{
    // Set before the add is tried, so it stays true even when the add throws.
    mHasMethods = true;
    Runtime::SEL sel = Runtime::NSSelectorFromString(selectorName);
    if (!Runtime::class_addMethod(mClass, sel, implementation, typeEncoding.toUtf8()))
        throw ObjCException(refused(QStringLiteral("method"), selectorName), 0);
    // Only selectors that were added get recorded, and Check tests exactly these.
    mAddedSelectors.append(selectorName);
}

void ObjCClass::AddMethodWithTypeNames(const QString &selectorName, Runtime::IMP implementation, const QString &returnType,
                                       const QStringList &argumentTypes)
{
    AddMethod(selectorName, implementation, MakeTypeEncoding(returnType, argumentTypes));
}

void ObjCClass::AddProtocol(const QString &protocolName)
{
    mHasProtocol = true;
    if (!Runtime::class_addProtocol(mClass, Runtime::objc_getProtocol(protocolName)))
        throw ObjCException(refused(QStringLiteral("protocol"), protocolName), 0);
    mAddedProtocols.append(protocolName);
}

Runtime::Id ObjCClass::CreateInstance()
{
    // The init result is retained once more before its object is handed to the caller.
    Runtime::Value instance = Runtime::send(Runtime::send(mClass, "alloc"), "init");
    return Runtime::send(instance, "retain").object();
}

Runtime::Id ObjCClass::AllocClass()
{
    Runtime::Value instance = Runtime::send(mClass, "alloc");
    return Runtime::send(instance, "retain").object();
}

bool ObjCClass::Check()
{
    // Every recorded selector and protocol is tested; any single miss makes the result false.
    bool result = true;
    for (const QString &name : std::as_const(mAddedSelectors)) {
        // A question about the class object itself, not its instances.
        if (!Runtime::send(mClass, "respondsToSelector:", name).toBool())
            result = false;
    }
    for (const QString &name : std::as_const(mAddedProtocols)) {
        if (!Runtime::class_conformsToProtocol(mClass, Runtime::objc_getProtocol(name)))
            result = false;
    }
    return result;
}

QString ObjCClass::GetSignature(Runtime::Class *cls, const QString &selectorName)
{
    // Reads a class method of cls, found through its metaclass, not an instance method.
    return QString::fromUtf8(Runtime::method_getTypeEncoding(
        Runtime::class_getClassMethod(cls, Runtime::NSSelectorFromString(selectorName))));
}

QString ConvertTypeEncoding(const QString &typeName)
{
    if (typeName.isEmpty())
        return QString();
    // At most one layer of each bracket kind is removed, in this order, so "[int]" becomes "int"
    // and then "i".
    QString t = typeName;
    WrappedIn(t, QStringLiteral("["), QStringLiteral("]"));
    WrappedIn(t, QStringLiteral("{"), QStringLiteral("}"));
    WrappedIn(t, QStringLiteral("("), QStringLiteral(")"));
    static const QList<QPair<QStringList, QString>> table = {
        {{QStringLiteral("char")}, QStringLiteral("c")},
        {{QStringLiteral("int")}, QStringLiteral("i")},
        {{QStringLiteral("short"), QStringLiteral("int16")}, QStringLiteral("s")},
        {{QStringLiteral("long"), QStringLiteral("Int32")}, QStringLiteral("l")},
        {{QStringLiteral("long long"), QStringLiteral("Integer"), QStringLiteral("Int64")}, QStringLiteral("q")},
        {{QStringLiteral("unsigned char")}, QStringLiteral("C")},
        {{QStringLiteral("unsigned int")}, QStringLiteral("I")},
        {{QStringLiteral("unsigned short"), QStringLiteral("UInt16")}, QStringLiteral("S")},
        {{QStringLiteral("unsigned long"), QStringLiteral("UInt32")}, QStringLiteral("L")},
        {{QStringLiteral("unsigned long long"), QStringLiteral("UInt64")}, QStringLiteral("Q")},
        {{QStringLiteral("float")}, QStringLiteral("f")},
        {{QStringLiteral("double")}, QStringLiteral("d")},
        {{QStringLiteral("bool"), QStringLiteral("boolean")}, QStringLiteral("B")},
        {{QStringLiteral("void")}, QStringLiteral("v")},
        {{QStringLiteral("CString")}, QStringLiteral("*")},
        {{QStringLiteral("object")}, QStringLiteral("@")},
        {{QStringLiteral("Class")}, QStringLiteral("#")},
        {{QStringLiteral("Selector")}, QStringLiteral(":")},
        {{QStringLiteral("Unknown")}, QStringLiteral("?")},
        {{QStringLiteral("const")}, QStringLiteral("r")},
        {{QStringLiteral("in")}, QStringLiteral("n")},
        {{QStringLiteral("inout")}, QStringLiteral("N")},
        {{QStringLiteral("out")}, QStringLiteral("o")},
        {{QStringLiteral("bycopy")}, QStringLiteral("O")},
        {{QStringLiteral("byref")}, QStringLiteral("R")},
        {{QStringLiteral("oneway")}, QStringLiteral("V")},
    };
    // A name missing from the table comes back unchanged after unwrapping: "{CGRect}" gives
    // "CGRect".
    for (const auto &[names, code] : table)
        if (names.contains(t))
            return code;
    return t;
}

QString MakeTypeEncoding(const QString &returnType, const QStringList &argumentTypes)
{
    // "@:" stands for the receiver and the selector that every method gets first. For example,
    // "void" with arguments ("object") gives "v@:@".
    QString out = ConvertTypeEncoding(returnType) + QStringLiteral("@:");
    for (const QString &a : argumentTypes)
        out += ConvertTypeEncoding(a);
    return out;
}

bool WrappedIn(QString &text, const QString &opening, const QString &closing)
{
    // The size check keeps a lone "[" from counting as both opening and closing. mid drops exactly
    // one character at each end, so only one-character delimiters work.
    if (text.size() >= 2 && text.startsWith(opening) && text.endsWith(closing)) {
        text = text.mid(1, text.size() - 2);
        return true;
    }
    return false;
}

} // namespace ZolToolbar::ObjC
