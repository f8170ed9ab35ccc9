/*
 * Keeps one process-wide state behind a mutex: a Mersenne Twister seeded with 1, a queue of
 * scripted values and a draw counter. next takes scripted values first, clamping each into
 * 0..RAND_MAX, for example -5 to 0, and uses the engine once the queue is empty. seed resets the
 * engine, the queue and the count; script replaces the queue and resets the count.
 */
#include "randomsource.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <random>

namespace {

struct State
{
    QMutex mutex;
    std::mt19937 engine{1u};
    QList<int> scripted;
    int draws = 0;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

int RandomSource::next()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    ++s.draws;
    if (!s.scripted.isEmpty()) {
        const int value = s.scripted.takeFirst();
        return value < 0 ? 0 : (value > RAND_MAX ? RAND_MAX : value);
    }
    return std::uniform_int_distribution<int>(0, RAND_MAX)(s.engine);
}

void RandomSource::seed(unsigned int seed)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.engine.seed(seed);
    s.scripted.clear();
    s.draws = 0;
}

void RandomSource::script(const QList<int>& draws)
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.scripted = draws;
    s.draws = 0;
}

int RandomSource::scriptedLeft()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.scripted.size();
}

int RandomSource::drawCount()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    return s.draws;
}
