#include "platform/FileDialogColumns.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>
#include <array>

namespace platform {

namespace {

enum { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3, ColumnCount = 4 };

// The widest text each detail column of a list can hold, measured in the
// list's font as its item delegate measures a cell's text.
std::array<int, ColumnCount> sampleWidths(QTreeView& view)
{
    view.ensurePolished();
    QStyle* style = view.style();
    // The cell's text is laid out at its exact width, a fraction of a pixel
    // more than a width rounded to whole pixels (QFontMetrics), and elided
    // whenever it does not fit: a date 107.4 pixels wide given 107 showed
    // as "2026/1… 22:48". So each sample is measured as the list's delegate
    // measures a cell: the style's size of an item of that text in the
    // list's font, its exact width rounded up and the style's text margins
    // either side. The column the dialog opens with then holds every text of
    // the sample's shape, before the folder's rows come in (from another
    // thread, at a moment no start can count on) as after.
    QStyleOptionViewItem cell;
    cell.initFrom(&view);
    cell.widget = &view;
    cell.font = view.font();
    cell.fontMetrics = QFontMetrics(cell.font);
    cell.features = QStyleOptionViewItem::HasDisplay;
    cell.textElideMode = view.textElideMode();
    const QFontMetricsF metrics(cell.font);
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    // Digits differ in width in some fonts: every sample digit is drawn as
    // the widest one, so no number of the same shape is wider.
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    }
    const auto textWidth = [&](QString text) {
        for (QChar& c : text) {
            if (c.isDigit())
                c = widestDigit;
        }
        cell.text = text;
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), &view).width();
    };
    std::array<int, ColumnCount> widths{};
    // The model writes sizes and dates in the system locale, as here.
    const QLocale system = QLocale::system();
    for (int power = 0; power <= 5; ++power) // bytes to pebibytes, four digits before the point
        widths[SizeColumn] = std::max(widths[SizeColumn], textWidth(system.formattedDataSize(qint64(1000) << (10 * power))));
    widths[DateColumn] = textWidth(system.toString(QDateTime(QDate(2026, 12, 28), QTime(22, 48)), QLocale::ShortFormat));
    // The kinds of the drives and folders, and of the files the program
    // reads and writes and the user keeps beside them: data sets (taken
    // for unknown data or plain text), pictures and printed PDF files.
    const QFileIconProvider kinds;
    widths[TypeColumn] = std::max(textWidth(kinds.type(QFileInfo(QDir::rootPath()))),
                                  textWidth(kinds.type(QFileInfo(QDir::homePath()))));
    const QMimeDatabase mimeTypes;
    for (const char* name : {"application/octet-stream", "text/plain", "application/pdf", "image/jpeg", "image/png",
                             "image/bmp", "image/gif", "image/tiff"})
        widths[TypeColumn] = std::max(widths[TypeColumn],
                                      textWidth(mimeTypes.mimeTypeForName(QLatin1String(name)).comment()));
    // The name column is the one that gives way; it keeps at least the room
    // of its icon and a name of a dozen full-width characters, so a data
    // set's name can still be read.
    const int icon = view.iconSize().isValid() ? view.iconSize().width()
                                               : view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
    widths[NameColumn] = icon + margins + textWidth(QString(12, QChar(0x56fd))); // 国
    return widths;
}

// What a column needs: its widest sample, its header's name and the texts of
// the rows the list holds now.
int neededWidth(QTreeView& view, const std::array<int, ColumnCount>& samples, int column)
{
    return std::max({samples[column], view.header()->sectionSizeHint(column), static_cast<QAbstractItemView&>(view).sizeHintForColumn(column)});
}

// The width the list's columns share: its viewport, less the room of a
// vertical scroll bar while none is shown (a long folder brings one).
int sharedWidth(QTreeView& view)
{
    int width = view.viewport()->width();
    if (!view.verticalScrollBar()->isVisibleTo(&view))
        width -= view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.verticalScrollBar());
    return width;
}

// The width the shown detail columns take: each at what it needs, or wider
// when the user made it so; the last one, which Qt stretches to the list's
// right edge, at what it needs.
int detailWidth(QTreeView& view, const std::array<int, ColumnCount>& samples)
{
    const QHeaderView& header = *view.header();
    int last = -1;
    for (int visual = header.count() - 1; visual >= 0 && last < 0; --visual) {
        if (!header.isSectionHidden(header.logicalIndex(visual)))
            last = header.logicalIndex(visual);
    }
    int width = 0;
    for (int column : {SizeColumn, TypeColumn, DateColumn}) {
        if (header.isSectionHidden(column))
            continue;
        const int needed = neededWidth(view, samples, column);
        width += column == last && header.stretchLastSection() ? needed : std::max(header.sectionSize(column), needed);
    }
    return width;
}

// The name column's share: what the detail columns leave of the list's
// width, not less than its floor.
int nameWidth(QTreeView& view, const std::array<int, ColumnCount>& samples)
{
    return std::max(samples[NameColumn], sharedWidth(view) - detailWidth(view, samples));
}

// When the list is too narrow for the name column's floor beside the detail
// columns, the dialog grows by what is missing, as far as its screen allows.
void growToFit(QFileDialog& dialog, QTreeView& view, const std::array<int, ColumnCount>& samples)
{
    const int missing = samples[NameColumn] + detailWidth(view, samples) - sharedWidth(view);
    if (missing <= 0)
        return;
    int width = dialog.width() + missing;
    if (const QScreen* screen = dialog.screen()) {
        const int frame = std::max(0, dialog.frameGeometry().width() - dialog.width());
        width = std::min(width, screen->availableGeometry().width() - frame);
    }
    if (width <= dialog.width())
        return;
    dialog.resize(width, dialog.height());
    // Laid out at once, so the list's width is the new one.
    if (QLayout* layout = dialog.layout())
        layout->activate();
}

const char* const kOpening = "vellorinColumnsOpening";
const char* const kWatched = "vellorinColumnsWatched";

// A folder loaded into the list may hold a wider text: its column widens
// (never narrows, so moving between folders does not make the columns jump)
// and the name column gives the width up. Until the folder the dialog opens
// in is loaded, the dialog may still grow for the texts of its entries.
void fitLoadedFolder(QFileDialog& dialog, QTreeView& view, const std::array<int, ColumnCount>& samples,
                     const QString& folder)
{
    QHeaderView* header = view.header();
    for (int column : {SizeColumn, TypeColumn, DateColumn}) {
        const int width = neededWidth(view, samples, column);
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
    }
    const auto* model = static_cast<const QFileSystemModel*>(view.model());
    if (view.property(kOpening).toBool() && folder == model->rootPath()) {
        view.setProperty(kOpening, false);
        growToFit(dialog, view, samples);
    }
    const int name = nameWidth(view, samples);
    if (header->sectionSize(NameColumn) > name)
        header->resizeSection(NameColumn, name);
}

void fitColumns(QFileDialog& dialog, QTreeView& view)
{
    auto* model = qobject_cast<QFileSystemModel*>(view.model());
    if (!model)
        return;
    const std::array<int, ColumnCount> samples = sampleWidths(view);
    QHeaderView* header = view.header();
    // Each detail column at what it needs, whatever width the dialog's
    // remembered state or Qt's English samples gave it.
    for (int column : {SizeColumn, TypeColumn, DateColumn})
        header->resizeSection(column, neededWidth(view, samples, column));
    growToFit(dialog, view, samples);
    header->resizeSection(NameColumn, nameWidth(view, samples));

    view.setProperty(kOpening, true);
    if (view.property(kWatched).toBool())
        return;
    view.setProperty(kWatched, true);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &view,
                     [&dialog, &view, samples](const QString& folder) { fitLoadedFolder(dialog, view, samples, folder); });
}

class FileDialogColumns : public QObject {
public:
    static constexpr const char* kName = "vellorinFileDialogColumns";

    explicit FileDialogColumns(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The list of details is shown with its dialog, when the dialog
        // opens in the detail view, or later, when the user switches to it.
        // It is laid out by then: its ancestors are sized before it shows.
        // A dialog of the desktop's own has no such list.
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("treeView")) {
            auto* view = qobject_cast<QTreeView*>(watched);
            if (auto* dialog = view ? qobject_cast<QFileDialog*>(view->window()) : nullptr)
                fitColumns(*dialog, *view);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void installFileDialogColumns(QCoreApplication& app)
{
    if (app.findChild<QObject*>(QLatin1String(FileDialogColumns::kName), Qt::FindDirectChildrenOnly))
        return;
    app.installEventFilter(new FileDialogColumns(&app));
}

} // namespace platform

