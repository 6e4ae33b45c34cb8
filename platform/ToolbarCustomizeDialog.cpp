/*
 * Builds a window-modal dialog with two lists: the offered items and the toolbar's current items.
 * Each button edits a copy of the arrangement and passes it to apply(), which sets it on the
 * toolbar and then rebuilds both lists from what the toolbar reports. The dialog keeps no
 * arrangement of its own, because arrangement() reads the toolbar at every call. The palette is
 * fixed at construction, and only its rows' enabled flags change on each refresh.
 */
#include "platform/ToolbarCustomizeDialog.h"

#include "platform/ToolbarArrangement.h"
#include "platform/ToolbarStandIns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::objc {

namespace {

bool isSpace(const QString& id)
{
    return id == toolbarSpaceIdentifier() || id == toolbarFlexibleSpaceIdentifier();
}

// With auto-default off, a focused button does not take over Return; only "done", made default
// below, answers it.
QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ToolbarCustomizeDialog::ToolbarCustomizeDialog(const Id& toolbar, QWidget* parent)
    : QDialog(parent), m_toolbar(toolbar)
{
    setObjectName(QStringLiteral("ToolbarCustomizeDialog"));
    setWindowTitle(QStringLiteral("ツールバーをカスタマイズ"));
    // A sheet: modal to its window only, drawn by Qt.
    setWindowModality(Qt::WindowModal);

    // toolbarPaletteItem asks the delegate for an item that will not be inserted; an identifier it
    // cannot build is left out of the palette.
    for (const QString& id : toolbarAllowedIdentifiers(toolbar)) {
        // Only what the delegate can build (and the two spaces) is offered.
        if (isSpace(id) || toolbarPaletteItem(toolbar, id))
            m_palette << id;
    }

    auto* top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("項目を選んで追加・削除・並べ替えができます。変更はすぐにツールバーに反映されます。"), this));
    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("使用できる項目："), this));
    m_paletteList = new QListWidget(this);
    m_paletteList->setObjectName(QStringLiteral("palette"));
    left->addWidget(m_paletteList);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    QPushButton* add = button(this, "add", QStringLiteral("追加 →"));
    QPushButton* remove = button(this, "remove", QStringLiteral("← 削除"));
    QPushButton* up = button(this, "up", QStringLiteral("上へ"));
    QPushButton* down = button(this, "down", QStringLiteral("下へ"));
    for (QPushButton* b : {add, remove, up, down})
        middle->addWidget(b);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("ツールバー："), this));
    m_currentList = new QListWidget(this);
    m_currentList->setObjectName(QStringLiteral("current"));
    right->addWidget(m_currentList);
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right);
    top->addLayout(lists);
    auto* bottom = new QHBoxLayout;
    QPushButton* defaults = button(this, "defaultSet", QStringLiteral("デフォルトセット"));
    QPushButton* done = button(this, "done", QStringLiteral("完了"));
    done->setDefault(true);
    bottom->addWidget(defaults);
    bottom->addStretch();
    bottom->addWidget(done);
    top->addLayout(bottom);

    connect(add, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(defaults, &QPushButton::clicked, this, [this] { useDefaultSet(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_paletteList, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });

    // refresh(-1) fills both lists with no row of the toolbar list selected.
    refresh(-1);
    resize(520, 360);
}

QStringList ToolbarCustomizeDialog::arrangement() const
{
    return toolbarItemIdentifiers(m_toolbar);
}

void ToolbarCustomizeDialog::refresh(int selectRow)
{
    // Both lists are rebuilt from scratch; the palette's selected row is kept by index, which
    // stays valid because m_palette does not change after construction.
    const QStringList current = arrangement();
    const QColor ink = palette().color(QPalette::WindowText);
    auto entry = [&](const QString& id) {
        auto* row = new QListWidgetItem;
        row->setData(Qt::UserRole, id);
        if (isSpace(id)) {
            row->setText(id == toolbarSpaceIdentifier() ? QStringLiteral("スペース") : QStringLiteral("フレキシブルスペース"));
            // A blank picture keeps the names of all rows in one column.
            QPixmap blank(16, 16);
            blank.fill(Qt::transparent);
            row->setIcon(QIcon(blank));
        } else {
            // A command's row takes its text from the palette item's paletteLabel and its icon
            // from segment 0 of the item's view, tinted with the window text colour when the
            // picture is a template.
            const Id item = toolbarPaletteItem(m_toolbar, id);
            row->setText(toQString(send(item, QStringLiteral("paletteLabel"))));
            const Id view = toId(send(item, QStringLiteral("view")));
            const QImage picture = imageForDrawing(toId(send(view, QStringLiteral("imageForSegment:"), {int64_t(0)})), ink);
            if (!picture.isNull())
                row->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
        return row;
    };

    const int paletteRow = m_paletteList->currentRow();
    m_paletteList->clear();
    for (const QString& id : m_palette) {
        QListWidgetItem* row = entry(id);
        // Each command appears once in a toolbar; the spaces as often as wanted.
        if (!isSpace(id) && current.contains(id))
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
        m_paletteList->addItem(row);
    }
    m_paletteList->setCurrentRow(paletteRow);

    m_currentList->clear();
    for (const QString& id : current)
        m_currentList->addItem(entry(id));
    // selectRow is clamped to the last row: removing the bottom row selects the new last one, and
    // an empty list gets -1, no selection.
    m_currentList->setCurrentRow(std::min(selectRow, int(current.size()) - 1));
}

void ToolbarCustomizeDialog::apply(const QStringList& identifiers, int selectRow)
{
    // setToolbarItemIdentifiers rebuilds the toolbar and saves it when it autosaves, so each
    // button press is kept at once.
    setToolbarItemIdentifiers(m_toolbar, identifiers);
    refresh(selectRow);
}

void ToolbarCustomizeDialog::addSelected()
{
    const QListWidgetItem* offered = m_paletteList->currentItem();
    // A disabled palette row is a command already in the toolbar.
    if (!offered || !(offered->flags() & Qt::ItemIsEnabled))
        return;
    const QString id = offered->data(Qt::UserRole).toString();
    QStringList ids = arrangement();
    // Checked again against the toolbar itself, and kMaxToolbarItems is kept here, so arrange()
    // never has to drop what was added.
    if ((!isSpace(id) && ids.contains(id)) || ids.size() >= kMaxToolbarItems)
        return;
    const int row = m_currentList->currentRow();
    // Example: with row 2 selected the item goes in at 3 and becomes the selection; with no row
    // selected it is appended.
    const int at = row < 0 ? int(ids.size()) : row + 1;
    ids.insert(at, id);
    apply(ids, at);
}

void ToolbarCustomizeDialog::removeSelected()
{
    const int row = m_currentList->currentRow();
    QStringList ids = arrangement();
    if (row < 0 || row >= ids.size())
        return;
    ids.removeAt(row);
    // The same index stays selected, which is now the item that followed the removed one, clamped
    // by refresh.
    apply(ids, row);
}

void ToolbarCustomizeDialog::moveSelected(int delta)
{
    const int row = m_currentList->currentRow();
    QStringList ids = arrangement();
    const int to = row + delta;
    // Moving the top row up or the bottom row down does nothing.
    if (row < 0 || row >= ids.size() || to < 0 || to >= ids.size())
        return;
    ids.move(row, to);
    apply(ids, to);
}

void ToolbarCustomizeDialog::useDefaultSet()
{
    // The delegate's default identifiers replace the whole arrangement, with no row selected.
    apply(toolbarDefaultIdentifiers(m_toolbar), -1);
}

} // namespace platform::objc
