#include "welcomelinkbutton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

namespace {
const int c_textGap = 10;    // between the icon and the text column
const int c_shadowGap = 3;   // between the icon's bottom and its shadow
const int c_hoverGrow = 4;   // the hover frame reaches this far past the contents
const int c_hoverMargin = 5; // border-image margins of the hover frame
} // namespace

WelcomeLinkButton::WelcomeLinkButton(QWidget* parent)
    : QCommandLinkButton(parent)
    , m_shadow(QStringLiteral(":/elipticShadow.png"))
    , m_hover(QStringLiteral(":/welcomeButtonHover.png"))
{
    setAttribute(Qt::WA_Hover);
}

QFont WelcomeLinkButton::textFont() const
{
    QFont f = font();
    f.setWeight(QFont::Bold);
    return f;
}

QFont WelcomeLinkButton::descriptionFont() const
{
    return font();
}

QSize WelcomeLinkButton::pushButtonSize(const QSize& contents) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

QSize WelcomeLinkButton::sizeHint() const
{
    const QSize t = QFontMetrics(textFont()).size(Qt::TextSingleLine, text());
    const QSize d = QFontMetrics(descriptionFont()).size(Qt::TextWordWrap, description());
    const QSize icon = iconSize();
    const QSize contents(icon.width() + qMax(t.width(), d.width()) + c_textGap,
                         qMax(icon.height(), t.height() + d.height()));
    return pushButtonSize(contents);
}

int WelcomeLinkButton::heightForWidth(int width) const
{
    const int lines = QFontMetrics(textFont()).height() + 2 * QFontMetrics(descriptionFont()).height();
    return pushButtonSize(QSize(width, qMax(iconSize().height(), lines))).height();
}

void WelcomeLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (underMouse() && !m_hover.isNull()) {
        const QMargins margins(c_hoverMargin, c_hoverMargin, c_hoverMargin, c_hoverMargin);
        qDrawBorderPixmap(&painter, contents.adjusted(-c_hoverGrow, -c_hoverGrow, c_hoverGrow, 0),
                          margins, m_hover, m_hover.rect(), margins);
    }

    const QRect iconRect(contents.topLeft(), iconSize());
    painter.drawPixmap(iconRect.left() + (iconRect.width() - m_shadow.width()) / 2,
                       iconRect.bottom() + c_shadowGap, m_shadow);
    icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                 QIcon::Off);

    const int left = contents.left() + iconSize().width() + c_textGap;
    const int width = contents.right() - left + 1;
    const int th = QFontMetrics(textFont()).height();
    const int dh = QFontMetrics(descriptionFont()).height();
    const QRect title(left, (contents.height() - th - 2 * dh) / 2, width, th);
    const QRect description(left, title.bottom(), width, 2 * dh);

    painter.setFont(textFont());
    style()->drawItemText(&painter, title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.palette, isEnabled(), text(), QPalette::NoRole);
    painter.setFont(descriptionFont());
    style()->drawItemText(&painter, description, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          option.palette, isEnabled(), this->description(), QPalette::NoRole);
}
