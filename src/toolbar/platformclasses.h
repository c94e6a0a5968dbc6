#pragma once
// The platform classes of the object runtime (strings, arrays, sets, dictionaries,
// UUIDs, process info, images, JSON, menus, views, toolbar items, toolbars and
// windows), implemented over Qt. They are registered with the runtime the first
// time it is used. The toolbar framework library subclasses some of them.

#include "toolbar/objcruntime.h"

#include <QIcon>
#include <QPixmap>

class QAction;
class QToolBar;
class QWidget;

namespace ZolToolbar::Runtime {

void registerPlatformClasses();

// The text of a string object (NSString), "" for any other object.
QString stringOfObject(Id object);

// A new string object holding the text.
Value makeString(const QString &text);

// The native window of a Qt window: one object per widget, kept by the widget
// until it is destroyed.
Id nativeWindow(QWidget *window);

// A new image object from a picture; nil for a null picture.
Value imageFromPixmap(const QPixmap &picture);

// The image of a system symbol name: a theme icon, else one drawn here; a null
// icon for a name we do not know.
QIcon symbolIcon(const QString &name);

// A new view object around a widget that someone else owns.
Value viewForWidget(QWidget *widget);

// What Qt shows for a runtime object, for tests and diagnostics.
QToolBar *qtToolbarOf(Id toolbar);
QAction *qtActionOf(Id itemOrMenuItem);
QWidget *qtWidgetOf(Id view);
QWidget *qtWidgetOfWindow(Id window);

// The system version the process-info object reports (14.0.0 unless a test set another).
void setReportedSystemVersion(int major, int minor, int patch);

} // namespace ZolToolbar::Runtime
