/*
 * Lays out and paints the welcome window's link buttons: an icon with a shadow under it, then a
 * column holding a bold title over a word-wrapped description. Size hints and painting share the
 * same measures: the style's frame, the icon size, a fixed gap and the description's wrapped
 * height. sizeHint picks a width at which the description fits on two lines, and heightForWidth
 * derives the height for any width, so a narrower layout makes the button taller.
 */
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

int wrappedHeight(const QFontMetrics& metrics, int width, const QString& text)
{
    // The width is at least 1 so that a zero or negative column still measures, and the height is
    // unbounded so that the whole wrapped text counts.
    return metrics.boundingRect(QRect(0, 0, qMax(width, 1), QWIDGETSIZE_MAX), Qt::TextWordWrap, text)
        .height();
}
} // namespace

WelcomeLinkButton::WelcomeLinkButton(QWidget* parent)
    : QCommandLinkButton(parent)
    , m_shadow(QStringLiteral(":/elipticShadow.png"))
    , m_hover(QStringLiteral(":/welcomeButtonHover.png"))
{
    // Hover makes the widget repaint on enter and leave, so the hover frame in paintEvent follows
    // the mouse.
    setAttribute(Qt::WA_Hover);
}

QFont WelcomeLinkButton::textFont() const
{
    QFont f = font();
    // The title is bold; the description uses the plain widget font.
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

QSize WelcomeLinkButton::frameSize() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    // A large probe rectangle: what the contents rectangle lacks of it is the frame. For example,
    // contents of 990 x 988 give a frame of 10 x 12.
    option.rect = QRect(0, 0, 1000, 1000);
    return option.rect.size()
           - style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).size();
}

int WelcomeLinkButton::textColumnWidth(int buttonWidth) const
{
    // For example, a 300-wide button with a 10-wide frame and a 48-wide icon leaves 300 - 10 - 48
    // - 10 = 232.
    return buttonWidth - frameSize().width() - iconSize().width() - c_textGap;
}

int WelcomeLinkButton::descriptionHeight(int columnWidth) const
{
    const QFontMetrics metrics(descriptionFont());
    // Never less than two lines, so a short or empty description keeps the designed height.
    return qMax(2 * metrics.height(), wrappedHeight(metrics, columnWidth, description()));
}

int WelcomeLinkButton::twoLineDescriptionWidth() const
{
    const QFontMetrics metrics(descriptionFont());
    const int oneLine = metrics.horizontalAdvance(description());
    const int step = qMax(1, metrics.averageCharWidth());
    // Starts at half the one-line width and widens one average character at a time. A 300-pixel
    // description with 7-pixel characters tries 150, 157, 164 and so on.
    for (int width = (oneLine + 1) / 2; width < oneLine; width += step) {
        // Two lines, not three (line spacing may be a little under the height).
        if (2 * wrappedHeight(metrics, width, description()) < 5 * metrics.height())
            return width;
    }
    // No narrower width holds the description in two lines, so the one-line width is used.
    return oneLine;
}

// Wide enough for the title on one line and the description on two, as
// designed; a narrower button gets taller through heightForWidth.
QSize WelcomeLinkButton::sizeHint() const
{
    const int column =
        qMax(QFontMetrics(textFont()).horizontalAdvance(text()), twoLineDescriptionWidth());
    const QSize icon = iconSize();
    const int lines = QFontMetrics(textFont()).height() + descriptionHeight(column);
    const QSize contents(icon.width() + column + c_textGap, qMax(icon.height(), lines));
    // Takes the larger of what the style asks for these contents and the contents plus the
    // measured frame.
    const int width = qMax(pushButtonSize(contents).width(), contents.width() + frameSize().width());
    // The height comes from heightForWidth, so the hint and the height-for-width agree.
    return QSize(width, heightForWidth(width));
}

// Tall enough for the title and the whole description at this width.
int WelcomeLinkButton::heightForWidth(int width) const
{
    const int lines = QFontMetrics(textFont()).height() + descriptionHeight(textColumnWidth(width));
    const int needed = qMax(iconSize().height(), lines);
    // Uses the same rule as the width in sizeHint: the larger of the style's size and the contents
    // plus the frame.
    return qMax(pushButtonSize(QSize(width, needed)).height(), needed + frameSize().height());
}

void WelcomeLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Draws only the widget background, with no push-button bevel.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (underMouse() && !m_hover.isNull()) {
        const QMargins margins(c_hoverMargin, c_hoverMargin, c_hoverMargin, c_hoverMargin);
        // The frame reaches c_hoverGrow past the contents on the left, top and right, but not
        // below.
        qDrawBorderPixmap(&painter, contents.adjusted(-c_hoverGrow, -c_hoverGrow, c_hoverGrow, 0),
                          margins, m_hover, m_hover.rect(), margins);
    }

    const QRect iconRect(contents.topLeft(), iconSize());
    // The shadow is centred under the icon, c_shadowGap below its bottom edge.
    painter.drawPixmap(iconRect.left() + (iconRect.width() - m_shadow.width()) / 2,
                       iconRect.bottom() + c_shadowGap, m_shadow);
    icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                 QIcon::Off);

    const int left = contents.left() + iconSize().width() + c_textGap;
    const int width = contents.right() - left + 1;
    const int th = QFontMetrics(textFont()).height();
    const int dh = descriptionHeight(width);
    // The title and the description are stacked, with the description starting at the title's
    // bottom.
    const QRect title(left, (contents.height() - th - dh) / 2, width, th);
    const QRect description(left, title.bottom(), width, dh);

    painter.setFont(textFont());
    style()->drawItemText(&painter, title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          option.palette, isEnabled(), text(), QPalette::NoRole);
    painter.setFont(descriptionFont());
    style()->drawItemText(&painter, description, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          option.palette, isEnabled(), this->description(), QPalette::NoRole);
}
