#pragma once

#include <QButtonGroup>

// A button group whose checked button is the bindable integer "currentId".
class ButtonGroup : public QButtonGroup
{
    Q_OBJECT
    Q_PROPERTY(int currentId READ currentId WRITE setCurrentId NOTIFY currentIdChanged)
public:
    explicit ButtonGroup(QObject* parent = nullptr);

    int currentId() const { return m_currentId; }

public slots:
    void setCurrentId(int id);

signals:
    void currentIdChanged(int id);

private:
    int m_currentId = -1;
    bool m_hasCurrentId = false;
};
