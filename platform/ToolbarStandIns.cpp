/*
 * Registers classes named NSToolbar, NSToolbarItem, NSSegmentedControl and a few small helpers in
 * the runtime of ObjcRuntime.h. Their methods keep state in instance variables, and a QToolBar
 * subclass draws the toolbar objects. installToolbarStandIns() creates the classes.
 * installToolbar() then gives a window its StandInToolBar, linked to the toolbar object through
 * its qt pointer, and restores the saved or default arrangement. Items come from the delegate, and
 * changes are written to toolbarConfigurationFile() when the toolbar autosaves. Segment clicks go
 * from SegmentedControlView to clickSegment(), which sets the selection and sends the control's
 * action to its target.
 */
#include "platform/ToolbarStandIns.h"

#include "platform/DialogService.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/ToolbarArrangement.h"
#include "platform/ToolbarCustomizeDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {

// The file lies in a folder of its own inside preferencesFolder(); save() makes that folder before
// writing.
QString toolbarConfigurationFile()
{
    return QDir(preferencesFolder()).filePath(QStringLiteral("Vellorin/toolbars.ini"));
}

} // namespace platform

namespace platform::objc {

// Items with these two identifiers are built by the toolbar itself; the delegate is not asked for
// them.
QString toolbarSpaceIdentifier() { return QStringLiteral("NSToolbarSpaceItem"); }
QString toolbarFlexibleSpaceIdentifier() { return QStringLiteral("NSToolbarFlexibleSpaceItem"); }

namespace {

// A function-local static, made on first use; setToolbarNotSavedHandler replaces it, and while it
// is empty a failed save is only logged.
ToolbarNotSavedHandler& notSavedHandler()
{
    static ToolbarNotSavedHandler handler;
    return handler;
}

// Width of the fixed space item, in pixels; also the narrowest item, which
// bounds how many items a toolbar holds (kMaxToolbarItems).
constexpr int kSpaceWidth = 32;

// Per-segment state lives in instance variables named name.segment; for example, segKey("width",
// 2) gives "width.2".
QString segKey(const char* name, int64_t segment)
{
    return QLatin1String(name) + QLatin1Char('.') + QString::number(segment);
}

// A missing argument gives segment -1, so such a call reads or writes the key name.-1.
int64_t segmentArg(const std::vector<Value>& args, size_t i)
{
    return args.size() > i ? toInteger(args[i]) : -1;
}

void addMethod(Class* cls, const char* name, Imp imp, const char* types)
{
    class_addMethod(cls, sel_registerName(QLatin1String(name)), std::move(imp), QLatin1String(types));
}

// Only an object whose qt pointer holds a widget is repainted; state set before the widget exists
// is read when the widget first paints.
void repaint(const Id& self)
{
    if (auto* w = qobject_cast<QWidget*>(self->qt.data()))
        w->update();
}

// An object property held in an instance variable, with its setter.
void addObjectProperty(Class* cls, const char* getter, const char* setter, const QString& ivar, const char* type = "@")
{
    // The getter's type encoding is the type followed by "@:", and the setter's is "v@:" followed
    // by the type; for a flag these are "c@:" and "v@:c".
    addMethod(cls, getter, [ivar](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return getIvar(self, ivar);
    }, (QByteArray(type) + "@:").constData());
    addMethod(cls, setter, [ivar](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // A setter called with no argument stores an empty Value; every set repaints the object's
        // widget.
        setIvar(self, ivar, args.empty() ? Value() : args[0]);
        repaint(self);
        return Value();
    }, (QByteArray("v@:") + type).constData());
}

// ---- images -----------------------------------------------------------------

QImage loadPicture(const QString& path)
{
    // Decoded pictures are cached by path for the whole run, failed loads included as null images,
    // so a file that changes later keeps its first result.
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        // Read through the bounded reader: a pipe or a device in the
        // picture's place is neither waited for nor read.
        QImage picture;
        if (const auto bytes = readWholeFile(path, kMaxSharedImageBytes))
            picture.loadFromData(*bytes);
        it = cache.insert(path, picture);
    }
    return *it;
}

Id makeImage(const QString& path)
{
    // Only a path to an existing file that decodes as a picture gives an image; the image object
    // keeps just the path in text and decodes through the cache when drawn.
    if (path.isEmpty() || !QFileInfo(path).isFile() || loadPicture(path).isNull())
        return Id();
    Id image = class_createInstance(objc_lookUpClass(QStringLiteral("NSImage")));
    image->text = path;
    return image;
}

// The program's picture file of a name: the name as given, or with ".png".
QString namedImagePath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    // Example: the name "open" looks for share/images/open, then share/images/open.png; when
    // neither is a file the path is empty.
    const QDir images(QDir(shareFolder()).filePath(QStringLiteral("images")));
    const QString direct = images.filePath(name);
    if (QFileInfo(direct).isFile())
        return direct;
    const QString png = direct + QStringLiteral(".png");
    return QFileInfo(png).isFile() ? png : QString();
}

// ---- the segmented control's widget ------------------------------------------------

// Draws a segmented control from its object's state and turns a mouse click
// into clickSegment().
class SegmentedControlView : public QWidget {
public:
    explicit SegmentedControlView(const Id& control) : m_control(control)
    {
        // The frame is read only here: the widget's size is fixed to the frame rounded to whole
        // pixels, at least 1×1.
        const Rect frame = toRect(getIvar(control, QStringLiteral("frame")));
        setFixedSize(std::max(1, int(std::lround(frame.width))), std::max(1, int(std::lround(frame.height))));
        setObjectName(QStringLiteral("NSSegmentedControl"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The control is held weakly; once its object is gone, the widget draws nothing and
        // ignores clicks.
        const Id control = m_control.lock();
        if (!control)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const int64_t count = toInteger(getIvar(control, QStringLiteral("segmentCount")));
        // The segments form one run centred in the widget, so a total narrower than the widget
        // leaves equal margins on both sides.
        double x = (width() - totalWidth(control)) / 2.0;
        for (int64_t s = 0; s < count; ++s) {
            const double w = segmentWidth(control, s);
            // The half-pixel inset puts the one-pixel border on pixel centres.
            const QRectF r(x + 0.5, 0.5, w - 1.0, height() - 1.0);
            const bool enabled = segmentEnabled(control, s);
            const bool selected = toInteger(getIvar(control, segKey("selected", s))) != 0;
            const QPalette pal = palette();
            QColor face = pal.color(QPalette::Button);
            if (selected)
                face = face.darker(125);
            p.setPen(QPen(pal.color(QPalette::Mid), 1.0));
            p.setBrush(face);
            p.drawRoundedRect(r, 5, 5);
            const Id image = toId(getIvar(control, segKey("image", s)));
            const QColor ink = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
            const QImage picture = imageForDrawing(image, ink);
            if (!picture.isNull()) {
                // The picture fits the segment's height with a small margin.
                const double side = std::min(r.height() - 4.0, r.width() - 4.0);
                const double factor = side / std::max(picture.width(), picture.height());
                const QSizeF size(picture.width() * factor, picture.height() * factor);
                const QRectF target(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2,
                                    size.width(), size.height());
                // A disabled picture that is not a template is faded; a template one is already
                // tinted with the disabled text colour.
                if (!enabled && !toInteger(getIvar(image, QStringLiteral("template"))))
                    p.setOpacity(0.4);
                p.drawImage(target, picture);
                p.setOpacity(1.0);
            }
            x += w;
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const Id control = m_control.lock();
        // A click acts on release inside the widget, with the left button only; accepting the
        // press keeps it from passing to the toolbar, so the release comes back here.
        if (!control || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        const int64_t count = toInteger(getIvar(control, QStringLiteral("segmentCount")));
        double x = (width() - totalWidth(control)) / 2.0;
        for (int64_t s = 0; s < count; ++s) {
            const double w = segmentWidth(control, s);
            // The same layout as paintEvent maps the x position to a segment; a click in the side
            // margins hits none.
            if (event->position().x() >= x && event->position().x() < x + w) {
                clickSegment(control, s);
                return;
            }
            x += w;
        }
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    static bool segmentEnabled(const Id& control, int64_t s)
    {
        const Value v = getIvar(control, segKey("enabled", s));
        // A segment never given an enabled value counts as enabled.
        return std::holds_alternative<std::monostate>(v) || toInteger(v) != 0;
    }
    double segmentWidth(const Id& control, int64_t s) const
    {
        // A segment without a positive width takes an equal share of the widget, so 3 segments in
        // 90 pixels get 30 each; the count is at least 1, so zero segments never divide by zero.
        const double w = toDouble(getIvar(control, segKey("width", s)));
        if (w > 0)
            return w;
        const int64_t count = std::max<int64_t>(1, toInteger(getIvar(control, QStringLiteral("segmentCount"))));
        return double(width()) / double(count);
    }
    double totalWidth(const Id& control) const
    {
        double total = 0;
        const int64_t count = toInteger(getIvar(control, QStringLiteral("segmentCount")));
        for (int64_t s = 0; s < count; ++s)
            total += segmentWidth(control, s);
        return total;
    }

    std::weak_ptr<Object> m_control;
};

// ---- the toolbar's widgets ----------------------------------------------------

// One item in the toolbar: its control above its label (display mode 1),
// the control alone (2) or the label alone (3).
class ToolbarItemView : public QWidget {
public:
    // arrange() passes the toolbar's mode 0 as 1; any value other than 2 or 3 shows both the
    // control and the label.
    ToolbarItemView(const Id& item, int64_t displayMode)
    {
        setObjectName(toQString(getIvar(item, QStringLiteral("itemIdentifier"))));
        setToolTip(toQString(getIvar(item, QStringLiteral("toolTip"))));
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(4, 2, 4, 0);
        box->setSpacing(2);
        const Id view = toId(getIvar(item, QStringLiteral("view")));
        if (view && displayMode != 3) {
            auto* control = new SegmentedControlView(view);
            // The control object's qt pointer now names this widget, so repaint() from the
            // control's setters reaches it.
            view->qt = control;
            box->addWidget(control, 0, Qt::AlignHCenter);
        }
        if (displayMode != 2) {
            auto* label = new QLabel(toQString(getIvar(item, QStringLiteral("label"))), this);
            label->setObjectName(QStringLiteral("label"));
            QFont f = label->font();
            f.setPixelSize(11);
            label->setFont(f);
            label->setAlignment(Qt::AlignHCenter);
            box->addWidget(label, 0, Qt::AlignHCenter);
        }
    }
};

class StandInToolBar : public QToolBar {
public:
    // One arranged item: its identifier, its object (the delegate's item, or one made for a space)
    // and the widget the toolbar owns.
    struct Entry {
        QString identifier;
        Id item;
        QWidget* widget = nullptr;
    };

    explicit StandInToolBar(const Id& toolbar, QWidget* parent)
        : QToolBar(parent), m_toolbar(toolbar)
    {
        // The object name is the toolbar's identifier, which save() and restore() use as the group
        // in the arrangement file.
        setObjectName(toQString(getIvar(toolbar, QStringLiteral("identifier"))));
        setMovable(false);
        setFloatable(false);
        // Qt's own toolbar context menu and toggle action are kept away, so showing and hiding go
        // through setVisible:, which saves.
        setContextMenuPolicy(Qt::PreventContextMenu);
        toggleViewAction()->setVisible(false);
    }

    Id toolbar() const { return m_toolbar.lock(); }
    const std::vector<Entry>& entries() const { return m_entries; }

    QStringList identifiers() const
    {
        QStringList ids;
        for (const Entry& e : m_entries)
            ids << e.identifier;
        return ids;
    }

    // Builds the arrangement; items already in the toolbar keep their objects.
    void arrange(const QStringList& identifiers)
    {
        // The old entries are moved aside before clear() deletes their widgets, and their widget
        // pointers are nulled so none is used afterwards.
        std::vector<Entry> old = std::move(m_entries);
        m_entries.clear();
        clear();  // deletes the widgets of the old arrangement
        for (Entry& e : old)
            e.widget = nullptr;
        const int64_t mode = toInteger(getIvar(toolbar(), QStringLiteral("displayMode")));
        // Identifiers past kMaxToolbarItems are dropped.
        for (const QString& id : identifiers.mid(0, kMaxToolbarItems)) {
            Id item;
            const bool space = id == toolbarSpaceIdentifier() || id == toolbarFlexibleSpaceIdentifier();
            if (!space) {
                // A reused item is taken only once: resetting kept->item makes a second entry with
                // the same identifier ask the delegate for a new item.
                auto kept = std::find_if(old.begin(), old.end(), [&](const Entry& e) { return e.identifier == id && e.item; });
                if (kept != old.end()) {
                    item = kept->item;
                    kept->item.reset();
                } else {
                    // willBeInserted is true here, unlike the palette's query, because this item
                    // goes into the toolbar.
                    item = askDelegate(id, true);
                }
                if (!item)
                    continue;  // an identifier the delegate does not know gives no item
            } else {
                // A space gets a new NSToolbarItem object that carries only its identifier.
                item = class_createInstance(objc_lookUpClass(QStringLiteral("NSToolbarItem")));
                setIvar(item, QStringLiteral("itemIdentifier"), nsString(id));
            }
            Entry e{id, item, nullptr};
            if (id == toolbarSpaceIdentifier()) {
                e.widget = new QWidget(this);
                e.widget->setFixedWidth(kSpaceWidth);
            } else if (id == toolbarFlexibleSpaceIdentifier()) {
                e.widget = new QWidget(this);
                e.widget->setMinimumWidth(kSpaceWidth);
                e.widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            } else {
                // Mode 0 is shown as mode 1, the control above its label.
                e.widget = new ToolbarItemView(item, mode == 0 ? 1 : mode);
            }
            e.widget->setObjectName(id);
            addWidget(e.widget);
            // The item's qt pointer names its widget, which toolbarItemWidget() returns.
            item->qt = e.widget;
            m_entries.push_back(std::move(e));
        }
        // Lay the items out now, so the toolbar knows at once which fit.
        if (isVisible() && layout())
            layout()->activate();
    }

    Id askDelegate(const QString& identifier, bool willBeInserted) const
    {
        const Id tb = toolbar();
        const Id delegate = toId(getIvar(tb, QStringLiteral("delegate")));
        const Sel sel = sel_registerName(QStringLiteral("toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:"));
        // When the delegate does not answer this method there is no item, so arrange() skips every
        // identifier that is not a space.
        if (!respondsToSelector(delegate, sel))
            return Id();
        return toId(objc_msgSend(delegate, sel, {tb, nsString(identifier), int64_t(willBeInserted ? 1 : 0)}));
    }

    QStringList delegateList(const char* selector) const
    {
        const Id tb = toolbar();
        const Id delegate = toId(getIvar(tb, QStringLiteral("delegate")));
        const Sel sel = sel_registerName(QLatin1String(selector));
        QStringList ids;
        if (!respondsToSelector(delegate, sel))
            return ids;
        // The array's elements are read as strings in their order; a nil array gives an empty
        // list.
        const Id array = toId(objc_msgSend(delegate, sel, {tb}));
        if (!array)
            return ids;
        for (const Value& v : array->elements)
            ids << toQString(v);
        return ids;
    }

    // The flag is read from the toolbar object at each call, so setAutosavesConfiguration: takes
    // effect at the next save or restore.
    bool autosaves() const { return toInteger(getIvar(toolbar(), QStringLiteral("autosavesConfiguration"))) != 0; }

    void save() const
    {
        if (!autosaves())
            return;
        const QString file = toolbarConfigurationFile();
        // Its folder is the program's own: made, where it is missing, as
        // its owner may write it whatever the umask.
        makeOwnFolder(QFileInfo(file).path());
        // The shown state comes from isHidden(), the toolbar's own flag, so a toolbar in a window
        // not yet on screen is still saved as shown.
        if (writeToolbarArrangement(file, objectName(), {identifiers(), !isHidden()}))
            return;
        qCInfo(lcVellorin).noquote() << "toolbar arrangement not written:" << file;
        // When a handler is set, it is called with the toolbar's window after the failure is
        // logged.
        if (notSavedHandler())
            notSavedHandler()(window());
    }

    // The autosaved arrangement and shown state, or the default ones.
    void restore()
    {
        // Without autosave, or when the file gives nothing usable, the delegate's default
        // identifiers are used and the toolbar is shown.
        ToolbarArrangement kept{delegateList("toolbarDefaultItemIdentifiers:"), true};
        if (autosaves())
            kept = readToolbarArrangement(toolbarConfigurationFile(), objectName(), kept.identifiers);
        arrange(kept.identifiers);
        // This is QToolBar's setVisible, not the setVisible: method, so restoring writes nothing.
        setVisible(kept.shown);
    }

private:
    std::weak_ptr<Object> m_toolbar;
    std::vector<Entry> m_entries;
};

StandInToolBar* barOf(const Id& toolbar)
{
    // The bar is found through the toolbar object's qt pointer; a null toolbar, or a pointer to
    // anything other than a StandInToolBar, gives null.
    return toolbar ? dynamic_cast<StandInToolBar*>(toolbar->qt.data()) : nullptr;
}

// Whether the toolbar's layout moved an item's widget out of sight (the
// overflow of a narrow window). The layout hides such widgets; while the
// toolbar itself is not on screen every item counts as visible.
bool pushedOut(const QToolBar* bar, const QWidget* w)
{
    // The layout hides overflow widgets explicitly, which sets WA_WState_ExplicitShowHide; a
    // widget that is hidden only because it was never shown is not counted as pushed out.
    return bar->isVisible() && w && w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
}

void installToolbarClass(Class* root)
{
    // NSToolbar objects keep their properties as instance variables; initWithIdentifier: starts
    // with display mode 0, and a missing argument gives an empty identifier.
    Class* tb = objc_allocateClassPair(root, QStringLiteral("NSToolbar"));
    addMethod(tb, "initWithIdentifier:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        setIvar(self, QStringLiteral("identifier"), nsString(args.empty() ? QString() : toQString(args[0])));
        setIvar(self, QStringLiteral("displayMode"), int64_t(0));
        return self;
    }, "@@:@");
    addObjectProperty(tb, "identifier", "setIdentifier:", QStringLiteral("identifier"));
    addObjectProperty(tb, "delegate", "setDelegate:", QStringLiteral("delegate"));
    // Flags are stored with type "c" and are read back through toInteger as zero or non-zero.
    addObjectProperty(tb, "allowsUserCustomization", "setAllowsUserCustomization:", QStringLiteral("allowsUserCustomization"), "c");
    addObjectProperty(tb, "autosavesConfiguration", "setAutosavesConfiguration:", QStringLiteral("autosavesConfiguration"), "c");
    addObjectProperty(tb, "displayMode", "setDisplayMode:", QStringLiteral("displayMode"), "Q");
    addMethod(tb, "items", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        std::vector<Value> items;
        // The list is empty while the toolbar object has no bar, as before installToolbar gives it
        // one.
        if (StandInToolBar* bar = barOf(self))
            for (const auto& e : bar->entries())
                items.push_back(e.item);
        return nsArray(items);
    }, "@@:");
    addMethod(tb, "visibleItems", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        std::vector<Value> items;
        // Items the layout moved into the overflow are left out.
        if (StandInToolBar* bar = barOf(self))
            for (const auto& e : bar->entries())
                if (!pushedOut(bar, e.widget))
                    items.push_back(e.item);
        return nsArray(items);
    }, "@@:");
    addMethod(tb, "isVisible", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        StandInToolBar* bar = barOf(self);
        // Visible means not explicitly hidden, so a toolbar in a window not yet shown reports
        // visible.
        return int64_t(bar && !bar->isHidden());
    }, "c@:");
    addMethod(tb, "setVisible:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        if (StandInToolBar* bar = barOf(self)) {
            // A missing argument hides the toolbar; each call saves when the toolbar autosaves.
            bar->setVisible(!args.empty() && toInteger(args[0]) != 0);
            bar->save();
        }
        return Value();
    }, "v@:c");
    // The customisation sheet: the program's own dialog, window-modal on the
    // toolbar's window; every change shows at once and is autosaved.
    addMethod(tb, "runCustomizationPalette:", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        StandInToolBar* bar = barOf(self);
        // Nothing happens without a bar or while customisation is not allowed; the dialog is made
        // for each call and passed to dialogs().runDialog, and its result is not used because
        // every change is applied as it is made.
        if (!bar || !toInteger(getIvar(self, QStringLiteral("allowsUserCustomization"))))
            return Value();
        ToolbarCustomizeDialog dialog(self, bar->window());
        dialogs().runDialog(dialog);
        return Value();
    }, "v@:@");
    objc_registerClassPair(tb);

    Class* item = objc_allocateClassPair(root, QStringLiteral("NSToolbarItem"));
    addMethod(item, "initWithItemIdentifier:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        setIvar(self, QStringLiteral("itemIdentifier"), nsString(args.empty() ? QString() : toQString(args[0])));
        return self;
    }, "@@:@");
    addObjectProperty(item, "itemIdentifier", "setItemIdentifier:", QStringLiteral("itemIdentifier"));
    addObjectProperty(item, "label", "setLabel:", QStringLiteral("label"));
    addObjectProperty(item, "paletteLabel", "setPaletteLabel:", QStringLiteral("paletteLabel"));
    addObjectProperty(item, "toolTip", "setToolTip:", QStringLiteral("toolTip"));
    addObjectProperty(item, "view", "setView:", QStringLiteral("view"));
    // An item with a control as its view hands target and action on to it,
    // so a click on the control reaches the target.
    for (const char* which : {"target", "action"}) {
        const QString ivar = QLatin1String(which);
        // Example: "target" gives the setter "setTarget:", and "action" gives "setAction:".
        const QByteArray setter = QByteArray("set") + char(QChar::toUpper(uchar(which[0]))) + QByteArray(which + 1) + ':';
        addMethod(item, which, [ivar](const Id& self, Sel, const std::vector<Value>&) -> Value {
            return getIvar(self, ivar);
        }, which[0] == 't' ? "@@:" : ":@:");
        addMethod(item, setter.constData(), [ivar, setter](const Id& self, Sel, const std::vector<Value>& args) -> Value {
            const Value v = args.empty() ? Value() : args[0];
            setIvar(self, ivar, v);
            const Id view = toId(getIvar(self, QStringLiteral("view")));
            // The value is passed on only to a view that answers the same setter, such as an
            // NSSegmentedControl, whose clicks then send the action to this target.
            if (respondsToSelector(view, sel_registerName(QString::fromLatin1(setter))))
                send(view, QString::fromLatin1(setter), {v});
            return Value();
        }, which[0] == 't' ? "v@:@" : "v@::");
    }
    objc_registerClassPair(item);
}

void installSegmentedControlClasses(Class* root)
{
    // The cell keeps tags and menus per segment under the same name.segment keys as the control.
    Class* cell = objc_allocateClassPair(root, QStringLiteral("NSSegmentedCell"));
    addMethod(cell, "tagForSegment:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        return toInteger(getIvar(self, segKey("tag", segmentArg(args, 0))));
    }, "q@:q");
    addMethod(cell, "setTag:forSegment:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // The value comes first and the segment second, so the segment is argument 1; a missing
        // value stores 0.
        setIvar(self, segKey("tag", segmentArg(args, 1)), args.empty() ? int64_t(0) : toInteger(args[0]));
        return Value();
    }, "v@:qq");
    addMethod(cell, "menuForSegment:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        return getIvar(self, segKey("menu", segmentArg(args, 0)));
    }, "@@:q");
    addMethod(cell, "setMenu:forSegment:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        setIvar(self, segKey("menu", segmentArg(args, 1)), args.empty() ? Value() : args[0]);
        return Value();
    }, "v@:@q");
    objc_registerClassPair(cell);

    Class* view = objc_lookUpClass(QStringLiteral("NSView"));
    // The control derives from NSView when that class is registered, and otherwise from the root
    // class.
    Class* control = objc_allocateClassPair(view ? view : root, QStringLiteral("NSSegmentedControl"));
    addMethod(control, "initWithFrame:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // A new control has zero segments and its own cell; a missing frame gives an empty Rect.
        setIvar(self, QStringLiteral("frame"), args.empty() ? Value(Rect{}) : Value(toRect(args[0])));
        setIvar(self, QStringLiteral("segmentCount"), int64_t(0));
        setIvar(self, QStringLiteral("cell"), class_createInstance(objc_lookUpClass(QStringLiteral("NSSegmentedCell"))));
        return self;
    }, "@@:{CGRect=dddd}");
    addMethod(control, "frame", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return toRect(getIvar(self, QStringLiteral("frame")));
    }, "{CGRect=dddd}@:");
    addMethod(control, "bounds", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        const Rect f = toRect(getIvar(self, QStringLiteral("frame")));
        // bounds is the frame moved to the origin, so the frame (10, 5, 90, 28) gives (0, 0, 90,
        // 28).
        return Rect{0, 0, f.width, f.height};
    }, "{CGRect=dddd}@:");
    addMethod(control, "cell", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return getIvar(self, QStringLiteral("cell"));
    }, "@@:");
    addObjectProperty(control, "segmentCount", "setSegmentCount:", QStringLiteral("segmentCount"), "q");
    addObjectProperty(control, "target", "setTarget:", QStringLiteral("target"));
    addObjectProperty(control, "action", "setAction:", QStringLiteral("action"), ":");
    // Per-segment properties: getter "<name>ForSegment:", setter "set<Name>:forSegment:".
    struct SegProp { const char* getter; const char* setter; const char* ivar; const char* type; };
    const SegProp props[] = {
        {"imageForSegment:", "setImage:forSegment:", "image", "@"},
        {"widthForSegment:", "setWidth:forSegment:", "width", "d"},
        {"isSelectedForSegment:", "setSelected:forSegment:", "selected", "c"},
        {"toolTipForSegment:", "setToolTip:forSegment:", "toolTip", "@"},
    };
    // Each entry makes a getter that reads name.segment from argument 0 and a setter that writes
    // argument 0 under the segment in argument 1 and repaints; the width pair's encodings are
    // "d@:q" and "v@:dq".
    for (const SegProp& p : props) {
        const char* ivar = p.ivar;
        addMethod(control, p.getter, [ivar](const Id& self, Sel, const std::vector<Value>& args) -> Value {
            return getIvar(self, segKey(ivar, segmentArg(args, 0)));
        }, (QByteArray(p.type) + "@:q").constData());
        addMethod(control, p.setter, [ivar](const Id& self, Sel, const std::vector<Value>& args) -> Value {
            setIvar(self, segKey(ivar, segmentArg(args, 1)), args.empty() ? Value() : args[0]);
            repaint(self);
            return Value();
        }, (QByteArray("v@:") + p.type + "q").constData());
    }
    // A segment is enabled until told otherwise.
    addMethod(control, "isEnabledForSegment:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        const Value v = getIvar(self, segKey("enabled", segmentArg(args, 0)));
        return int64_t(std::holds_alternative<std::monostate>(v) || toInteger(v) != 0);
    }, "c@:q");
    addMethod(control, "setEnabled:forSegment:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // Only a non-zero argument enables the segment; a missing argument disables it.
        setIvar(self, segKey("enabled", segmentArg(args, 1)), int64_t(!args.empty() && toInteger(args[0]) != 0));
        repaint(self);
        return Value();
    }, "v@:cq");
    // Returns the lowest selected segment, or -1 when none is selected; clickSegment leaves
    // exactly one segment selected.
    addMethod(control, "selectedSegment", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        const int64_t count = toInteger(getIvar(self, QStringLiteral("segmentCount")));
        for (int64_t s = 0; s < count; ++s)
            if (toInteger(getIvar(self, segKey("selected", s))))
                return s;
        return int64_t(-1);
    }, "q@:");
    addMethod(control, "setNeedsDisplay:", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        // Each call adds one to displayRequests before repainting.
        setIvar(self, QStringLiteral("displayRequests"), toInteger(getIvar(self, QStringLiteral("displayRequests"))) + 1);
        repaint(self);
        return Value();
    }, "v@:c");
    addMethod(control, "addTrackingArea:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // The tracking-area array is made and stored on first use; until then, trackingAreas
        // returns a new empty array without storing it.
        Id areas = toId(getIvar(self, QStringLiteral("trackingAreas")));
        if (!areas) {
            areas = nsArray({});
            setIvar(self, QStringLiteral("trackingAreas"), areas);
        }
        if (!args.empty())
            areas->elements.push_back(args[0]);
        return Value();
    }, "v@:@");
    addMethod(control, "trackingAreas", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        const Id areas = toId(getIvar(self, QStringLiteral("trackingAreas")));
        return areas ? Value(areas) : Value(nsArray({}));
    }, "@@:");
    objc_registerClassPair(control);
}

void installSmallClasses(Class* root)
{
    Class* menu = objc_allocateClassPair(root, QStringLiteral("NSMenu"));
    addMethod(menu, "addItem:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // Null items are ignored; the others are kept in the menu object's elements, in order.
        if (!args.empty() && toId(args[0]))
            self->elements.push_back(args[0]);
        return Value();
    }, "v@:@");
    addMethod(menu, "numberOfItems", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return int64_t(self->elements.size());
    }, "q@:");
    addMethod(menu, "itemAtIndex:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        const int64_t i = segmentArg(args, 0);
        // An index outside the items, or a missing index, gives an empty Value.
        return (i >= 0 && i < int64_t(self->elements.size())) ? self->elements[size_t(i)] : Value();
    }, "@@:q");
    objc_registerClassPair(menu);

    Class* menuItem = objc_allocateClassPair(root, QStringLiteral("NSMenuItem"));
    // separatorItem is a class method, so it is added to the metaclass; the item it makes has
    // separator set to 1.
    addMethod(menuItem->meta, "separatorItem", [](const Id&, Sel, const std::vector<Value>&) -> Value {
        Id item = class_createInstance(objc_lookUpClass(QStringLiteral("NSMenuItem")));
        setIvar(item, QStringLiteral("separator"), int64_t(1));
        return item;
    }, "@@:");
    addMethod(menuItem, "isSeparatorItem", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return toInteger(getIvar(self, QStringLiteral("separator")));
    }, "c@:");
    objc_registerClassPair(menuItem);

    Class* image = objc_allocateClassPair(root, QStringLiteral("NSImage"));
    addMethod(image->meta, "imageNamed:", [](const Id&, Sel, const std::vector<Value>& args) -> Value {
        // The name is looked up in share/images; when it gives no picture, the result is nil.
        return makeImage(namedImagePath(args.empty() ? QString() : toQString(args[0])));
    }, "@@:@");
    // No system symbol images on this platform.
    addMethod(image->meta, "imageWithSystemSymbolName:accessibilityDescription:",
              [](const Id&, Sel, const std::vector<Value>&) -> Value { return Value(); }, "@@:@@");
    addMethod(image, "initWithContentsOfFile:", [](const Id&, Sel, const std::vector<Value>& args) -> Value {
        // The allocated object is dropped: nil when the file is no picture.
        return makeImage(args.empty() ? QString() : toQString(args[0]));
    }, "@@:@");
    addObjectProperty(image, "isTemplate", "setTemplate:", QStringLiteral("template"), "c");
    objc_registerClassPair(image);

    Class* bundle = objc_allocateClassPair(root, QStringLiteral("NSBundle"));
    addMethod(bundle->meta, "mainBundle", [](const Id&, Sel, const std::vector<Value>&) -> Value {
        // One bundle object for the whole run, made on the first call.
        static Id main = class_createInstance(objc_lookUpClass(QStringLiteral("NSBundle")));
        return main;
    }, "@@:");
    // The program's resources are the pictures of share/images.
    addMethod(bundle, "pathForResource:ofType:", [](const Id&, Sel, const std::vector<Value>& args) -> Value {
        const QString name = args.size() > 0 ? toQString(args[0]) : QString();
        const QString type = args.size() > 1 ? toQString(args[1]) : QString();
        // Example: ("open", "png") looks for share/images/open.png; with an empty type the name is
        // used alone, and namedImagePath may then add ".png".
        const QString path = namedImagePath(type.isEmpty() ? name : name + QLatin1Char('.') + type);
        return path.isEmpty() ? Value() : Value(nsString(path));
    }, "@@:@@");
    objc_registerClassPair(bundle);

    Class* dict = objc_allocateClassPair(root, QStringLiteral("NSMutableDictionary"));
    addMethod(dict, "setObject:forKey:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // Keys are turned into strings and stored as instance variables prefixed "key:"; a call
        // without exactly two arguments stores nothing.
        if (args.size() == 2)
            setIvar(self, QStringLiteral("key:") + toQString(args[1]), args[0]);
        return Value();
    }, "v@:@@");
    addMethod(dict, "objectForKey:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        return args.empty() ? Value() : getIvar(self, QStringLiteral("key:") + toQString(args[0]));
    }, "@@:@");
    objc_registerClassPair(dict);

    Class* area = objc_allocateClassPair(root, QStringLiteral("NSTrackingArea"));
    addMethod(area, "initWithRect:options:owner:userInfo:", [](const Id& self, Sel, const std::vector<Value>& args) -> Value {
        // Only a call with all four arguments stores anything; otherwise the getters return empty
        // Values.
        if (args.size() == 4) {
            setIvar(self, QStringLiteral("rect"), toRect(args[0]));
            setIvar(self, QStringLiteral("options"), toInteger(args[1]));
            setIvar(self, QStringLiteral("owner"), args[2]);
            setIvar(self, QStringLiteral("userInfo"), args[3]);
        }
        return self;
    }, "@@:{CGRect=dddd}Q@@");
    for (const char* name : {"rect", "options", "owner", "userInfo"}) {
        const QString ivar = QLatin1String(name);
        // All four getters use the encoding "@@:", whatever type their value has.
        addMethod(area, name, [ivar](const Id& self, Sel, const std::vector<Value>&) -> Value {
            return getIvar(self, ivar);
        }, "@@:");
    }
    objc_registerClassPair(area);

    Class* event = objc_allocateClassPair(root, QStringLiteral("NSEvent"));
    // makeTrackingEvent() sets this variable on each event it makes.
    addMethod(event, "trackingArea", [](const Id& self, Sel, const std::vector<Value>&) -> Value {
        return getIvar(self, QStringLiteral("trackingArea"));
    }, "@@:");
    objc_registerClassPair(event);
}

} // namespace

void installToolbarStandIns()
{
    // Every class here derives from NSObject, which must already be registered; NSView serves as
    // the control's superclass only if it is registered before this call.
    Class* root = objc_lookUpClass(QStringLiteral("NSObject"));
    installToolbarClass(root);
    installSegmentedControlClasses(root);
    installSmallClasses(root);
}

void installToolbar(const Id& toolbar, QMainWindow* window)
{
    if (!window)
        return;
    // One toolbar per window: a new one replaces the old.
    for (QToolBar* old : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<StandInToolBar*>(old)) {
            window->removeToolBar(old);
            old->deleteLater();
        }
    }
    // A null toolbar only removes the old bar.
    if (!toolbar)
        return;
    auto* bar = new StandInToolBar(toolbar, window);
    // Linking qt before restore() lets barOf find the bar while the delegate builds the items.
    toolbar->qt = bar;
    window->addToolBar(Qt::TopToolBarArea, bar);
    bar->restore();
}

void setToolbarNotSavedHandler(ToolbarNotSavedHandler handler)
{
    notSavedHandler() = std::move(handler);
}

QToolBar* toolbarWidget(const Id& toolbar)
{
    return barOf(toolbar);
}

QStringList toolbarItemIdentifiers(const Id& toolbar)
{
    StandInToolBar* bar = barOf(toolbar);
    return bar ? bar->identifiers() : QStringList();
}

void setToolbarItemIdentifiers(const Id& toolbar, const QStringList& identifiers)
{
    if (StandInToolBar* bar = barOf(toolbar)) {
        // The arrangement is built first and then saved, so the file gets the identifiers that
        // were actually built, without those the delegate did not know.
        bar->arrange(identifiers);
        bar->save();
    }
}

QStringList toolbarDefaultIdentifiers(const Id& toolbar)
{
    StandInToolBar* bar = barOf(toolbar);
    return bar ? bar->delegateList("toolbarDefaultItemIdentifiers:") : QStringList();
}

QStringList toolbarAllowedIdentifiers(const Id& toolbar)
{
    StandInToolBar* bar = barOf(toolbar);
    return bar ? bar->delegateList("toolbarAllowedItemIdentifiers:") : QStringList();
}

Id toolbarPaletteItem(const Id& toolbar, const QString& identifier)
{
    StandInToolBar* bar = barOf(toolbar);
    // Palette items are built with willBeInserted false and are not kept by the toolbar.
    return bar ? bar->askDelegate(identifier, false) : Id();
}

QWidget* toolbarItemWidget(const Id& item)
{
    // For an arranged item, the qt pointer names the widget that arrange() made for it.
    return item ? qobject_cast<QWidget*>(item->qt.data()) : nullptr;
}

void clickSegment(const Id& control, int64_t segment)
{
    const int64_t count = toInteger(getIvar(control, QStringLiteral("segmentCount")));
    // A segment outside 0 to count - 1, or a disabled one, does nothing.
    if (!control || segment < 0 || segment >= count)
        return;
    if (!toInteger(send(control, QStringLiteral("isEnabledForSegment:"), {segment})))
        return;
    // The click selects exactly this segment, clearing every other, before the action is sent.
    for (int64_t s = 0; s < count; ++s)
        setIvar(control, segKey("selected", s), int64_t(s == segment));
    repaint(control);
    const Id target = toId(getIvar(control, QStringLiteral("target")));
    const Value action = getIvar(control, QStringLiteral("action"));
    // The action is sent only when it holds a selector, with the control as its one argument.
    if (const Sel* sel = std::get_if<Sel>(&action))
        objc_msgSend(target, *sel, {control});
}

Id makeTrackingEvent(const Id& trackingArea)
{
    Id event = class_createInstance(objc_lookUpClass(QStringLiteral("NSEvent")));
    setIvar(event, QStringLiteral("trackingArea"), trackingArea);
    return event;
}

QImage imagePicture(const Id& image)
{
    // The picture is decoded through the path cache from the image object's text.
    return image ? loadPicture(image->text) : QImage();
}

QImage imageForDrawing(const Id& image, const QColor& templateColour)
{
    QImage picture = imagePicture(image);
    // A picture that is not a template comes back unchanged.
    if (picture.isNull() || !toInteger(getIvar(image, QStringLiteral("template"))))
        return picture;
    // A template image is a mask: its alpha in the colour given.
    QImage tinted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tinted);
    // SourceIn keeps each pixel's alpha and replaces its colour, so a half-transparent black pixel
    // becomes the given colour at half opacity.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), templateColour);
    return tinted;
}

} // namespace platform::objc
