#pragma once
// The main window: the controller of the program. It holds the current
// design, the anniversary list and the grid tables, and offers the
// operations of every subsystem as methods. The methods are thin: each hands
// the window's own state to the plain functions of its subsystem folder,
// where the logic lives and is tested on its own.

#include "anniversaries/Anniversary.h"
#include "anniversaries/AnniversaryFile.h"
#include "app/AppWindow.h"
#include "documents/DesignRecord.h"
#include "render/PageSource.h"
#include "platform/Folders.h"
#include "platform/RememberedFolder.h"

// The window's control classes, so every handler can use the controls.
#include "mainwindow/ClrCanvas.h"
#include "mainwindow/LittleArrows.h"
#include "mainwindow/ListBox.h"
#include "mainwindow/PathLabel.h"
#include "mainwindow/PopupCocoa.h"
#include "mainwindow/PreviewCanvas.h"
#include "mainwindow/ProgressWheel.h"
#include "mainwindow/TabPanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class QPainter;
class PreviewCanvas;
namespace settings {
struct Binding;
}

namespace documents {
enum class LoadStatus;
enum class ChosenFile;
} // namespace documents

class Window1 : public QMainWindow, public AppWindow {
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // What the application object reaches (AppWindow).
    QMainWindow* appWidget() override { return this; }
    bool hasUnsavedChanges() const override { return pChanged; }

    // ---- state ---------------------------------------------------------
    documents::DesignRecord pDataset;        // the design shown
    anniversaries::AnniversaryList pAnvsy;   // the anniversary list
    // The grid rows kept for a design whose rows have no table (an unknown
    // page size, an "extra" of 2 or more): those of the last design shown
    // that had one. Every page computes its own grid from its design.
    std::vector<int64_t> pWEEKline;

    // ---- grid rows (Window1Grid.cpp) -------------------------------------
    // Keeps the rows of the design shown in pWEEKline when it has a row table.
    void InitWeekLine();

    // ---- anniversaries (Window1Anniversaries.cpp) -------------------------------
    // Reads "anvsy" into pAnvsy once, while the window opens.
    void LoadAnvsy();
    // Writes pAnvsy to "anvsy" at shutdown. An empty list writes nothing,
    // unless the file read at start held records: those were deleted, and
    // the file is replaced by an empty one so they do not come back. A file
    // the start could not read is never written over: a list is then told
    // as not saved.
    QString SaveAnvsy() override;
    // The anniversary dialog (Edit menu, toolbar): replaces pAnvsy with the
    // dialog's rows when they were changed and repaints the preview. The
    // list is not part of the design, so the change flag is left alone.
    void ShowAnnDlg();

    // ---- documents: design record and data-set files (Window1Documents.cpp) --
    QString pFdata;                      // the design's data-set file; empty when it has none
    QString pFroot;                      // the data-set folder; may not exist yet
    std::array<int64_t, 4> pCanvas1W{};  // page width in points by page-size index
    std::array<int64_t, 4> pCanvas1H{};  // page height in points by page-size index
    void InitVal();
    void InitDataset();
    void InitDefault();
    bool SaveDataset(const QString& file);
    // Replaces the design shown by the file's (Loaded). A file that cannot
    // be opened or is damaged leaves the design as it was and is told with
    // the notice of noticeNotLoaded.
    documents::LoadStatus LoadDataset(const QString& file);
    // The rows of the font-name popup, which stand for the installed fonts.
    QStringList fontPopupRows() const;

    // ---- documents: data-set list, save/open flows, background pictures -----
    // (Window1DataSets.cpp)
    bool pChanged = false;  // the design has changes that no save has written; set through wChanged
    QString pLBname;        // the file name of the list row selected when ListBox1_Change last ran, "" for none
    void wChanged(bool changed);
    void MakeDatasetList();
    // The row of the data set of that file name, -1 for none.
    int SaveFileLB(const QString& name) const;
    // The file name of a row (its hidden column): the name the row shows
    // unless that is no UTF-8 name (platform/FileNames.h).
    QString datasetFileOfRow(int row) const;
    void ListBox1_Change();
    // Save (false) or Save As (true); true when the design was written.
    bool SaveFile(bool saveAs);
    // Opens the selected row's data set (true) or one chosen in the open dialog (false).
    void LoadFile(bool fromList);
    // The one notice for a data set that is not loaded, whether it was
    // picked in the list or chosen in the open dialog: "ファイルを開けません。",
    // explained as no data set when the file opens but is none (or is
    // damaged after its tag).
    void noticeNotLoaded(documents::ChosenFile why);
    // Asks whether to save a changed design before it is replaced, the window
    // closes or the application quits. False when the user keeps the changed
    // design ("キャンセル", or the save it asked for was cancelled or failed):
    // the caller then stops.
    bool SaveCheck() override;
    void GetPictFile();
    void GetPictFolder();
    void PushButton1_Action();
    // Where the export dialog opens: the user's pictures folder, then the
    // folder last chosen in it for the rest of the run. (The background
    // picture's dialogs open in the data-set folder, as the data-set
    // dialogs do.)
    platform::RememberedFolder pExportFolder{platform::picturesFolder};
    // Selects a list row in code (-1 for none) without switching designs:
    // the handler only records the row's name.
    void selectDatasetRowQuietly(int row);
    // The list row of the design shown (its file in the data-set folder), or -1.
    int rowOfDesignShown() const;
    // The File menu's Save (and the toolbar's) follow pChanged.
    void updateSaveEnabling();
    // The window's part of the menu enabling: Open, Save As and Print always,
    // Save only while the design is changed.
    void Event_EnableMenuItems();

    // ---- page renderer (Window1Render.cpp) ------------------------------------
    platform::Picture pPicBG;  // per-month background taken last
    // What the preview, the export and the print run draw pages from: the
    // design, the anniversaries, pPicBG and the kept grid rows.
    render::PageSource pageSource();
    // The preview: a page-sized canvas showing the start month. CreatePreview
    // makes it (on the central widget, creating one when there is none) so
    // the layout can place it; the constructor calls it.
    PreviewCanvas* Canvas1 = nullptr;
    void CreatePreview();
    void Canvas1_Paint(QPainter& g);
    // Saves the start month's page as a JPEG picture (File > 画像書き出し...).
    void ExportCanvas1();

    // ---- printing and export -------------------------------------------------
    // The print run (Window1Print.cpp): the logic is print::PrintRun's; this
    // hands it the design, the preferences, the page-setup record and the
    // renderer's page of pageSource(), and shows the notice it hands back.
    void PrintSheet();

    // ---- window layout, lifecycle and commands ----------------------------------
    // The controls, by their numbered names (also their objectName). Each is
    // created with its layout values before any handler is connected
    // (Window1Layout.cpp). Popups and the list raise Change(), swatches
    // ClrChanged(), the arrows Up()/Down(), the tab panel currentChanged and
    // Open(); canvases paint through their paintHandler.
    QWidget* content = nullptr;          // the 780 x 660 content area
    // data-set list
    QLabel* StaticText21 = nullptr;
    ListBox* ListBox1 = nullptr;
    // print range
    QLineEdit* EditField1 = nullptr;
    LittleArrows* LittleArrows1 = nullptr;
    PopupCocoa* PopupMenu1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    // Canvas1, the page preview, is with the page renderer's members above.
    // settings group
    PopupCocoa* PopupMenu5 = nullptr;    // cutline
    QPushButton* PushButton1 = nullptr;  // background picture "読込..."
    PathLabel* StaticText30 = nullptr;   // background picture path
    // font and colour tabs
    TabPanel* TabPanel1 = nullptr;
    PopupCocoa* PopupMenu24 = nullptr;   // the shared font-name popup
    // font progress and timer
    QTimer* Timer1 = nullptr;
    ProgressWheel* ProgressWheel1 = nullptr;
    QLabel* Label2 = nullptr;

    // Builds the window and its controls, in their fixed order (once, from
    // the constructor).
    void BuildLayout();
    // Connects the controls' events to the window's handlers, once, after
    // every control exists with its layout values (Window1.cpp).
    void ConnectHandlers();
    // The controls' own open: popups take their style numbers, swatches their
    // prompt, then the tab panel's Open is raised.
    void OpenControls();

    // Lifecycle (Window1Lifecycle.cpp). The window's Open runs once, when it
    // is first shown: InitApp, then the data-set list takes the focus.
    bool pMinimize = false;  // the window is minimised
    void Event_Open();
    void InitApp();
    // Puts the window's top five points below the top of the main screen's
    // visible area; the content area keeps its fixed size.
    void InitWindowGeo();
    void Event_Minimize();
    void Event_Restore();
    // The NSWindow stand-in speaking for this one (made on first use).
    platform::objc::Id nativeWindow();

    // The window's ten menu commands, bound by item name (Window1Commands.cpp).
    void AddMenuHandlers();
    bool FilePrint_Action();
    bool FileSave_Action();
    bool FileSaveAs_Action();
    bool FileOpen_Action();
    bool FileExport_Action();
    bool OpAnn_Action();
    bool WinBringAllFront_Action();
    bool WinCollapse_Action();
    bool ViewAppear_Action();
    bool ViewCustomize_Action();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool m_opened = false;
    platform::objc::Id m_nativeWindow;
    // What LoadAnvsy found in the file's place.
    anniversaries::EarlierFile pAnvsyEarlier = anniversaries::EarlierFile::None;
    bool pEnblLB = false;         // true only while MakeDatasetList rebuilds ListBox1
    bool pQuietLB = false;        // set by selectDatasetRowQuietly

    // What the settings table's rows do besides storing their value
    // (SettingsBindings.cpp): the hairline notice of the line popup, the
    // picture button and path label that follow the background popup.
    void LineWidthNotice();
    void PictureModeChanging();
    void ShowPictureControls();

    // The controls only the window's own code reaches; the others are with
    // the layout above.
    // print range
    QGroupBox* GroupBox6 = nullptr;
    QLabel* StaticText9 = nullptr;
    QLabel* StaticText13 = nullptr;
    // rulers
    PreviewCanvas* Canvas10 = nullptr;   // horizontal ruler
    PreviewCanvas* Canvas9 = nullptr;    // vertical ruler
    // settings group
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText1 = nullptr;
    PopupCocoa* PopupMenu4 = nullptr;    // size
    QLabel* StaticText14 = nullptr;
    QLabel* StaticText20 = nullptr;
    PopupCocoa* PopupMenu12 = nullptr;   // extra
    QLabel* StaticText15 = nullptr;
    PopupCocoa* PopupMenu6 = nullptr;    // dow1st
    QLabel* StaticText16 = nullptr;
    PopupCocoa* PopupMenu7 = nullptr;    // dowLange
    QLabel* StaticText18 = nullptr;
    PopupCocoa* PopupMenu9 = nullptr;    // ymPos
    QLabel* Label1 = nullptr;
    PopupCocoa* PopupMenu23 = nullptr;   // miniCal
    QLabel* StaticText17 = nullptr;
    PopupCocoa* PopupMenu8 = nullptr;    // holName
    QLabel* StaticText35 = nullptr;
    PopupCocoa* PopupMenu21 = nullptr;   // annName
    QLabel* StaticText37 = nullptr;
    PopupCocoa* PopupMenu22 = nullptr;   // frame
    QLabel* StaticText12 = nullptr;
    PopupCocoa* PopupMenu11 = nullptr;   // line
    QLabel* StaticText19 = nullptr;
    PopupCocoa* PopupMenu10 = nullptr;   // pictMode
    QLabel* StaticText29 = nullptr;
    // font and colour tabs
    QLabel* StaticText10 = nullptr;
    QLabel* StaticText11 = nullptr;
    PopupCocoa* PopupMenu3 = nullptr;    // dayFsize
    QLabel* StaticText5 = nullptr;
    ClrCanvas* Canvas5 = nullptr;        // dayColorN
    QLabel* StaticText6 = nullptr;
    ClrCanvas* Canvas6 = nullptr;        // dayColorS
    QLabel* StaticText7 = nullptr;
    ClrCanvas* Canvas7 = nullptr;        // dayColorT
    QLabel* StaticText8 = nullptr;
    ClrCanvas* Canvas8 = nullptr;        // dayColorH
    QLabel* StaticText36 = nullptr;
    ClrCanvas* Canvas14 = nullptr;       // dayColorA
    QLabel* StaticText23 = nullptr;
    QLabel* StaticText24 = nullptr;
    PopupCocoa* PopupMenu14 = nullptr;   // dowFsize
    QLabel* StaticText3 = nullptr;
    ClrCanvas* Canvas3 = nullptr;        // dowColor
    QLabel* StaticText25 = nullptr;
    QLabel* StaticText26 = nullptr;
    PopupCocoa* PopupMenu16 = nullptr;   // ymFsize
    QLabel* StaticText2 = nullptr;
    ClrCanvas* Canvas2 = nullptr;        // ymColor
    QLabel* StaticText27 = nullptr;
    QLabel* StaticText28 = nullptr;
    PopupCocoa* PopupMenu18 = nullptr;   // holFsize
    QLabel* StaticText22 = nullptr;
    ClrCanvas* Canvas11 = nullptr;       // holColor
    QLabel* StaticText31 = nullptr;
    QLabel* StaticText32 = nullptr;
    PopupCocoa* PopupMenu20 = nullptr;   // annFsize
    QLabel* StaticText33 = nullptr;
    ClrCanvas* Canvas12 = nullptr;       // annColor
    QLabel* StaticText34 = nullptr;
    ClrCanvas* Canvas13 = nullptr;       // annBkClr
    QLabel* StaticText4 = nullptr;
    ClrCanvas* Canvas4 = nullptr;        // lineColor

public:

    // ---- settings handlers and preview -------------------------------------------
    // (Window1Settings.cpp, Window1InitControl.cpp, Window1Preview.cpp)
    bool pEnbl = false;  // set while code fills the settings controls: their handlers then change nothing
    void InitControl();  // shows pDataset in the settings controls
    void ConnectSettingsHandlers();
    void LittleArrows1_Up();
    void LittleArrows1_Down();
    void PopupMenu1_Change();
    void RadioButton1_Action();
    void RadioButton2_Action();
    void PopupMenu4_Change();
    void PopupMenu5_Change();
    void PopupMenu12_Change();
    void PopupMenu6_Change();
    void PopupMenu7_Change();
    void PopupMenu9_Change();
    void PopupMenu23_Change();
    void PopupMenu8_Change();
    void PopupMenu21_Change();
    void PopupMenu22_Change();
    void PopupMenu11_Change();
    void PopupMenu10_Change();
    void PopupMenu3_Change();
    void PopupMenu14_Change();
    void PopupMenu16_Change();
    void PopupMenu18_Change();
    void PopupMenu20_Change();
    void Canvas5_ClrChanged();
    void Canvas6_ClrChanged();
    void Canvas7_ClrChanged();
    void Canvas8_ClrChanged();
    void Canvas14_ClrChanged();
    void Canvas3_ClrChanged();
    void Canvas2_ClrChanged();
    void Canvas11_ClrChanged();
    void Canvas12_ClrChanged();
    void Canvas13_ClrChanged();
    void Canvas4_ClrChanged();
    void PopupMenu24_Change();
    void TabPanel1_Change();
    void TabPanel1_Open();
    void Timer1_Action();
    void Canvas10_Paint(QPainter& g);
    void Canvas9_Paint(QPainter& g);
    bool ListBox1_CellBackgroundPaint(QPainter& g, int row, int column);
    void RepaintPreview();
    void ResizePreview(int64_t size);
    void MoveFontPopupToPage();

    // The settings table: one row per design setting the panel edits (its
    // control, the kind of value, what a change repaints; SettingsBindings.h).
    static std::span<const settings::Binding> settingsBindings();
    // The row of a key the table holds.
    static const settings::Binding& settingFor(documents::DesignKey key);
    // A user's change of a row's control: stores the control's value, marks
    // the design changed and repaints what the row names; nothing while code
    // fills the controls (pEnbl). choice: the arrows' step (+1, -1) of the
    // year, the radio button turned on (0, 1).
    void SettingChanged(const settings::Binding& b, int choice = 0);
    // Shows the design's value of a row in its control.
    void ShowSetting(const settings::Binding& b);

    // ---- toolbar (Window1Toolbar.cpp) ------------------------------------------------
    // Builds the toolbar and installs it on the window.
    void InitToolbar();
    // A click on a toolbar item, given the clicked control.
    void ToolbarItemClicked(const platform::objc::Id& sender);
    // All items enabled except Save, which follows pChanged (visible items only).
    void ToolbarItemEnable();
    void ToolbarItemEnableSet(int64_t tag, bool enabled);
    // The control of the visible item whose segment 0 carries the tag, or nil.
    platform::objc::Id ToolbarItemGetButton(int64_t tag);
    // Whether the toolbar is shown (also while the window is not on screen).
    bool GetWindowToolbarVisible();

    // ---- fonts (Window1Fonts.cpp) ------------------------------------------------
    void InitFontList();
    void InitFontPopup();
    // Matches the design's five font names against the filled popup, as
    // loading a data set does.
    void MatchDesignFontNames();
    void SetFontPopup(int64_t tab);
};
