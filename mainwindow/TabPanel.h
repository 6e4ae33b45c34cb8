#pragma once
// The font-and-colour tab panel. Its pages' children are placed by window
// coordinates; contentsOrigin() tells where the pages start inside the
// panel, which the layout needs before the panel is first shown (Qt lays the
// pages out only then).

#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>

class TabPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit TabPanel(QWidget* parent = nullptr) : QTabWidget(parent) {}

    // The top-left of the page area, in the panel's coordinates, for the
    // panel's current size.
    QPoint contentsOrigin() const
    {
        QStyleOptionTabWidgetFrame opt;
        initStyleOption(&opt);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, this).topLeft();
    }

signals:
    // The framework's open of the panel, raised once after the window is built.
    void Open();
};
