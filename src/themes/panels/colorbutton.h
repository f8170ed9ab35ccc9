#pragma once

#include <QColor>
#include <QPushButton>

// A push button showing a colour swatch; clicking it edits the colour in the
// colour dialog.
class ColorButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit ColorButton(QWidget* parent = nullptr);

    QColor color() const { return m_color; }

public slots:
    void setColor(const QColor& color);
    void showDialog();

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
