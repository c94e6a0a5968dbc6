/*
 * Loads the toolbar framework library once, wraps runtime objects that may or may not be owned,
 * keeps the running system version and compares it with dotted text, and sends toolbar show and
 * style messages to a window's native handle. ZolSystem::Version builds its shared instance on
 * first use, and Testing::SetSystemVersion deletes it so that the next call reads the version
 * again. The style helpers check that version before they message the window, and LoadLibrary
 * takes its path from Testing::FrameworkPath.
 */
#include "toolbar/zolbase.h"

#include "toolbar/platformclasses.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QWidget>

#include <dlfcn.h>

namespace ZolToolbar {

namespace {
// Set only after a successful dlopen, so a failed load leaves the next LoadLibrary call free to
// try again.
bool mLibraryLoaded = false;
QString g_frameworkPath;

// The leading decimal number of a part, 0 when it does not start with one.
double leadingNumber(const QString &part)
{
    int end = 0;
    while (end < part.size() && (part[end].isDigit() || (part[end] == QLatin1Char('.') && end > 0)))
        ++end;
    bool ok = false;
    const double v = part.left(end).toDouble(&ok);
    return ok ? v : 0;
}

Runtime::Id windowHandle(QWidget *window)
{
    // A null window throws NilObjectException before any message is sent.
    if (!window)
        throw NilObjectException(QStringLiteral("The window is nil"));
    return Runtime::nativeWindow(window);
}
} // namespace

void ResetSystemVersionForTests()
{
    delete ZolSystem::sharedClass;
    ZolSystem::sharedClass = nullptr;
}

bool LoadLibrary()
{
    if (mLibraryLoaded)
        return true;
    const QString path = Testing::FrameworkPath();
    // Lazy binding, symbols shared with what the framework loads after it.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_GLOBAL);
    // dlerror may return null, in which case the message is empty; mLibraryLoaded stays false.
    if (!handle) {
        const char *error = dlerror();
        throw RuntimeException(QString::fromLocal8Bit(error ? error : ""), 0);
    }
    mLibraryLoaded = true;
    return true;
}

QString UUID()
{
    Runtime::Value uuid = Runtime::send(Runtime::NSClassFromString(QStringLiteral("NSUUID")), "UUID");
    return Runtime::send(uuid, "UUIDString").toString();
}

// ---------------------------------------------------------------- ZolBaseObject

ZolBaseObject::ZolBaseObject(Runtime::Id obj, bool owned)
{
    // An owned wrapper retains the object and releases it in the destructor; otherwise it only
    // borrows the pointer.
    if (owned) {
        mNeedsRelease = true;
        mObj = Runtime::send(obj, "retain").object();
    } else {
        mObj = obj;
    }
}

ZolBaseObject::~ZolBaseObject()
{
    if (mNeedsRelease)
        Runtime::send(mObj, "release");
}

void ZolBaseObject::Adopt(const Runtime::Value &created)
{
    mNeedsRelease = true;
    mObj = Runtime::send(created, "retain").object();
}

Runtime::Class *ZolBaseObject::NSClassFromString(const QString &name) const
{
    return Runtime::NSClassFromString(name);
}

// ---------------------------------------------------------------- ZolSystem

ZolSystem *ZolSystem::sharedClass = nullptr;

ZolSystem &ZolSystem::Version()
{
    if (!sharedClass)
        sharedClass = new ZolSystem;
    return *sharedClass;
}

ZolSystem::ZolSystem()
{
    Runtime::Value info = Runtime::send(Runtime::NSClassFromString(QStringLiteral("NSProcessInfo")), "processInfo");
    const QList<double> v = Runtime::send(info, "operatingSystemVersion").toStruct();
    Major = v.size() > 0 ? qint64(v[0]) : 0;
    Minor = v.size() > 1 ? qint64(v[1]) : 0;
    Patch = v.size() > 2 ? qint64(v[2]) : 0;
}

int ZolSystem::Operator_Compare(const QString &text) const
{
    QStringList parts = text.split(QLatin1Char('.'));
    // Pads to three parts, so "11" compares as 11.0.0, and a running 11.2.0 gives 1 because Minor
    // 2 is greater than 0.
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    const double fields[3] = {double(Major), double(Minor), double(Patch)};
    for (int i = 0; i < 3; ++i) {
        const double part = leadingNumber(parts[i]);
        if (fields[i] > part)
            return 1;
        if (fields[i] < part)
            return -1;
    }
    return 0;
}

// ---------------------------------------------------------------- helpers

namespace ZolToolbarHelpers {

void ToggleToolbar(QWidget *window)
{
    Runtime::send(windowHandle(window), "toggleToolbarShown:", nullptr);
}

ToolbarStyles ToolbarStyle(QWidget *window)
{
    Runtime::Id handle = windowHandle(window);
    // Below 10.16 the window is not asked and Automatic is returned; for example, 10.15.7 gives -1
    // against "10.16" because Minor 15 is less than 16.
    if (ZolSystem::Version() < "10.16")
        return ToolbarStyles::Automatic;
    return static_cast<ToolbarStyles>(Runtime::send(handle, "toolbarStyle").toInt());
}

void SetToolbarStyle(QWidget *window, ToolbarStyles style)
{
    Runtime::Id handle = windowHandle(window);
    if (ZolSystem::Version() >= "10.16")
        Runtime::send(handle, "setToolbarStyle:", static_cast<qint64>(style));
}

} // namespace ZolToolbarHelpers

namespace Testing {

void SetSystemVersion(int major, int minor, int patch)
{
    Runtime::setReportedSystemVersion(major, minor, patch);
    // Drops the cached version so that the next Version() call reads the newly reported one.
    ResetSystemVersionForTests();
}

void SetFrameworkPath(const QString &path)
{
    g_frameworkPath = path;
}

QString FrameworkPath()
{
    if (!g_frameworkPath.isEmpty())
        return g_frameworkPath;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libZolToolbar.so");
}

} // namespace Testing

} // namespace ZolToolbar
