/*
 * Builds one collapsible entry: a checkable header button above an ExpandedWidget that holds the
 * page. The header takes its title from the page, and its icon only if one was set on the page.
 * The header's check state and the wrapper's expansion follow each other through signals, and the
 * entry passes the wrapper's expandChanged on to its list.
 */
#include "pagelistitem.h"

#include "themes/panels/expandedwidget.h"

#include <QToolButton>
#include <QVBoxLayout>

PageListItem::PageListItem(QWidget* page, QWidget* parent)
    : QFrame(parent), m_wrapper(new ExpandedWidget(page, this)), m_header(new QToolButton(this))
{
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setObjectName(QStringLiteral("headerButton"));
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read once. Only an icon set on the page itself counts: a parentless
    // widget would otherwise report the application's icon.
    if (page->testAttribute(Qt::WA_SetWindowIcon))
        m_header->setIcon(page->windowIcon());
    m_header->setText(page->windowTitle());
    m_header->setCheckable(true);
    m_header->setChecked(false);
    page->setAttribute(Qt::WA_MacMiniSize);
    m_wrapper->setObjectName(QStringLiteral("animatedWrapper"));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);
    layout->addWidget(m_wrapper);

    // The entry follows its page out, deleted once control returns to the event loop.
    connect(page, &QObject::destroyed, this, &QObject::deleteLater);
    // Header and wrapper drive each other. The loop ends because setChecked emits toggled only
    // when the state really changes.
    connect(m_header, &QToolButton::toggled, m_wrapper, &ExpandedWidget::setExpanded);
    connect(m_wrapper, &ExpandedWidget::expandChanged, m_header, &QToolButton::setChecked);
    connect(m_wrapper, &ExpandedWidget::expandChanged, this, &PageListItem::expandChanged);
    m_wrapper->enableOpacityAnimatioin(true);
}

bool PageListItem::isExpanded() const
{
    return m_wrapper->isExpanded();
}

// Sets both sides directly, so the header matches whether or not the wrapper reports a change.
void PageListItem::setExpanded(bool expanded)
{
    m_wrapper->setExpanded(expanded);
    m_header->setChecked(expanded);
}
