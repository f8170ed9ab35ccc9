#pragma once

#include <QObject>

// A bindable linear mapping output = k * input + b. Each side may wrap into a
// range (angles, for example); writing one side updates the other once.
class LinearFunction : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal input READ input WRITE setInput NOTIFY inputChanged)
    Q_PROPERTY(qreal output READ output WRITE setOutput NOTIFY outputChanged)
public:
    // Unbounded ranges: nothing wraps.
    LinearFunction(const double& k, const double& b, QObject* parent = nullptr);
    LinearFunction(const double& k, const double& b, const double& inMin, const double& inMax,
                    const double& outMin, const double& outMax, QObject* parent = nullptr);

    qreal input() const { return m_input; }
    qreal output() const { return m_output; }

public slots:
    void setInput(qreal x);
    void setOutput(qreal y);

signals:
    void inputChanged(qreal input);
    void outputChanged(qreal output);

private:
    double m_k;
    double m_b;
    double m_inMin;
    double m_inMax;
    double m_outMin;
    double m_outMax;
    double m_input = 0;
    double m_output = 0;
    bool m_hasInput = false;
    bool m_hasOutput = false;
    bool m_inputRunning = false;
    bool m_outputRunning = false;
};
