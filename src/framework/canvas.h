#pragma once
// A drawing surface whose content comes from a paint hook.

#include <QPainter>
#include <QWidget>
#include <functional>

namespace framework {

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget *parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter &)> paint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!paint)
            return;
        QPainter p(this);
        paint(p);
    }
};

} // namespace framework
