// The toolbar's customisation palette: a box per item the user may hide.

#include "toolbar/platformobjects.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace ZolToolbar::Runtime::Platform {

// Opens at most one palette per toolbar; a later call only raises the open dialog.
void openPalette(ToolbarObj *tb, WindowObj *window)
{
    if (tb->palette) {
        tb->palette->raise();
        return;
    }
    // Parented to the window's widget when there is one. WA_DeleteOnClose deletes the dialog on
    // close, and the QPointer tb->palette then reads null, so the next call builds a new one.
    auto *dialog = new QDialog(window ? window->widget.data() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QObject::tr("Customize Toolbar"));
    auto *layout = new QVBoxLayout(dialog);
    const QStringList allowed = stringsOf(askDelegate(tb, "toolbarAllowedItemIdentifiers:", {Value(tb)}));
    const QStringList immovable = stringsOf(askDelegate(tb, "toolbarImmovableItemIdentifiers:", {Value(tb)}));
    QList<QPair<QString, QCheckBox *>> boxes;
    Value keep(tb);
    for (int i = 0; i < tb->items.size(); ++i) {
        auto *item = as<ToolbarItemObj>(tb->items[i].object());
        // One checkbox per item the delegate allows, spaces excluded. A delegate that does not
        // answer gives an empty list, so no boxes appear.
        if (!item || !allowed.contains(item->identifier) || isSpace(item->identifier))
            continue;
        // The text falls back from palette label to label to identifier.
        const QString text = item->paletteLabel.isEmpty() ? item->label : item->paletteLabel;
        auto *box = new QCheckBox(text.isEmpty() ? item->identifier : text, dialog);
        // Checked means shown. Immovable items get a disabled box, so their state cannot be
        // changed here.
        box->setChecked(!tb->hidden.contains(item->identifier));
        box->setEnabled(!immovable.contains(item->identifier));
        layout->addWidget(box);
        boxes.append({item->identifier, box});
        const QString id = item->identifier;
        QPointer<Object> guard(tb);
        // guard is a QPointer, so a toggle arriving after the toolbar is destroyed does nothing.
        QObject::connect(box, &QCheckBox::toggled, dialog, [guard, id, box](bool on) {
            guarded("customization", [&] {
                auto *t = as<ToolbarObj>(guard.data());
                if (!t)
                    return;
                if (on) {
                    // index becomes the position of the last item with this identifier, or 0 if
                    // none, and is passed to the delegate's insertion check.
                    int index = 0;
                    for (int k = 0; k < t->items.size(); ++k)
                        if (auto *it = as<ToolbarItemObj>(t->items[k].object()); it && it->identifier == id)
                            index = k;
                    // The check is made only when the delegate implements it. A refusal unchecks
                    // the box with signals blocked, so this handler does not run again and hidden
                    // is unchanged.
                    if (respondsTo(t->delegate, "toolbar:itemIdentifier:canBeInsertedAtIndex:")
                        && !askDelegate(t, "toolbar:itemIdentifier:canBeInsertedAtIndex:", {Value(t), Value(id), Value(qint64(index))}).toBool()) {
                        QSignalBlocker block(box);
                        box->setChecked(false);
                        return;
                    }
                    t->hidden.remove(id);
                } else {
                    t->hidden.insert(id);
                }
                // Re-applies every item's look, which shows or hides each slot according to
                // hidden.
                applySelection(t);
            });
        });
    }
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *defaults = buttons->addButton(QObject::tr("Use Default Set"), QDialogButtonBox::ResetRole);
    QPushButton *done = buttons->addButton(QObject::tr("Done"), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    QPointer<Object> guard(tb);
    // Sets each box to whether its identifier is in the delegate's default list. Each box whose
    // state changes fires toggled, so hiding and the insertion check go through the handler above.
    QObject::connect(defaults, &QPushButton::clicked, dialog, [guard, boxes] {
        guarded("customization", [&] {
            auto *t = as<ToolbarObj>(guard.data());
            if (!t)
                return;
            const QStringList defaultIds = stringsOf(askDelegate(t, "toolbarDefaultItemIdentifiers:", {Value(t)}));
            for (const auto &[id, box] : boxes)
                box->setChecked(defaultIds.contains(id));
        });
    });
    // Done only closes the dialog, which deletes it.
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::close);
    tb->palette = dialog;
    dialog->show();
}

} // namespace ZolToolbar::Runtime::Platform
