#pragma once
// The ground of the toolbar layer: loading the toolbar framework library, fresh
// identifiers, the base of every wrapper, the running system version and the
// window helpers.

#include "toolbar/errors.h"
#include "toolbar/objcruntime.h"

#include <QString>

class QWidget;

namespace ZolToolbar {

// Loads the toolbar framework library once per process, from ../lib beside the
// executable's folder. Always answers true; a failure raises RuntimeException
// with the loader's text and leaves the next call to try again.
bool LoadLibrary();

// A new identifier text (a UUID in upper case, without braces).
QString UUID();

// The base of every wrapper: it holds one runtime object. A wrapper constructed
// owned holds a reference of its own and gives it back when it is destroyed.
class ZolBaseObject {
public:
    ZolBaseObject(Runtime::Id obj, bool owned);
    virtual ~ZolBaseObject();
    ZolBaseObject(const ZolBaseObject &) = delete;
    ZolBaseObject &operator=(const ZolBaseObject &) = delete;

    Runtime::Id Handle() const { return mObj; }

protected:
    ZolBaseObject() = default;
    // Takes the object the wrapper created itself: the creation's reference
    // becomes the wrapper's, so the object goes with the wrapper.
    void Adopt(const Runtime::Value &created);
    Runtime::Class *NSClassFromString(const QString &name) const;

    Runtime::Id mObj = nullptr;
    bool mNeedsRelease = false;
};

// The running system version, read once per process.
class ZolSystem {
public:
    static ZolSystem &Version();
    // -1, 0 or 1 as the running version is older than, the same as or newer than
    // the dotted text; missing parts count as 0, parts after the third are ignored.
    int Operator_Compare(const QString &text) const;

    friend bool operator<(const ZolSystem &v, const QString &t) { return v.Operator_Compare(t) < 0; }
    friend bool operator>=(const ZolSystem &v, const QString &t) { return v.Operator_Compare(t) >= 0; }
    friend bool operator>(const ZolSystem &v, const QString &t) { return v.Operator_Compare(t) > 0; }
    friend bool operator<=(const ZolSystem &v, const QString &t) { return v.Operator_Compare(t) <= 0; }
    friend bool operator==(const ZolSystem &v, const QString &t) { return v.Operator_Compare(t) == 0; }
    friend bool operator<(const ZolSystem &v, const char *t) { return v < QString::fromUtf8(t); }
    friend bool operator>=(const ZolSystem &v, const char *t) { return v >= QString::fromUtf8(t); }
    friend bool operator>(const ZolSystem &v, const char *t) { return v > QString::fromUtf8(t); }
    friend bool operator<=(const ZolSystem &v, const char *t) { return v <= QString::fromUtf8(t); }
    friend bool operator==(const ZolSystem &v, const char *t) { return v == QString::fromUtf8(t); }

private:
    ZolSystem();
    qint64 Major = 0;
    qint64 Minor = 0;
    qint64 Patch = 0;
    static ZolSystem *sharedClass;
    friend void ResetSystemVersionForTests();
};

// The window toolbar styles, passed to the window unchanged.
enum class ToolbarStyles : qint64 { Automatic = 0, Expanded = 1, Preference = 2, Unified = 3, UnifiedCompact = 4 };

namespace ZolToolbarHelpers {
// Shows the window's toolbar when hidden, hides it when shown.
void ToggleToolbar(QWidget *window);
// 0 below 10.16; otherwise the window's style.
ToolbarStyles ToolbarStyle(QWidget *window);
// Takes effect from 10.16 on; below, nothing is sent.
void SetToolbarStyle(QWidget *window, ToolbarStyles style);
} // namespace ZolToolbarHelpers

// Test seams.
namespace Testing {
// The system version the process reports from now on; the version object is
// read again at its next use.
void SetSystemVersion(int major, int minor, int patch);
// Where LoadLibrary looks for the framework (empty: the default place).
void SetFrameworkPath(const QString &path);
QString FrameworkPath();
} // namespace Testing

} // namespace ZolToolbar
