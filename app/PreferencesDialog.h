#pragma once
// The preferences dialog: three pages (printer, print correction, other
// switches) chosen from a toolbar of three toggle buttons. Choosing a page
// from the toolbar resizes the window to the page's size with a 0.4-second
// animation that keeps its top-left corner in place; the page the dialog
// opens on is set without animation.
//
// Sizes are those of the window's content area, below the toolbar. The
// dialog itself is the toolbar strip plus the content area.

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolBar;
class QWidget;

namespace prefdlg {

// A page of the dialog: its toolbar button's caption, which is also the
// window's title, and its content size.
struct PageInfo {
    QString title;
    int width = 0;
    int height = 0;
};
// Pages 0 to 2; nothing (empty title, 0 x 0) for any other number.
PageInfo pageInfo(int64_t page);

// The laid-out content size and title, before any page is shown.
constexpr int kLayoutWidth = 500;
constexpr int kLayoutHeight = 280;
QString layoutTitle(); // "環境設定"

constexpr int kAnimationMs = 400;

// The geometry an animated page switch ends at, for a window whose chrome
// (the part above the content area) is chrome high: the left and top edges
// stay, the window becomes width wide and height + chrome high, growing or
// shrinking downwards and to the right.
QRect animatedGeometry(const QRect& current, int width, int height, int chrome);

// A measured width in tenths of a millimetre as the dialog shows it:
// 900 -> "90", 905 -> "90.5", 1190 -> "119".
QString widthText(int64_t tenths);
// A width field's text in tenths of a millimetre: the number before the
// first "." times ten plus the first digit after it; "" or a text without a
// leading number gives 0. Only the first digit after the point counts.
int64_t widthFromText(const QString& text);

// The notice for a measured width of one page size (0 FD to 3 CD 12x12)
// that the dialog refuses (see prefs::measuredWidthAllowed), naming the
// widths it takes; empty for a width it takes.
QString widthRefusal(int size, int64_t measured);
QString widthRefusalExplanation();

// Page of a toolbar item name: ToolItem1 0, ToolItem2 1, ToolItem3 2, else 0.
int64_t GetPageNo(const QString& itemName);

} // namespace prefdlg

class PrefDlg : public QDialog {
    Q_OBJECT
public:
    explicit PrefDlg(QWidget* parent = nullptr);
    ~PrefDlg() override;

    // True when the dialog was left with "保存".
    bool pReturn = false;

    // Shows a page on opening: pushes its button, shows another page first
    // and then the page itself, animated or not.
    void InitApp(int64_t page, bool animate);
    void PushButtonItem(int64_t page);
    void InitMovePage(int64_t page);
    void MovePage(int64_t page, bool animate);
    void ResizeWindow(int width, int height, bool animate);

    // The toolbar's handlers.
    void ToolbarPrefDlg1_Open();
    void ToolbarPrefDlg1_Action(QAction* item);

    // The buttons' handlers and the dependent switch.
    void PushButton1_Action();
    void PushButton2_Action();
    void CheckBox5_Action();

    // The content area's size (the window without its toolbar).
    QSize contentSize() const;
    int currentPage() const;
    // The page-switch animation, while one has been started.
    QPropertyAnimation* pageAnimation() const { return m_animation; }

    // Escape presses "キャンセル".
    void reject() override;

    // Controls, by their names.
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QToolBar* ToolbarPrefDlg1 = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* ToolItem3 = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QLineEdit* EditField1 = nullptr;
    QLineEdit* EditField2 = nullptr;
    QLineEdit* EditField3 = nullptr;
    QLineEdit* EditField4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBottomControls();
    void setContentSize(int width, int height);

    QWidget* m_content = nullptr;
    QWidget* m_separator = nullptr;
    QPropertyAnimation* m_animation = nullptr;
};

namespace prefdlg {
// The toolbar images, opened from the program's share folder the first time
// each is asked for and kept for the run; a missing file gives no image.
QIcon toolbarImage(const QString& name);
} // namespace prefdlg
