#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "application.h"
#include "bordershadowwidget.h"
#include "editstylesheetdialog.h"
#include "pageslist.h"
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
#include "platform/prompt.h"
#include "platform/standardfolders.h"
#include "platform/webaddresses.h"

#include <QCloseEvent>
#include <QDataStream>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSaveFile>

MainWindow::MainWindow(Document* document, QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::MainWindow)
    , m_document(document)
{
    m_document->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);

    m_ui->setupUi(this);
    m_ui->actionEdit_styleSheet->setVisible(false);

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
    connect(m_ui->actionNew_collage, &QAction::triggered, app, &Application::createCollage);
    connect(m_ui->actionOpen, &QAction::triggered, app, qOverload<>(&Application::openFile));
    connect(m_ui->actionClose, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionQuit, &QAction::triggered, app, &Application::performQuit);
    connect(m_ui->actionShow_welcome_screen, &QAction::triggered, app,
            &Application::showWelcomeScreen);
    connect(m_ui->actionAbout, &QAction::triggered, app, &Application::about);
    connect(m_ui->actionAbout_Qt, &QAction::triggered, app, &QApplication::aboutQt);

    connect(m_document, &Document::themeChanged, this, &MainWindow::themeChanged);

    ImageList* images = m_document->imageList();
    images->setProgressParent(this);

    m_ui->imageListView->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_ui->imageListView->setModel(images);
    // Files dropped on the list load with the event loop running; see eventFilter.
    m_ui->imageListView->viewport()->installEventFilter(this);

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
    delete m_ui;
}

QUndoStack* MainWindow::undoStack() const
{
    return m_document->undoStack();
}

void MainWindow::beginPhotoLoading()
{
    ++m_photoLoading;
}

bool MainWindow::endPhotoLoading()
{
    if (m_photoLoading > 0)
        --m_photoLoading;
    if (!m_closedWhileLoading)
        return true;
    if (m_photoLoading == 0)
        deleteLater();
    return false;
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
    } else if (watched == m_ui->imageListView->viewport() && event->type() == QEvent::Drop
               && !m_redispatchingDrop) {
        // Hand the drop to the list inside a loading guard, so that closing
        // the window while the files load cannot delete the list under it.
        m_redispatchingDrop = true;
        beginPhotoLoading();
        QCoreApplication::sendEvent(watched, event);
        m_redispatchingDrop = false;
        endPhotoLoading();
        return true;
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
    beginPhotoLoading();
    const bool added = m_document->imageList()->dropMimeData(event->mimeData(), Qt::CopyAction,
                                                             -1, 0, QModelIndex());
    endPhotoLoading();
    event->setAccepted(added);
}

void MainWindow::on_actionAddPhoto_triggered()
{
    const QStringList paths =
        Prompt::openFileNames(this, tr("Select images", "dialog title"),
                              Application::imageFolder(), Application::imageFilter());
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    ImageList* images = m_document->imageList();
    beginPhotoLoading();
    images->insertImages(images->rowCount(), urls, true);
    endPhotoLoading();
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
    PageSetupDialog setup(m_document->pageSize(), this);
    if (Prompt::exec(&setup) == QDialog::Accepted)
        m_document->setPageSize(setup);
}

void MainWindow::on_actionChange_theme_triggered()
{
    TemplatesDialog chooser(this, m_document);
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

void MainWindow::on_actionExport_triggered()
{
    // Export: the export dialog, the save dialog and the final rendering, once they exist.
}

void MainWindow::on_actionPrint_triggered()
{
    // Print: the print dialog (through Prompt::exec) and the final rendering, once they exist.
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
        const QString path =
            Prompt::saveFileName(this, tr("Save collage as", "Dialog title"),
                                 StandardFolders::documents(), Document::fileFilter());
        if (path.isEmpty())
            return path;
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

bool MainWindow::saveToFile(const QString& path)
{
    // Written beside the old file and swapped in only when complete, so a
    // failed save leaves the old file as it was.
    QSaveFile file(path);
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
    QString path = windowFilePath();
    if (path.isEmpty())
        path = getSaveFilePath();
    if (!path.isEmpty())
        saveToFile(path);
}

void MainWindow::on_actionSaveAs_triggered()
{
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
    if (m_photoLoading > 0) {
        // Photos are still loading into this window: only hide it now and
        // let endPhotoLoading() delete it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        m_closedWhileLoading = true;
    }
    event->accept();
}
