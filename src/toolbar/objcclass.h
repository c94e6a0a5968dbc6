#pragma once
// Builds classes of the object runtime while the program runs: the delegate
// classes through which toolbar and menu callbacks reach their wrappers.

#include "toolbar/errors.h"
#include "toolbar/objcruntime.h"

#include <QStringList>

namespace ZolToolbar::ObjC {

class ObjCException : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

class ObjCClass {
public:
    // A new class registered under `className`, or under that name followed by
    // "_" and a counter when a builder already took it. The class goes with
    // its builder (once its last instance is gone); its name is not given again.
    ObjCClass(const QString &className, const QString &superclassName, qint64 extraBytes);
    explicit ObjCClass(Runtime::Class *cls);
    virtual ~ObjCClass();
    ObjCClass(const ObjCClass &) = delete;
    ObjCClass &operator=(const ObjCClass &) = delete;

    void AddMethod(const QString &selectorName, Runtime::IMP implementation, const QString &typeEncoding);
    void AddMethodWithTypeNames(const QString &selectorName, Runtime::IMP implementation, const QString &returnType,
                                const QStringList &argumentTypes);
    void AddProtocol(const QString &protocolName);
    // A new instance (alloc, init, retain): the caller owns one reference and
    // gives it back with `release`.
    Runtime::Id CreateInstance();
    // A new instance, not initialised, with one reference the caller owns.
    Runtime::Id AllocClass();
    bool Check();
    Runtime::Class *Handle() const { return mClass; }
    bool HasMethods() const { return mHasMethods; }
    bool HasProtocol() const { return mHasProtocol; }

    static QString GetSignature(Runtime::Class *cls, const QString &selectorName);

private:
    Runtime::Class *mClass = nullptr;
    bool mBuilt = false; // made by this builder, disposed with it
    QStringList mAddedSelectors;
    QStringList mAddedProtocols;
    bool mHasMethods = false;
    bool mHasProtocol = false;
};

QString ConvertTypeEncoding(const QString &typeName);
QString MakeTypeEncoding(const QString &returnType, const QStringList &argumentTypes);
bool WrappedIn(QString &text, const QString &opening, const QString &closing);

} // namespace ZolToolbar::ObjC
