/*
 * Forwards an NSToolbar's five callbacks to the window's NSToolbar1_ methods of the same names, so
 * the window answers every identifier question and item press.
 */
#pragma once
// A window's toolbar member NSToolbar1 reports to the window's handlers named
// after it (NSToolbar1_AllowedItemIdentifiers, ..., NSToolbar1_ItemPressed).

#include "toolbar/nstoolbar.h"

namespace ZolToolbar {

// Each lambda captures the raw window pointer, so the window must outlive any call the toolbar
// makes through these members; the toolbar argument is ignored.
template <class Window>
void ConnectToolbarHandlers(NSToolbar &toolbar, Window *window)
{
    toolbar.AllowedItemIdentifiers = [window](NSToolbar &) { return window->NSToolbar1_AllowedItemIdentifiers(); };
    toolbar.DefaultItemIdentifiers = [window](NSToolbar &) { return window->NSToolbar1_DefaultItemIdentifiers(); };
    toolbar.ImmovableItemIdentifiers = [window](NSToolbar &) { return window->NSToolbar1_ImmovableItemIdentifiers(); };
    toolbar.ItemCanBeInsertedAtIndex = [window](NSToolbar &, const QString &identifier, qint64 index) {
        return window->NSToolbar1_ItemCanBeInsertedAtIndex(identifier, index);
    };
    toolbar.ItemPressed = [window](NSToolbar &, const NSToolbar::ItemPtr &item) { window->NSToolbar1_ItemPressed(item); };
}

} // namespace ZolToolbar
