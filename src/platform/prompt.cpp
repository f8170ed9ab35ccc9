#include "prompt.h"

#include "windowhold.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace Prompt {

namespace {

Handler& handler()
{
    static Handler h;
    return h;
}

// A window manager draws the title in a bold font beside an icon and three
// buttons, and cuts it when the box is narrower; the box only follows its
// text. Its width is capped by the screen all the same.
void leaveRoomForTitle(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid || box->windowTitle().isEmpty())
        return;
    QFont font = box->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(box->windowTitle()) + 7 * metrics.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// A real dialog belongs to the asker's window, not to the asking widget: a
// style sheet reaches every descendant, so a dialog parented inside a styled
// area (the dark side panel) would wear that area's colours.
QWidget* dialogParent(QWidget* asker)
{
    return asker ? asker->window() : nullptr;
}

QMessageBox::StandardButton runMessageBox(const Request& r)
{
    QWidget* parent = dialogParent(r.parent);
    QMessageBox box(r.icon, r.title, r.text, r.buttons, parent);
    // Paths and error strings come from outside: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    if (!r.informativeText.isEmpty()) {
        box.setInformativeText(r.informativeText);
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
    }
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    if (r.windowModal && parent)
        box.setWindowModality(Qt::WindowModal);
    // Last: adding the informative text lays the box out anew.
    leaveRoomForTitle(&box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QStringList ask(Request::Kind kind, QWidget* parent, const QString& caption,
                const QString& folder, const QString& filter)
{
    Request r;
    r.kind = kind;
    r.parent = parent;
    r.title = caption;
    r.folder = folder;
    r.filter = filter;
    const WindowHold hold(parent);
    if (handler())
        return handler()(r).files;

    parent = dialogParent(parent);
    switch (kind) {
    case Request::OpenFile: {
        const QString path = QFileDialog::getOpenFileName(parent, caption, folder, filter);
        return path.isEmpty() ? QStringList() : QStringList(path);
    }
    case Request::OpenFiles:
        return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
    case Request::SaveFile: {
        const QString path = QFileDialog::getSaveFileName(parent, caption, folder, filter);
        return path.isEmpty() ? QStringList() : QStringList(path);
    }
    default:
        return {};
    }
}

} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

bool hasHandler()
{
    return bool(handler());
}

QMessageBox::StandardButton message(const Request& request)
{
    Request r = request;
    r.kind = Request::Message;
    const WindowHold hold(r.parent);
    if (handler())
        return handler()(r).button;
    return runMessageBox(r);
}

QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text)
{
    Request r;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.icon = QMessageBox::Critical;
    r.buttons = QMessageBox::Ok;
    return message(r);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter)
{
    return ask(Request::OpenFile, parent, caption, folder, filter).value(0);
}

QStringList openFileNames(QWidget* parent, const QString& caption, const QString& folder,
                          const QString& filter)
{
    return ask(Request::OpenFiles, parent, caption, folder, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter)
{
    return ask(Request::SaveFile, parent, caption, folder, filter).value(0);
}

QColor color(QWidget* parent, const QColor& initial)
{
    Request r;
    r.kind = Request::Color;
    r.parent = parent;
    r.color = initial;
    const WindowHold hold(parent);
    if (handler())
        return handler()(r).color;
    return QColorDialog::getColor(initial, dialogParent(parent));
}

int exec(QDialog* dialog, QWidget* asker)
{
    if (!dialog)
        return QDialog::Rejected;
    const WindowHold hold(dialog->parentWidget() ? dialog : asker);
    if (handler()) {
        Request r;
        r.kind = Request::Dialog;
        r.parent = dialog->parentWidget();
        r.title = dialog->windowTitle();
        r.dialog = dialog;
        const int result = handler()(r).dialogResult;
        // done() emits accepted()/rejected() as a real run would.
        dialog->done(result);
        return result;
    }
    return dialog->exec();
}

} // namespace Prompt
