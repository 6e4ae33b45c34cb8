#pragma once
// The font-and-colour tab panel. Its pages' children are placed by window
// coordinates; contentsOrigin() tells where the pages start inside the
// panel, which the layout needs before the panel is first shown (Qt lays the
// pages out only then).
//
// The tab row sits a few pixels below the panel's top edge
// (kTabRowInset), which keeps the label above the panel readable.

#include <QTabWidget>

class TabPanel : public QTabWidget {
    Q_OBJECT
public:
    explicit TabPanel(QWidget* parent = nullptr);

    // Room between the panel's top edge and its tab row.
    static constexpr int kTabRowInset = 5;

    // The top-left of the page area, in the panel's coordinates, for the
    // panel's current size.
    QPoint contentsOrigin() const;

signals:
    // Raised once by the window when every control exists (Window1::
    // OpenControls), so the font popup moves onto the page shown.
    void Open();
};
