#pragma once

#include <QCommandLinkButton>
#include <QPixmap>

// The welcome window's large link buttons: an icon standing on an elliptic
// shadow, a bold title and a wrapped description, and a framed highlight
// while the mouse is over the button instead of a push-button bevel.
class WelcomeLinkButton : public QCommandLinkButton
{
    Q_OBJECT
public:
    explicit WelcomeLinkButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

    QFont textFont() const;
    QFont descriptionFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize pushButtonSize(const QSize& contents) const;
    // The room the style's frame takes around the contents.
    QSize frameSize() const;
    // Width of the text column right of the icon in a button this wide.
    int textColumnWidth(int buttonWidth) const;
    // Height of the description wrapped to the column; at least the two
    // lines the design gives it.
    int descriptionHeight(int columnWidth) const;
    // The narrowest column that holds the description in two lines.
    int twoLineDescriptionWidth() const;

    QPixmap m_shadow;
    QPixmap m_hover;
};
