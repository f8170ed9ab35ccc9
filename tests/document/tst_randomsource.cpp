/*
 * Checks RandomSource, a static source of integers in [0, RAND_MAX] that can be seeded and preset
 * with scripted values, and that counts its draws. Its state is shared across calls, so each test
 * reseeds before drawing.
 */
#include "testmain.h"

#include "document/randomsource.h"

class TestRandomSource : public QObject
{
    Q_OBJECT

private slots:
    void seedRepeatsTheSequence()
    {
        RandomSource::seed(7);
        QList<int> first;
        for (int i = 0; i < 5; ++i)
            first << RandomSource::next();
        RandomSource::seed(7);
        for (int i = 0; i < 5; ++i) {
            const int value = RandomSource::next();
            QCOMPARE(value, first.at(i));
            QVERIFY(value >= 0 && value <= RAND_MAX);
        }
        // Reseeding resets drawCount, so only the five draws after the second seed are counted.
        QCOMPARE(RandomSource::drawCount(), 5);
    }

    void scriptedDrawsComeFirstThenTheGenerator()
    {
        RandomSource::seed(3);
        const int unscripted = RandomSource::next();
        RandomSource::seed(3);
        RandomSource::script({500, -4, RAND_MAX});
        QCOMPARE(RandomSource::next(), 500);
        // A scripted -4 comes out as 0, so scripted values are held to the generator's range,
        // while RAND_MAX passes through unchanged.
        QCOMPARE(RandomSource::next(), 0);
        QCOMPARE(RandomSource::next(), int(RAND_MAX));
        QCOMPARE(RandomSource::scriptedLeft(), 0);
        // Scripted draws do not advance the generator: the first real draw equals the first draw
        // after seed(3), and drawCount still counts all four draws.
        QCOMPARE(RandomSource::next(), unscripted);
        QCOMPARE(RandomSource::drawCount(), 4);
    }
};

MONTAVIO_TEST_MAIN(TestRandomSource)
#include "tst_randomsource.moc"
