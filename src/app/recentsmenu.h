#pragma once

#include <QMenu>

// "Open recent": one entry per recent collage, newest first, then a separator
// and "Clear menu". Follows the application's list as it changes.
class RecentsMenu : public QMenu
{
    Q_OBJECT
public:
    explicit RecentsMenu(QWidget* parent = nullptr);

    QAction* clearAction() const { return m_clear; }
    QList<QAction*> fileActions() const { return m_entries; }

public slots:
    void updateRecents();
    void openRecentTriggered();

private:
    QAction* m_clear = nullptr;
    QAction* m_separator = nullptr;
    QList<QAction*> m_entries;
};
