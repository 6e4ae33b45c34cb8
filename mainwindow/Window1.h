#pragma once
// The main window: the controller of the program. It holds the current
// design, the anniversary list and the grid tables, and offers the
// operations of every subsystem as methods. The methods are thin: each hands
// the window's own state to the plain functions of its subsystem folder,
// where the logic lives and is tested on its own.

#include "anniversaries/Anniversary.h"
#include "documents/DesignRecord.h"
#include "print/SheetPlacement.h"
#include "render/PageInputs.h"

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;
class PreviewCanvas;

class Window1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Window1(QWidget* parent = nullptr);
    ~Window1() override;

    // ---- state ---------------------------------------------------------
    documents::DesignRecord pDataset;        // the design shown
    anniversaries::AnniversaryList pAnvsy;   // the anniversary list
    std::array<int64_t, 8> pDOWline{};       // x of the vertical grid lines
    std::vector<int64_t> pWEEKline;          // y of the horizontal grid lines

    // ---- calendar rules --------------------------------------------------
    int64_t GetWOD(int64_t year, int64_t month, int64_t day) const;
    void CountYYMM(int64_t& year, int64_t& month) const;
    int64_t DrawCal2sun() const;
    int64_t DrawCal2mon() const;
    int64_t DrawCal2tue() const;
    int64_t DrawCal2wed() const;
    bool DrawCal2holiday(int64_t year, int64_t month, int64_t day, int64_t equinoxDay, QString& holidayName) const;
    bool DrawCal2holiday92x(int64_t day, int64_t column, int64_t equinoxDay) const;
    void DrawCal2(int64_t cellIndex, int64_t year, int64_t month, int64_t equinoxDay,
                  int64_t firstColumn, int64_t dayCount, int64_t& dayKind, int64_t& day,
                  QString& holidayName, bool& sundayHoliday, QString& anniversaryText) const;
    void DrawCal2anniversary(int64_t year, int64_t month, int64_t day, QString& anniversaryText) const;

    // ---- grid tables (Window1Grid.cpp) -------------------------------------
    void InitDOWLine();
    void InitWeekLine();

    // ---- application shell -------------------------------------------------

    // ---- anniversaries (Window1Anniversaries.cpp) -------------------------------
    // Writes pAnvsy to "anvsy" at shutdown (nothing when the list is empty).
    void SaveAnvsy();

    // ---- documents: design record and data-set files (Window1Documents.cpp) --
    QString pFdata;                      // the design's data-set file; empty when it has none
    QString pFroot;                      // the data-set folder; may not exist yet
    std::array<int64_t, 4> pCanvas1W{};  // page width in points by page-size index
    std::array<int64_t, 4> pCanvas1H{};  // page height in points by page-size index
    void InitVal();
    void InitDataset();
    void InitDataset2();
    void InitDataset3();
    void InitDataset4();
    void InitDataset5();
    void InitDefault();
    bool SaveDataset(const QString& file);
    void LoadDataset(const QString& file);
    QString LoadDatasetFontName(const QByteArray& stored) const;
    QString LoadDatasetPath(const QString& stored) const;
    QImage LoadDatasetPict(const QString& path) const;
    // The rows of the font-name popup, which stand for the installed fonts.
    QStringList fontPopupRows() const;

    // ---- documents: data-set list, save/open flows, background pictures -----

    // ---- page renderer (Window1Render.cpp) ------------------------------------
    QImage pPicBG;  // per-month background taken last
    render::PageInputs pageInputs() const;
    void DrawCal(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month);
    std::array<QString, 7> DrawCalDow() const;
    int64_t GetStrigWidth(const QString& text, const QString& fontName, int64_t fontSize) const;
    QImage DrawCalBGbyMonth(int64_t month);
    // The preview: a page-sized canvas showing the start month. CreatePreview
    // makes it (on the central widget, creating one when there is none) so
    // the layout can place it; the constructor calls it.
    PreviewCanvas* Canvas1 = nullptr;
    void CreatePreview();
    void Canvas1_Paint(QPainter& g);
    // Saves the start month's page as a JPEG picture (File > 画像書き出し...).
    void ExportCanvas1();

    // cell layers: fills, mini calendars, day cells (Window1Cells.cpp)
    void DrawCalDaysBack(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month) const;
    void DrawCal2Fillrect(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t row, int64_t col) const;
    void DrawCalMini(QPainter& g, bool isPrev, int64_t left, int64_t top, double pageScale, int64_t year,
                     int64_t month) const;
    std::array<QString, 7> DrawCalDowSmall() const;
    void DrawCalMiniDays(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month) const;
    void DrawCalDays(QPainter& g, int64_t left, int64_t top, double pageScale, int64_t year, int64_t month) const;

    // ---- printing and export -------------------------------------------------
    // Print runs (Window1Print.cpp): the logic is print::PrintRun's; these
    // hand it the design, the preferences, the page-setup record and DrawCal.
    void PrintSheet();
    bool PrintSheet2(int64_t sheetCount, bool skipPrintDialog, int64_t& year, int64_t& month);
    double PrintSheet2scle() const;
    void PrintSheet22(QPainter& g, print::SheetPositions& sheetPos, double pageScale, int64_t& year, int64_t& month);
    void GetSheetPos(print::SheetPositions& sheetPos) const;
    void PrintSheet2CL(QPainter* g, const print::SheetPositions& sheetPos, double pageScale) const;
    void PrintSheet2CLBreak(QPainter& g, int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;

    // ---- window layout, lifecycle and commands ----------------------------------

    // ---- settings handlers and preview -------------------------------------------
    void InitControl();  // shows pDataset in the settings controls

    // ---- fonts -----------------------------------------------------------------
};
