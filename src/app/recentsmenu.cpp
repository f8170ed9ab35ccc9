#include "recentsmenu.h"

#include "application.h"

#include "platform/windowhold.h"

#include <QFileInfo>

RecentsMenu::RecentsMenu(QWidget* parent)
    : QMenu(parent)
{
    setTitle(tr("Open &recent"));
    m_clear = new QAction(tr("&Clear menu"), this);
    connect(m_clear, &QAction::triggered, Application::instance(), &Application::clearRecents);
    m_separator = addSeparator();
    addAction(m_clear);
    connect(Application::instance(), &Application::recentFilesChanged, this,
            &RecentsMenu::updateRecents);
    updateRecents();
}

void RecentsMenu::updateRecents()
{
    const QStringList files = Application::instance()->recentFiles();
    m_clear->setEnabled(!files.isEmpty());

    while (m_entries.size() < files.size()) {
        auto* entry = new QAction(this);
        insertAction(m_separator, entry);
        connect(entry, &QAction::triggered, this, &RecentsMenu::openRecentTriggered);
        m_entries.append(entry);
    }
    while (m_entries.size() > files.size()) {
        QAction* entry = m_entries.takeLast();
        removeAction(entry);
        entry->deleteLater();
    }
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        QString name = info.fileName();
        // A single '&' would mark a shortcut and vanish from the entry.
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* entry = m_entries[i];
        entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(info.filePath());
        entry->setData(files[i]);
        entry->setVisible(true);
    }
}

void RecentsMenu::openRecentTriggered()
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    // Opening waits for the collage's photos with the event loop running:
    // the window whose menu this is stays until it is done.
    const WindowHold inUse(this);
    // The path travels in the entry's data; the tool tip is only for display.
    Application::instance()->openFile(entry->data().toString());
}
