#pragma once

#include <QList>

// The one source of randomness for layouts: the contract of the old qrand()
// (values 0..RAND_MAX, one seed for the whole run), shared by every thread.
// Tests seed it, or script the next draws one by one.
class RandomSource
{
public:
    // A value in 0..RAND_MAX.
    static int next();
    static void seed(unsigned int seed);

    // The next draws return these values in order; after them the generator
    // takes over again. Values are reduced into 0..RAND_MAX.
    static void script(const QList<int>& draws);
    // Scripted draws not yet taken.
    static int scriptedLeft();
    // Draws taken since the last seed() or script() call.
    static int drawCount();

    RandomSource() = delete;
};
