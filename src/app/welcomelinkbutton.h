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

    QPixmap m_shadow;
    QPixmap m_hover;
};
