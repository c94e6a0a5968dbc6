#pragma once
// A small window carrying a toolbar built only through the toolbar layer's
// wrappers: a plain item, a space and a search field. It records what the
// toolbar reports.

#include "toolbar/zoltoolbar.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QLineEdit;
class QToolButton;

class ToolbarTestWindow : public QMainWindow {
public:
    ToolbarTestWindow();
    ~ToolbarTestWindow() override;

    std::unique_ptr<ZolToolbar::NSToolbar> toolbar;
    std::shared_ptr<ZolToolbar::NSToolbarItem> infoItem;
    std::shared_ptr<ZolToolbar::NSToolbarItem> space;
    std::shared_ptr<ZolToolbar::NSSearchToolbarItem> search;

    QList<std::shared_ptr<ZolToolbar::NSToolbarItem>> pressed;
    QStringList texts;

    // What Qt shows for them.
    QToolButton *infoButton() const;
    QLineEdit *searchEdit() const;
    QWidget *spaceWidget() const;
};
