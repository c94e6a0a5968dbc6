// Draws the pictures of the About, permission and retro windows into
// src/windows/pictures/. Run it again after changing a drawing:
//   g++ -std=c++20 -fPIC scripts/pictures/drawpictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/drawpictures
//   QT_QPA_PLATFORM=offscreen /tmp/drawpictures src/windows/pictures

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

QImage canvas(int w, int h, QColor fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// The program's icon: a rounded tile with two pause bars over a load gauge.
void drawIcon(QPainter &p, QRectF r)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = r.width();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x3A, 0x7B, 0xF2));
    g.setColorAt(1, QColor(0x6A, 0x3F, 0xD8));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04), s * 0.22, s * 0.22);
    // Gauge arc.
    QPen arc(QColor(255, 255, 255, 110), s * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    const QRectF gauge(r.left() + s * 0.2, r.top() + s * 0.2, s * 0.6, s * 0.6);
    p.drawArc(gauge, 210 * 16, -240 * 16);
    QPen hot(QColor(0x7C, 0xF2, 0xB0), s * 0.07, Qt::SolidLine, Qt::RoundCap);
    p.setPen(hot);
    p.drawArc(gauge, 210 * 16, -90 * 16);
    // Pause bars.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal bw = s * 0.09, bh = s * 0.3, cy = r.top() + s * 0.5 - bh / 2;
    p.drawRoundedRect(QRectF(r.left() + s * 0.5 - bw * 1.6, cy, bw, bh), bw * 0.3, bw * 0.3);
    p.drawRoundedRect(QRectF(r.left() + s * 0.5 + bw * 0.6, cy, bw, bh), bw * 0.3, bw * 0.3);
}

// Square, as an icon theme's 128x128 folder holds: the tile centred.
QImage icon()
{
    QImage img = canvas(128, 128);
    QPainter p(&img);
    drawIcon(p, QRectF(2, 2, 124, 124));
    return img;
}

QImage alert()
{
    QImage img = canvas(72, 63);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    tri.moveTo(36, 4);
    tri.lineTo(68, 59);
    tri.lineTo(4, 59);
    tri.closeSubpath();
    QLinearGradient g(0, 0, 0, 63);
    g.setColorAt(0, QColor(0xFF, 0xD5, 0x4A));
    g.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
    p.setPen(QPen(QColor(0xC7, 0x7C, 0x02), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(g);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2F, 0x2F, 0x2F));
    p.drawRoundedRect(QRectF(32.5, 20, 7, 24), 3, 3);
    p.drawEllipse(QPointF(36, 51), 4, 4);
    return img;
}

// A settings row: the program's icon and name, and its switch turned on.
QImage systemSettings()
{
    QImage img = canvas(449, 77, Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), 1));
    p.setBrush(QColor(0xF6, 0xF6, 0xF6));
    p.drawRoundedRect(QRectF(0.5, 0.5, 448, 76), 10, 10);
    drawIcon(p, QRectF(14, 14, 48, 48));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(QRectF(76, 14, 250, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quolvex"));
    f.setBold(false);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(0x6A, 0x6A, 0x6A));
    p.drawText(QRectF(76, 38, 250, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Desktop windows"));
    // The switch, on.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x34, 0xC7, 0x59));
    p.drawRoundedRect(QRectF(380, 26, 50, 26), 13, 13);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(406, 28, 22, 22));
    return img;
}

QFont retroFont(int px, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The face of an old desktop window: close box and striped title strip on
// top, a button under the strip at the right, a content area, a scroll bar
// and a status strip at the foot.
QImage retroWindow()
{
    QImage img = canvas(381, 373, Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 380, 372);
    // Title strip: stripes, the close box, the title in a white gap.
    for (int y = 4; y <= 17; y += 2)
        p.drawLine(2, y, 378, y);
    p.fillRect(6, 3, 17, 16, Qt::white);
    p.drawRect(8, 4, 12, 12);
    p.setFont(retroFont(12, true));
    const QRect titleGap(150, 2, 82, 18);
    p.fillRect(titleGap, Qt::white);
    p.drawText(titleGap, Qt::AlignCenter, QStringLiteral("Untitled"));
    p.drawLine(0, 21, 380, 21);
    // The button under the strip.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 3));
    p.drawRoundedRect(QRectF(274.5, 29.5, 95, 37), 9, 9);
    p.setPen(QPen(Qt::black, 1));
    p.setFont(retroFont(12, true));
    p.drawText(QRectF(274, 29, 96, 38), Qt::AlignCenter, QStringLiteral("Do not\npress"));
    p.setRenderHint(QPainter::Antialiasing, false);
    // A toolbar line of the content, and the content.
    p.setFont(retroFont(11, false));
    p.drawText(QRect(10, 30, 250, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("3 items        212K in disk"));
    p.drawText(QRect(10, 50, 250, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quolvex Classic"));
    p.drawLine(0, 78, 380, 78);
    p.drawLine(0, 80, 380, 80);
    // Icons in the content area: a small computer, a folder, a document.
    auto label = [&p](int x, int y, const QString &text) {
        p.setFont(retroFont(11, false));
        p.drawText(QRect(x - 40, y, 80, 16), Qt::AlignCenter, text);
    };
    // Computer.
    p.drawRect(40, 110, 40, 34);
    p.drawRect(46, 115, 28, 20);
    p.fillRect(52, 121, 3, 3, Qt::black);
    p.fillRect(65, 121, 3, 3, Qt::black);
    p.drawLine(55, 130, 65, 130);
    p.drawRect(36, 144, 48, 10);
    label(60, 158, QStringLiteral("System"));
    // Folder.
    p.drawRect(150, 118, 46, 32);
    p.drawRect(150, 112, 18, 6);
    label(173, 158, QStringLiteral("Utilities"));
    // Document.
    p.drawRect(268, 108, 32, 42);
    p.drawLine(290, 108, 300, 118);
    for (int y = 122; y < 146; y += 5)
        p.drawLine(273, y, 294, y);
    label(284, 158, QStringLiteral("Read Me"));
    // Second row: the program's tile, drawn in one bit.
    p.drawRect(40, 210, 40, 40);
    p.fillRect(50, 220, 6, 20, Qt::black);
    p.fillRect(64, 220, 6, 20, Qt::black);
    label(60, 256, QStringLiteral("Quolvex"));
    // Scroll bar beside the content.
    p.drawLine(361, 80, 361, 340);
    for (int y = 82; y < 340; y += 2)
        for (int x = 363 + (y / 2) % 2; x < 380; x += 2)
            p.drawPoint(x, y);
    p.fillRect(362, 81, 18, 16, Qt::white);
    p.drawRect(362, 81, 17, 16);
    p.fillRect(362, 322, 18, 17, Qt::white);
    p.drawRect(362, 322, 17, 17);
    p.drawLine(0, 340, 380, 340);
    return img;
}

// The old system error box: a bomb, the message and a restart button.
QImage retroError()
{
    QImage img = canvas(368, 125, Qt::white);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 367, 123);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(4, 4, 359, 115);
    p.setPen(QPen(Qt::black, 1));
    // Bomb.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(42, 52), 18, 18);
    p.fillRect(QRectF(52, 28, 10, 10), Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2));
    QPainterPath fuse;
    fuse.moveTo(58, 28);
    fuse.quadTo(62, 18, 70, 20);
    p.drawPath(fuse);
    p.setPen(QPen(Qt::black, 1));
    for (int a = 0; a < 8; ++a) {
        QLineF ray = QLineF::fromPolar(7, a * 45).translated(72, 18);
        p.drawLine(ray);
    }
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(36, 46), 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setFont(retroFont(13, true));
    p.drawText(QRect(84, 24, 270, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sorry, a system error occurred."));
    p.setFont(retroFont(12, false));
    p.drawText(QRect(84, 48, 270, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("“Quolvex”   ID = 02"));
    // Restart button with its heavy default frame.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3));
    p.drawRoundedRect(QRectF(262.5, 80.5, 86, 28), 8, 8);
    p.setPen(QPen(Qt::black, 1));
    p.setFont(retroFont(12, true));
    p.drawText(QRectF(262, 80, 87, 29), Qt::AlignCenter, QStringLiteral("Restart"));
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = icon().save(out.filePath(QStringLiteral("icnquolvex.png")));
    ok = alert().save(out.filePath(QStringLiteral("alert.png"))) && ok;
    ok = systemSettings().save(out.filePath(QStringLiteral("quolvexsystemsettings.png"))) && ok;
    ok = retroWindow().save(out.filePath(QStringLiteral("macos7window.png"))) && ok;
    ok = retroError().save(out.filePath(QStringLiteral("macos7error.png"))) && ok;
    return ok ? 0 : 1;
}
