// NSImage: theme icons, the application's own images and the symbols drawn here.

#include "toolbar/platformobjects.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace ZolToolbar::Runtime::Platform {

namespace {

// ---- symbol images drawn here when the icon theme has none

QPixmap drawSymbol(const QString &name)
{
    // Draws onto a 64 by 64 transparent image. Every shape uses the same dark grey 5-pixel pen
    // with round caps and joins, so all symbols share one stroke weight.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x40, 0x40, 0x40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Each known name draws one shape in 64-pixel coordinates. Any other name returns an empty
    // pixmap before anything is drawn.
    if (name == QLatin1String("waveform.path.ecg")) {
        QPainterPath path;
        path.moveTo(4, 34);
        path.lineTo(18, 34);
        path.lineTo(24, 16);
        path.lineTo(32, 52);
        path.lineTo(40, 10);
        path.lineTo(46, 34);
        path.lineTo(60, 34);
        p.drawPath(path);
    } else if (name == QLatin1String("gearshape")) {
        // The gear is drawn around the origin moved to the centre. Eight teeth, each a radial line
        // from radius 20 to 28, are rotated 45 degrees apart (8 × 45 = 360). A rim of radius 19
        // and a hub of radius 7 follow.
        p.translate(32, 32);
        for (int i = 0; i < 8; ++i) {
            p.drawLine(QPointF(0, -20), QPointF(0, -28));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 19, 19);
        p.drawEllipse(QPointF(0, 0), 7, 7);
    } else if (name == QLatin1String("minus.circle")) {
        p.drawEllipse(QPointF(32, 32), 26, 26);
        p.drawLine(QPointF(18, 32), QPointF(46, 32));
    } else if (name == QLatin1String("square.and.arrow.down")) {
        QPainterPath tray;
        tray.moveTo(20, 24);
        tray.lineTo(10, 24);
        tray.lineTo(10, 58);
        tray.lineTo(54, 58);
        tray.lineTo(54, 24);
        tray.lineTo(44, 24);
        p.drawPath(tray);
        p.drawLine(QPointF(32, 6), QPointF(32, 42));
        p.drawLine(QPointF(22, 32), QPointF(32, 42));
        p.drawLine(QPointF(42, 32), QPointF(32, 42));
    } else {
        // The painter ends in its destructor here. The null pixmap becomes a null QIcon in the
        // caller's cache.
        return QPixmap();
    }
    // The painter is ended before the image is converted, so all drawing has finished when the
    // pixmap is made.
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

void registerImageClass()
{
    // Instances are ImageObj, so the methods below can cast an alloc result or self to ImageObj.
    Class *img = defineClass(QStringLiteral("NSImage"), QStringLiteral("NSObject"), make<ImageObj>);
    // Returns nil when symbolIcon knows no icon for the name, so callers get an image only when it
    // can show something. The accessibility description is stored as given.
    CLASSIMPL(img, "imageWithSystemSymbolName:accessibilityDescription:", {
        const QIcon icon = symbolIcon(arg(a, 0).toString());
        if (icon.isNull())
            return Value();
        Value image = send(self, "alloc");
        auto *o = me<ImageObj>(image.object());
        o->icon = icon;
        o->name = arg(a, 0).toString();
        o->description = arg(a, 1).toString();
        return image;
    });
    // Builds the image through the two-argument form, passing arguments 0 and 2, then stores
    // argument 1. If that form returned nil, as<ImageObj> yields null and the nil is returned
    // unchanged.
    CLASSIMPL(img, "imageWithSystemSymbolName:variableValue:accessibilityDescription:", {
        Value image = send(self, "imageWithSystemSymbolName:accessibilityDescription:", arg(a, 0), arg(a, 2));
        if (auto *o = as<ImageObj>(image.object()))
            o->variableValue = arg(a, 1).toDouble();
        return image;
    });
    CLASSIMPL(img, "imageNamed:", {
        // Named images are the application's own: the icon theme, or a resource
        // of that name.
        const QString name = arg(a, 0).toString();
        QIcon icon;
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            icon = QIcon::fromTheme(name);
        for (const QString &path : {QStringLiteral(":/%1").arg(name), QStringLiteral(":/%1.png").arg(name),
                                    QStringLiteral(":/%1.svg").arg(name), QStringLiteral(":/images/%1.png").arg(name)}) {
            // Candidates are tried in order: :/name, :/name.png, :/name.svg, :/images/name.png.
            // The isNull test makes the first hit win and skips every resource once a theme icon
            // was found. Example: "logo" with no theme icon and only :/logo.svg present takes the
            // third path. An empty name never matches anything.
            if (icon.isNull() && !name.isEmpty() && QFile::exists(path))
                icon = QIcon(path);
        }
        if (icon.isNull())
            return Value();
        Value image = send(self, "alloc");
        me<ImageObj>(image.object())->icon = icon;
        me<ImageObj>(image.object())->name = name;
        return image;
    });
    IMPL(img, "name", { return Value(me<ImageObj>(self)->name); });
    IMPL(img, "accessibilityDescription", { return Value(me<ImageObj>(self)->description); });
    // Reads -1 unless the image came through the variableValue form.
    IMPL(img, "symbolVariableValue", { return Value(me<ImageObj>(self)->variableValue); });
}

} // namespace ZolToolbar::Runtime::Platform

namespace ZolToolbar::Runtime {

using namespace Platform;

// Wraps a pixmap in a new NSImage instance, and a null pixmap gives nil. Only the icon is set, so
// name and description stay empty.
Value imageFromPixmap(const QPixmap &picture)
{
    if (picture.isNull())
        return Value();
    Value image = send(NSClassFromString(QStringLiteral("NSImage")), "alloc");
    me<ImageObj>(image.object())->icon = QIcon(picture);
    return image;
}

QIcon symbolIcon(const QString &name)
{
    // Maps each supported symbol name to theme icon names, tried in order. A name missing from
    // this table gets no icon at all, not even a drawn one.
    static const QHash<QString, QStringList> themeNames = {
        {QStringLiteral("waveform.path.ecg"), {QStringLiteral("utilities-system-monitor"), QStringLiteral("office-chart-line")}},
        {QStringLiteral("gearshape"), {QStringLiteral("preferences-system"), QStringLiteral("emblem-system")}},
        {QStringLiteral("minus.circle"), {QStringLiteral("list-remove")}},
        {QStringLiteral("square.and.arrow.down"), {QStringLiteral("document-save")}},
    };
    auto it = themeNames.constFind(name);
    if (it == themeNames.constEnd())
        return QIcon();
    // The first theme name the current icon theme provides wins. Only when none exists is the
    // symbol drawn here.
    for (const QString &theme : it.value())
        if (QIcon::hasThemeIcon(theme))
            return QIcon::fromTheme(theme);
    // Allocated once and never freed, so each symbol is drawn at most once for the life of the
    // process. An unknown-shape name cannot reach this point because of the table check above.
    static auto *drawn = new QHash<QString, QIcon>; // drawn once, kept for the process
    if (!drawn->contains(name))
        drawn->insert(name, QIcon(drawSymbol(name)));
    return drawn->value(name);
}

} // namespace ZolToolbar::Runtime
