/*
 * Moves a QTabWidget's tab row and page area down by kTabRowInset, using a proxy style that the
 * panel installs on itself. It also reports where the page area starts, so the layout can place
 * page children before Qt first lays the pages out.
 */
#include "mainwindow/TabPanel.h"

#include <QProxyStyle>
#include <QStyleOptionTabWidgetFrame>

namespace {

// Moves the tab row and the pane down by the inset.
class InsetTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subElementRect(element, option, widget);
        switch (element) {
        case SE_TabWidgetTabBar:
            // The tab bar keeps its height and moves down whole, while the pane and contents lose
            // the inset from their top, so their bottom edge stays where it was.
            r.translate(0, TabPanel::kTabRowInset);
            break;
        case SE_TabWidgetTabPane:
        case SE_TabWidgetTabContents:
            r.setTop(r.top() + TabPanel::kTabRowInset);
            break;
        default:
            break;
        }
        return r;
    }
};

} // namespace

TabPanel::TabPanel(QWidget* parent)
    : QTabWidget(parent)
{
    auto* style = new InsetTabStyle();
    // Parenting the style to the panel ties the style's lifetime to the panel, because setStyle
    // does not take ownership.
    style->setParent(this);
    setStyle(style);
}

QPoint TabPanel::contentsOrigin() const
{
    QStyleOptionTabWidgetFrame opt;
    // The option is filled from the panel's current state, so the rect comes from the inset style
    // without waiting for the pages to be laid out.
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, this).topLeft();
}
