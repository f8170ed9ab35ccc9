#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "application.h"
#include "bordershadowwidget.h"
#include "editstylesheetdialog.h"
#include "exportdialog.h"
#include "exportfilename.h"
#include "pageslist.h"
#include "photolistdelegate.h"
#include "progressinformationdialog.h"
#include "pagesetupdialog.h"
#include "recentsmenu.h"
#include "templatesdialog.h"

#include "document/document.h"
#include "document/imagelist.h"
#include "document/scene/documentitem.h"
#include "document/scene/scene.h"
#include "document/scene/scenelayer.h"
#include "document/theme.h"
#include "document/undostack.h"
#include "platform/browser.h"
#include "platform/imagefiles.h"
#include "platform/prompt.h"
#include "platform/standardfolders.h"
#include "platform/webaddresses.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageWriter>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTimer>
#include <QtConcurrent>

#include <cmath>
#include <limits>

namespace {

// The photo toolbar's icons are white on a dark bar, where Qt's own
// disabled rendering hardly differs from the normal one: a disabled
// command shows a faded copy instead.
QIcon withFadedDisabledState(const QIcon& icon)
{
    QIcon result = icon;
    for (const QSize& size : icon.availableSizes()) {
        QImage image = icon.pixmap(size).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.fillRect(image.rect(), QColor(0, 0, 0, 80));
        painter.end();
        result.addPixmap(QPixmap::fromImage(image), QIcon::Disabled);
    }
    return result;
}

} // namespace

MainWindow::MainWindow(Document* document, QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_document(document)
{
    m_document->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);

    m_ui->setupUi(this);
    m_ui->actionEdit_styleSheet->setVisible(false);
    // No maker's site configured: no menu item that would open nothing.
    m_ui->actionHome->setVisible(!WebAddresses::productPage().isEmpty());

    new BorderShadowWidget(m_ui->graphicsView);

    m_ui->rightPanelTab->addTab(m_ui->listFrame, tr("Images", "tab panel"));
    m_ui->rightPanelTab->addTab(m_ui->panelPageFrame, tr("Theme", "tab panel"));
    m_ui->rightPanelTab->setCurrentIndex(0);

    m_ui->actionNew_collage->setShortcut(QKeySequence::New);
    m_ui->actionOpen->setShortcut(QKeySequence::Open);
    m_ui->actionClose->setShortcut(QKeySequence::Close);
    m_ui->actionSave->setShortcut(QKeySequence::Save);
    m_ui->actionSaveAs->setShortcut(QKeySequence::SaveAs);
    m_ui->actionQuit->setShortcut(QKeySequence::Quit);
    m_ui->actionRemovePhoto->setShortcut(QKeySequence::Delete);

    Application* app = Application::instance();
    m_ui->menu_File->insertMenu(m_ui->actionClose, app->createMenuOpenRecents(this));

    m_ui->actionQuit->setMenuRole(QAction::QuitRole);
    m_ui->actionAbout->setMenuRole(QAction::AboutRole);
    m_ui->actionAbout_Qt->setMenuRole(QAction::AboutQtRole);
    // These wait with the event loop running too (the template previews, a
    // collage's photos, the other windows' prompts): the asking window is
    // held, as in its own commands.
    const auto heldCommand = [this, app](auto command) {
        return [this, app, command] {
            const WindowHold inUse(this);
            (app->*command)();
        };
    };
    connect(m_ui->actionNew_collage, &QAction::triggered, this,
            heldCommand(&Application::createCollage));
    connect(m_ui->actionOpen, &QAction::triggered, this,
            heldCommand(qOverload<>(&Application::openFile)));
    connect(m_ui->actionClose, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionQuit, &QAction::triggered, this, heldCommand(&Application::performQuit));
    connect(m_ui->actionShow_welcome_screen, &QAction::triggered, app,
            &Application::showWelcomeScreen);
    connect(m_ui->actionAbout, &QAction::triggered, app, &Application::about);
    connect(m_ui->actionAbout_Qt, &QAction::triggered, app, &QApplication::aboutQt);


    connect(m_document, &Document::themeChanged, this, &MainWindow::themeChanged);

    ImageList* images = m_document->imageList();
    images->setProgressParent(this);
    // Told once the drop or the command that added the rest is done.
    connect(images, &ImageList::filesNotAdded, this, &MainWindow::reportFilesNotAdded,
            Qt::QueuedConnection);

    m_ui->imageListView->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_ui->imageListView->setItemDelegate(new PhotoListDelegate(m_ui->imageListView));
    m_ui->imageListView->setTextElideMode(Qt::ElideMiddle);
    m_ui->imageListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ui->imageListView->setModel(images);

    m_scene = m_document->createScene(this);
    connect(m_scene->documentItem(), &DocumentItem::sceneLayerChanged, this,
            &MainWindow::sceneLayerChanged);
    sceneLayerChanged();

    m_scene->setSceneRect(0, 0, m_ui->graphicsView->width(), m_ui->graphicsView->height());

    QItemSelectionModel* selection = m_scene->selectionModel();
    m_ui->imageListView->setSelectionModel(selection);
    connect(selection, &QItemSelectionModel::selectionChanged, this,
            &MainWindow::imageSelectionChanged);
    imageSelectionChanged();

    m_ui->graphicsView->setScene(m_scene);
    m_ui->graphicsView->installEventFilter(this);

    connect(undoStack(), &QUndoStack::cleanChanged, this, &MainWindow::cleanChanged);
    cleanChanged(undoStack()->isClean());

    m_ui->listPanelLayout->insertWidget(0, m_ui->imageListToolBar);
    for (QAction* action : m_ui->imageListToolBar->actions())
        action->setIcon(withFadedDisabledState(action->icon()));

    undoStack()->clear();

    themeChanged(m_document->_theme());

    setStyleSheet(styleSheet());

    const QVariant geometry = m_document->property("windowGeometry");
    if (geometry.canConvert<QByteArray>() && !geometry.toByteArray().isNull()) {
        restoreGeometry(geometry.toByteArray());
        m_restoredGeometry = geometry.toByteArray();
        m_restoredRect = this->geometry();
    }
}

MainWindow::~MainWindow()
{
    // The scene shows the document: it goes first, while the photos and styles
    // its items hold still exist (the document, made a child first, would
    // otherwise go first). The document goes with the window's children.
    m_ui->graphicsView->setScene(nullptr);
    delete m_scene;
    m_scene = nullptr;
    // The document's stack goes in ~QWidget, when this is only a QWidget, and
    // signals cleanChanged there if it holds changes: not to a slot of ours.
    disconnect(undoStack(), nullptr, this, nullptr);
    delete m_ui;
}

QUndoStack* MainWindow::undoStack() const
{
    return m_document->undoStack();
}

void MainWindow::hold()
{
    ++m_holds;
}

void MainWindow::release()
{
    if (m_holds > 0)
        --m_holds;
    if (m_holds == 0 && m_deleteOnRelease)
        deleteLater();
}

bool MainWindow::event(QEvent* event)
{
    // A deletion asked for outside any event loop (before the program's loop
    // runs) goes to whichever loop comes next, maybe one that a new hold
    // runs: it waits for the release.
    if (event->type() == QEvent::DeferredDelete && m_holds > 0) {
        m_deleteOnRelease = true;
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::cleanChanged(bool clean)
{
    setWindowModified(!clean);
}

void MainWindow::imageSelectionChanged()
{
    m_ui->actionRemovePhoto->setEnabled(m_scene->selectionModel()->hasSelection());
}

void MainWindow::themeChanged(Theme* theme)
{
    const QList<QWidget*> pages = theme ? theme->createPropertiesWidgets(nullptr) : QList<QWidget*>();
    m_ui->panelPageFrame->clear();
    m_ui->panelPageFrame->addItems(pages);
}

void MainWindow::sceneLayerChanged()
{
    updateMenuEdit();
}

void MainWindow::updateMenuEdit()
{
    m_ui->menu_Edit->clear();
    delete m_undoAction;
    delete m_redoAction;
    if (SceneLayer* layer = m_scene->documentItem()->sceneLayer())
        m_ui->menu_Edit->addActions(layer->actionListEdit());
    m_ui->menu_Edit->addSeparator();
    m_undoAction = undoStack()->createUndoAction(this);
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_ui->menu_Edit->addAction(m_undoAction);
    m_redoAction = undoStack()->createRedoAction(this);
    m_redoAction->setShortcut(QKeySequence::Redo);
    m_ui->menu_Edit->addAction(m_redoAction);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->graphicsView && event->type() == QEvent::Resize) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        m_scene->setSceneRect(0, 0, size.width(), size.height());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void MainWindow::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->setDropAction(Qt::CopyAction);
    const bool added = m_document->imageList()->dropMimeData(event->mimeData(), Qt::CopyAction,
                                                             -1, 0, QModelIndex());
    event->setAccepted(added);
}

void MainWindow::on_actionAddPhoto_triggered()
{
    const WindowHold inUse(this);
    const QStringList paths =
        Prompt::openFileNames(this, tr("Select images", "dialog title"),
                              Application::imageFolder(), Application::imageFilter());
    // Closed while the chooser was up: no photos for a collage that is gone.
    if (paths.isEmpty() || m_deleteOnRelease)
        return;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    ImageList* images = m_document->imageList();
    images->insertImages(images->rowCount(), urls, true);
}

void MainWindow::reportFilesNotAdded(const QList<QUrl>& files)
{
    // Closed while the files were read: nobody is there to tell.
    if (m_deleteOnRelease)
        return;
    Application::warnAboutFiles(
        this, tr("Photos not added"),
        tr("%n file(s) could not be read as photos and were not added:", nullptr, files.size()),
        files);
}

void MainWindow::on_actionRemovePhoto_triggered()
{
    m_document->imageList()->removeSelectedRows(m_scene->selectionModel()->selection());
}

void MainWindow::on_actionRotateLeft_triggered()
{
    m_document->imageList()->rotateSelected(m_scene->selectionModel()->selection(), -1);
}

void MainWindow::on_actionRotateRight_triggered()
{
    m_document->imageList()->rotateSelected(m_scene->selectionModel()->selection(), 1);
}

void MainWindow::on_actionPage_setup_triggered()
{
    const WindowHold inUse(this);
    PageSetupDialog setup(m_document->pageSize(), this);
    if (Prompt::exec(&setup) == QDialog::Accepted)
        m_document->setPageSize(setup);
}

void MainWindow::on_actionChange_theme_triggered()
{
    // The chooser's previews may load their photos: held from here on.
    const WindowHold inUse(this);
    TemplatesDialog chooser(this, m_document);
    // Closed meanwhile: there is no collage left to change.
    if (m_deleteOnRelease)
        return;
    if (Prompt::exec(&chooser) != QDialog::Accepted)
        return;
    // A template that cannot build its theme must not leave the collage
    // without one: nothing changes, and the user hears why.
    if (!chooser.canCreateCurrentTheme()) {
        Prompt::critical(this, tr("Change theme"),
                         tr("The theme \"%1\" is not available. Nothing was changed.")
                             .arg(chooser.currentThemeName()));
        return;
    }
    UndoStack* stack = m_document->undoStack();
    stack->beginMacro(tr("Changing theme"));
    m_document->setPageSize(chooser.currentPageSize());
    m_document->setTheme(chooser.createCurrentTheme(m_document));
    stack->endMacro();
}

namespace {

constexpr int MinimumPrintResolution = 300;

// Final images stay within 2 GiB of pixels, the most the raster painter is
// built for; larger requests are refused up front.
bool fitsFinalImage(const QSize& size)
{
    return size.width() > 0 && size.height() > 0
        && qint64(size.width()) * size.height() * 4 <= std::numeric_limits<int>::max();
}

int roundedPixels(double value)
{
    if (std::isnan(value))
        return 0;
    const double limit = std::numeric_limits<int>::max();
    return int(std::round(qBound(-limit, value, limit)));
}

// Writes beside the old file and swaps it in only when complete, so a
// failed export leaves an existing file as it was. The reason on failure,
// a null string on success.
QString writeImageFile(const QImage& image, const QString& path, const QByteArray& format)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QImageWriter writer(&file, format);
    writer.setQuality(-1);
    if (!writer.write(image)) {
        const QString reason = writer.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

// The same on a pool thread, while this thread keeps running events so that
// the windows and the busy box stay painted. Returns only when the writer is
// done, even when a quit ends the local loop early: the file is then complete
// or not there. The writer reads image meanwhile; the caller leaves it as it
// is until this returns.
QString writeImageFileAside(const QImage& image, const QString& path, const QByteArray& format)
{
    QFuture<QString> written = QtConcurrent::run(writeImageFile, image, path, format);
    QFutureWatcher<QString> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(written);
    if (!written.isFinished())
        loop.exec();
    written.waitForFinished();
    return written.result();
}

} // namespace

void MainWindow::on_actionExport_triggered()
{
    const WindowHold inUse(this);
    ExportDialog dialog(m_document->pageSize());
    // Each question may see the window closed: nothing is rendered for it.
    if (Prompt::exec(&dialog, this) != QDialog::Accepted || m_deleteOnRelease)
        return;
    const QString format = dialog.format();
    const QString path =
        Prompt::saveFileName(this, tr("Save image as", "Export dialog title"),
                             Application::imageFolder(), tr("Image (*.%1)").arg(format));
    if (path.isEmpty() || m_deleteOnRelease)
        return;
    const ExportFileName target(path, format);
    // The dialog asked about the name as typed, not about the one written.
    if (target.differsFromTyped() && QFileInfo::exists(target.path())
        && (!confirmReplace(target.path(), tr("Export")) || m_deleteOnRelease))
        return;

    QImage image = generateFinalImage(dialog.imageSize(), tr("Export"),
                                      tr("Export is in progress..."));
    QString failure;
    if (!image.isNull()) {
        if (dialog.dotsPerInch() > 0) {
            const int dotsPerMeter = qRound(dialog.dotsPerInch() / 0.0254);
            image.setDotsPerMeterX(dotsPerMeter);
            image.setDotsPerMeterY(dotsPerMeter);
        }
        ProgressInformationDialog busy(tr("Export"),
                                       tr("Saving file...") + QLatin1Char('\n') + tr("Please, wait."),
                                       this);
        busy.setWindowModality(Qt::WindowModal);
        busy.show();
        failure = writeImageFileAside(image, target.path(), target.format());
        image = QImage();
    }
    if (!failure.isNull()) {
        Prompt::critical(this, tr("Failed to save file"),
                         tr("Can't write %1").arg(target.path()) + QLatin1Char('\n') + failure);
    }
}

void MainWindow::on_actionPrint_triggered()
{
    const WindowHold inUse(this);
    QPrinter printer(QPrinter::PrinterResolution);
    // The dialog proposes paper turned as the page is, so that the collage
    // takes the whole sheet; what the user picks there still wins.
    const QSizeF pageShape = m_document->pageSize().size();
    printer.setPageOrientation(pageShape.width() > pageShape.height() ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    QPrintDialog dialog(&printer);
    // Closed while the dialog was up: nothing is rendered for it.
    if (Prompt::exec(&dialog, this) != QDialog::Accepted || m_deleteOnRelease)
        return;
    // Qt reports 72 dpi for PDF and CUPS printers whatever they print at;
    // the page would come out coarse.
    if (printer.resolution() < MinimumPrintResolution)
        printer.setResolution(MinimumPrintResolution);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF page = m_document->pageSize().pixelSizeForDpi(printer.resolution());
    const QSizeF fitted = inscribeRect(page, area.size());

    const QImage image =
        generateFinalImage(QSize(roundedPixels(fitted.width()), roundedPixels(fitted.height())),
                           tr("Print"), tr("Preparing to print..."));
    if (!image.isNull()) {
        QPainter painter;
        if (painter.begin(&printer)) {
            const QRect viewport = painter.viewport();
            QSize size = image.size();
            size.scale(viewport.size(), Qt::KeepAspectRatio);
            painter.setViewport(QRect(viewport.topLeft(), size));
            painter.setWindow(image.rect());
            painter.drawImage(0, 0, image);
            painter.end();
        } else {
            Prompt::critical(this, tr("Print"), tr("The printer could not be started."));
        }
    }
}

namespace {

// Shows the box and lets events other than input run until it has painted
// once. Under a window manager a window is mapped and exposed a moment after
// show(), and the page's rendering then holds the event loop for long
// stretches: the box would stand as an empty frame over a window not yet
// repainted. Half a second at most, so that a box never exposed (a
// minimised window) holds nothing up.
void showPainted(QWidget* box)
{
    class FirstPaint : public QObject
    {
    public:
        bool painted = false;
        QEventLoop loop;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                loop.quit();
            }
            return false;
        }
    } watch;
    box->installEventFilter(&watch);
    box->show();
    if (!watch.painted) {
        QTimer::singleShot(500, &watch.loop, &QEventLoop::quit);
        watch.loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    box->removeEventFilter(&watch);
}

} // namespace

QImage MainWindow::generateFinalImage(const QSize& size, const QString& title,
                                      const QString& text)
{
    QImage image;
    // Refused before allocation: past this size the allocator may fail in
    // ways no null image reports.
    if (fitsFinalImage(size))
        image = QImage(size, QImage::Format_ARGB32);
    if (image.isNull()) {
        Prompt::critical(this, tr("Size of image is too big", "message box title"),
                         tr("Can't allocate image buffer", "message box content"));
        return QImage();
    }
    image.fill(Qt::transparent);

    ProgressInformationDialog busy(title, text + QLatin1Char('\n') + tr("Please, wait."), this);
    busy.setWindowModality(Qt::WindowModal);
    showPainted(&busy);

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform
                           | QPainter::HighQualityAntialiasing);
    QList<QUrl> fromSmallerCopy;
    m_document->finalRenderContent(&painter, QRectF(0, 0, size.width(), size.height()),
                                   QRectF(), &fromSmallerCopy);
    painter.end();
    busy.hide();
    if (!fromSmallerCopy.isEmpty()) {
        // The files changed or went away since they were read: the picture
        // is complete, but these photos are less sharp than the user expects.
        const QStringList names = ImageFiles::nativePaths(fromSmallerCopy);
        Prompt::Request warning;
        warning.parent = this;
        warning.icon = QMessageBox::Warning;
        warning.title = title;
        warning.text = tr("%n photo(s) could no longer be read and came from a lower-resolution "
                          "copy:", nullptr, names.size());
        warning.informativeText = names.join(QLatin1Char('\n'));
        Prompt::message(warning);
    }
    return image;
}

QSizeF MainWindow::inscribeRect(const QSizeF& a, const QSizeF& b)
{
    if (a.width() < 0 || a.height() < 0 || b.width() < 0 || b.height() < 0)
        return QSizeF(-1, -1);
    // A page without area has no aspect ratio to keep.
    if (a.width() == 0 && a.height() == 0)
        return QSizeF(0, 0);
    if (a.width() / a.height() > b.width() / b.height())
        return QSizeF(b.width(), b.width() * a.height() / a.width());
    return QSizeF(b.height() * a.width() / a.height(), b.height());
}

void MainWindow::on_actionEdit_styleSheet_triggered()
{
    auto* editor = new EditStyleSheetDialog(nullptr);
    editor->setWidget(this);
    editor->show();
}

void MainWindow::on_actionHome_triggered()
{
    Browser::open(WebAddresses::homePage(QStringLiteral("app-menu")));
}

QString MainWindow::getSaveFilePath()
{
    forever {
        QString path =
            Prompt::saveFileName(this, tr("Save collage as", "Dialog title"),
                                 StandardFolders::documents(), Document::fileFilter());
        if (path.isEmpty())
            return path;
        // A name typed without an extension gets the collage one, or Open,
        // which lists collages only, would not show the file. The dialog
        // asked about the name as typed, so a file of the new name is asked
        // about here.
        const QFileInfo typed(path);
        if (!typed.fileName().contains(QLatin1Char('.'))) {
            path += QStringLiteral(".bvc");
            if (QFileInfo::exists(path) && !confirmReplace(path, tr("Save collage as", "Dialog title")))
                continue;
        }
        MainWindow* other = Application::instance()->windowForPath(path);
        if (other && other != this) {
            Prompt::critical(this, tr("Error"),
                             tr("This file is already opened.\nPlease select other file or "
                                "close opened version."));
            continue;
        }
        return path;
    }
}

bool MainWindow::confirmReplace(const QString& path, const QString& title)
{
    Prompt::Request question;
    question.parent = this;
    question.windowModal = true;
    question.icon = QMessageBox::Warning;
    question.title = title;
    question.text = tr("%1 already exists.\nDo you want to replace it?")
                        .arg(QFileInfo(path).fileName());
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    question.defaultButton = QMessageBox::No;
    return Prompt::message(question) == QMessageBox::Yes;
}

bool MainWindow::saveToFile(const QString& path)
{
    // Written beside the old file and swapped in only when complete, so a
    // failed save leaves the old file as it was. A writable file in a folder
    // the user cannot write can only be written in place; that is still
    // better than refusing to save it.
    QSaveFile file(path);
    const QFileInfo target(path);
    file.setDirectWriteFallback(target.isFile() && target.isWritable()
                                && !QFileInfo(target.absolutePath()).isWritable());
    if (!file.open(QIODevice::WriteOnly)) {
        Prompt::critical(this, tr("Failed to save file"), tr("Can't open %1").arg(path));
        return false;
    }
    // A window the user has not moved keeps the stored bytes: the windowing
    // system may not give back exactly what it was given, and an unchanged
    // collage should save to the same file.
    const bool moved = m_restoredGeometry.isNull() || geometry() != m_restoredRect;
    m_document->setProperty("windowGeometry", moved ? saveGeometry() : m_restoredGeometry);
    QDataStream stream(&file);
    stream.setVersion(Document::StreamVersion);
    stream << *m_document;
    if (stream.status() != QDataStream::Ok || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        Prompt::critical(this, tr("Failed to save file"),
                         tr("Can't write %1").arg(path) + QLatin1Char('\n') + reason);
        return false;
    }
    setWindowTitle(QString());
    setWindowFilePath(path);
    undoStack()->setClean();
    emit windowPathChanged(path);
    emit fileWasSaved(path);
    return true;
}

void MainWindow::on_actionSave_triggered()
{
    const WindowHold inUse(this);
    QString path = windowFilePath();
    if (path.isEmpty())
        path = getSaveFilePath();
    if (!path.isEmpty())
        saveToFile(path);
}

void MainWindow::on_actionSaveAs_triggered()
{
    const WindowHold inUse(this);
    const QString path = getSaveFilePath();
    if (!path.isEmpty())
        saveToFile(path);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    forever {
        if (undoStack()->isClean())
            break;
        const QString name = QFileInfo(windowFilePath()).baseName();
        Prompt::Request question;
        question.parent = this;
        question.windowModal = true;
        question.icon = QMessageBox::Question;
        question.title = tr("Document not saved", "message box title");
        question.text = name.isEmpty()
            ? tr("Do you want to save the changes you made in this document?")
            : tr("Do you want to save the changes you made in the document \"%1\" ?").arg(name);
        question.informativeText = tr("Your changes will be lost if you don't save them.");
        question.buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
        const QMessageBox::StandardButton answer = Prompt::message(question);
        if (answer == QMessageBox::Save) {
            on_actionSave_triggered();
            continue;
        }
        if (answer == QMessageBox::Discard)
            break;
        if (answer == QMessageBox::Cancel) {
            event->ignore();
            return;
        }
    }
    if (m_holds > 0) {
        // Still in use (see hold()): only hide it now, release() deletes it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_deleteOnRelease = true;
        // Photos still loading for it would go nowhere, and their box would
        // come up later over no window.
        m_document->imageList()->cancelLoading();
    }
    event->accept();
}
