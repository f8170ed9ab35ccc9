#include "linearfunction.h"

#include <QtGlobal>

#include <cmath>
#include <limits>

namespace {

// Wraps x into [lo, hi] by whole periods, both bounds inclusive. Works by
// remainder, so huge values finish at once. NaN passes unchanged; a range that
// is unbounded or empty never wraps. Returns false for an infinite value in a
// bounded range, which has no place in it.
bool wrapInto(double& x, double lo, double hi)
{
    const double period = hi - lo;
    if (std::isnan(x) || !std::isfinite(period) || !(period > 0))
        return true;
    if (std::isinf(x))
        return false;
    if (x < lo) {
        const double d = std::fmod(lo - x, period);
        x = d == 0 ? lo : lo + (period - d);
    } else if (x > hi) {
        const double d = std::fmod(x - hi, period);
        x = d == 0 ? hi : hi - (period - d);
    }
    x = qBound(lo, x, hi);
    return true;
}

// Exact comparison; NaN always counts as a change.
bool differs(double a, double b)
{
    return !(a == b);
}

} // namespace

LinearFunction::LinearFunction(const double& k, const double& b, QObject* parent)
    : LinearFunction(k, b, -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::infinity(), parent)
{
}

LinearFunction::LinearFunction(const double& k, const double& b, const double& inMin,
                                 const double& inMax, const double& outMin, const double& outMax,
                                 QObject* parent)
    : QObject(parent)
    , m_k(k)
    , m_b(b)
    , m_inMin(inMin)
    , m_inMax(inMax)
    , m_outMin(outMin)
    , m_outMax(outMax)
{
}

void LinearFunction::setInput(qreal x)
{
    if (m_inputRunning)
        return;
    m_inputRunning = true;
    if (wrapInto(x, m_inMin, m_inMax) && (!m_hasInput || differs(x, m_input))) {
        m_input = x;
        m_hasInput = true;
        emit inputChanged(x);
        setOutput(m_k * x + m_b);
    }
    m_inputRunning = false;
}

void LinearFunction::setOutput(qreal y)
{
    if (m_outputRunning)
        return;
    m_outputRunning = true;
    if (wrapInto(y, m_outMin, m_outMax) && (!m_hasOutput || differs(y, m_output))) {
        m_output = y;
        m_hasOutput = true;
        emit outputChanged(y);
        // A flat mapping (k = 0) cannot be inverted: the input stays.
        if (m_k != 0)
            setInput((y - m_b) / m_k);
    }
    m_outputRunning = false;
}
