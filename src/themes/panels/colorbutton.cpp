/*
 * A push button that paints a rounded swatch of its colour in place of a label; clicking it asks
 * for a new colour, and a valid answer replaces the colour, repaints and notifies.
 */
#include "colorbutton.h"

#include "platform/prompt.h"

#include <QPainter>
#include <QStyleOptionButton>

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColorButton::showDialog);
}

void ColorButton::setColor(const QColor& color)
{
    // An equal colour emits nothing, so a binding that writes back the same value stops here.
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

void ColorButton::showDialog()
{
    const QColor chosen = Prompt::color(window(), m_color);
    // An invalid colour from the prompt leaves the swatch as it was.
    if (chosen.isValid())
        setColor(chosen);
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.save();
    QStyleOptionButton option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The swatch slightly overflows the contents rectangle: a 40×20 contents area gives a 44×24
    // swatch that is raised by 3.
    const QRectF swatch = contents.adjusted(-2, -3, 2, 1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(swatch, 3, 3, Qt::AbsoluteSize);
    painter.restore();
}
