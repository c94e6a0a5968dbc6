// Row painting of the main list and the header icon.

#include "applist/appstate.h"
#include "framework/emojitext.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"

#include <QPainter>
#include <QPalette>

namespace listactions {

bool isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so any window colour below the midpoint counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

RowBackground rowBackgroundFor(int row, int rowCount, const QString &name, bool selected,
                               const QHash<QString, QString> &states, bool dark)
{
    RowBackground out;
    // Parity is checked before the range, so an even row outside the list still gets a stripe.
    if (row % 2 == 0)
        out.stripe = dark ? QColor(45, 45, 45) : QColor(240, 240, 240);
    // Rows outside the list get only the stripe, and painted stays false.
    if (row < 0 || row >= rowCount)
        return out;
    const auto state = states.constFind(name);
    // Only a name in the table whose trimmed state equals the paused state gets a fill. Unknown
    // names keep the list's own background.
    if (state == states.constEnd() || state.value().trimmed() != appstate::Paused)
        return out;
    // A selected paused row gets the same grey in both appearances, in place of the selection
    // highlight.
    if (selected)
        out.fill = QColor(95, 95, 95);
    else
        out.fill = dark ? QColor(70, 80, 90) : QColor(205, 217, 224);
    out.painted = true;
    return out;
}

QColor glyphColour(bool hover, const QPalette &palette)
{
    // The design greys are for a light window; on a dark one they would
    // vanish, so the same contrast is taken from the other end.
    const int grey = hover ? 0x45 : 0x5E;
    // At rest on a dark window, 0x5E (94) becomes 255 - 94 = 161. On hover, 0x45 (69) becomes 186.
    return isDark(palette) ? QColor(255 - grey, 255 - grey, 255 - grey) : QColor(grey, grey, grey);
}

} // namespace listactions

bool MainWindow::AppListBox_PaintCellBackground(QPainter *g, int row, int, const QRect &rect, bool selected)
{
    // The name is read only for rows inside the list, so CellTextAt is never asked for a missing
    // row. The dark test uses the list's palette when the list exists, and the window's otherwise.
    const listactions::RowBackground bg = listactions::rowBackgroundFor(
        row, AppListBox ? AppListBox->RowCount() : 0,
        AppListBox && row >= 0 && row < AppListBox->RowCount() ? AppListBox->CellTextAt(row, 0) : QString(),
        selected, AppStateList, listactions::isDark(AppListBox ? AppListBox->palette() : palette()));
    if (bg.stripe)
        g->fillRect(rect, *bg.stripe);
    if (bg.fill)
        g->fillRect(rect, *bg.fill);
    // True only for paused rows, which tells the list that its own background and selection must
    // not be painted.
    return bg.painted;
}

bool MainWindow::AppListBox_PaintCellText(QPainter *g, int row, int column, const QRect &rect, bool selected)
{
    // Only column 2 is drawn here. Other columns return false and are left to the list.
    if (column != 2 || !AppListBox)
        return false;
    // The list's font at the design size 10, in pixels as the list's own.
    QFont font = AppListBox->font();
    font.setPixelSize(10);
    g->setFont(font);
    const QPalette &pal = AppListBox->palette();
    g->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The text is inset 4 px from the left edge and vertically centred.
    framework::drawColourEmojiText(*g, rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                   AppListBox->CellTextAt(row, 2));
    return true;
}

void MainWindow::AppIconCanvas_Paint(QPainter &g)
{
    if (AppIcon.isNull() || !AppIconCanvas)
        return;
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole pixmap is stretched to the canvas size, so its aspect ratio is not kept.
    g.drawPixmap(QRectF(0, 0, AppIconCanvas->width(), AppIconCanvas->height()), AppIcon,
                 QRectF(0, 0, AppIcon.width(), AppIcon.height()));
}
