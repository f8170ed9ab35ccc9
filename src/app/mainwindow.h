#pragma once

#include "platform/windowhold.h"

#include <QMainWindow>

class Document;
class QImage;
class Scene;
class Theme;
class QAction;
class QUndoStack;
class QUrl;
namespace Ui {
class MainWindow;
}

// The window of one collage: the canvas, the photo list and the theme side
// panel, with the commands that save, edit and close the document. It owns
// its document and scene and deletes itself when closed.
class MainWindow : public QMainWindow, public HoldableWindow
{
    Q_OBJECT
    Q_INTERFACES(HoldableWindow)
public:
    explicit MainWindow(Document* document, QWidget* parent = nullptr);
    ~MainWindow() override;

    Document* document() const { return m_document; }
    Scene* scene() const { return m_scene; }

    // The window is in use while the event loop runs: a question it asks,
    // photos it loads, a page it renders. Each command that may wait holds
    // it from its first line to its last (WindowHold), and so does each
    // handler of its views that runs a loop of its own; the application
    // holds it while any of its widgets handles input, for the loops of
    // Qt's own widgets. A close meanwhile only hides it; the last release
    // deletes it later, and a command that was still asking goes no further.
    void hold() override;
    void release() override;

    // Writes the document to path; false, with a message, when it fails.
    bool saveToFile(const QString& path);
    // Asks for a path to save to; empty when the user cancelled.
    QString getSaveFilePath();

    // The whole page rendered for export or print into a new image of size,
    // behind a busy box with title and text. A null image, after a message,
    // when an image of that size cannot be had.
    QImage generateFinalImage(const QSize& size, const QString& title, const QString& text);
    // The largest size with a's aspect ratio that fits in b; (-1, -1) when
    // any side is negative.
    static QSizeF inscribeRect(const QSizeF& a, const QSizeF& b);

signals:
    void windowPathChanged(const QString& path);
    void fileWasSaved(const QString& path);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void cleanChanged(bool clean);
    void imageSelectionChanged();
    void on_actionAddPhoto_triggered();
    void on_actionRemovePhoto_triggered();
    void themeChanged(Theme* theme);
    void on_actionRotateLeft_triggered();
    void on_actionRotateRight_triggered();
    void on_actionPage_setup_triggered();
    void on_actionExport_triggered();
    void on_actionSave_triggered();
    void on_actionSaveAs_triggered();
    void on_actionChange_theme_triggered();
    void on_actionEdit_styleSheet_triggered();
    void sceneLayerChanged();
    void updateMenuEdit();
    void on_actionHome_triggered();
    void on_actionPrint_triggered();
    void reportFilesNotAdded(const QList<QUrl>& files);

private:
    QUndoStack* undoStack() const;
    // Asks whether an existing file may be replaced.
    bool confirmReplace(const QString& path, const QString& title);

    Ui::MainWindow* m_ui;
    Document* m_document;
    Scene* m_scene = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QByteArray m_restoredGeometry; // as read from the file
    QRect m_restoredRect;          // the geometry it gave
    int m_holds = 0;
    bool m_deleteOnRelease = false; // closed, or its deletion came, while held
};
