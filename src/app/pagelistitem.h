#pragma once

#include <QFrame>

class ExpandedWidget;
class QToolButton;

// One entry of the theme side panel: a header button over a page that slides
// open and shut. The entry goes away with its page.
class PageListItem : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandChanged)
public:
    explicit PageListItem(QWidget* page, QWidget* parent = nullptr);

    bool isExpanded() const;
    QToolButton* headerButton() const { return m_header; }
    ExpandedWidget* wrapper() const { return m_wrapper; }

public slots:
    void setExpanded(bool expanded);

signals:
    void expandChanged(bool expanded);

private:
    ExpandedWidget* m_wrapper;
    QToolButton* m_header;
};
