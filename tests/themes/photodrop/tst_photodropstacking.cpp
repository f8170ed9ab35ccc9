/*
 * Checks the four stacking commands of the photo drop theme, which move selected photos up or down
 * the image list relative to the photos that overlap them. Each data row places equal square
 * photos at chosen centres, selects some rows, checks canMoveFront and canMoveBack, invokes the
 * named command slot and compares the new list order with the expected one. It then checks that
 * the theme's records still follow the photos row by row. An unchanged order must leave the undo
 * stack empty, while a change pushes one named command whose undo restores the original order.
 */
#include "testmain.h"

#include "photodropfixture.h"

#include <QItemSelection>

using namespace PhotoDropFixture;

namespace {

// count square photos of side 10; row i at the given centre, unturned.
struct StackPage : Page
{
    // Zoom 10 with no turn gives every photo the same size and orientation, so overlap depends
    // only on the centres; the stack is cleared at the end so the setup leaves no commands and the
    // stack counts in commands() start at zero.
    explicit StackPage(const QList<QPointF>& centres) : Page(0, true, QSizeF(400, 300))
    {
        QList<QUrl> urls;
        for (int i = 0; i < centres.size(); ++i)
            urls << PhotoFiles::photo(QStringLiteral("sq%1.png").arg(i), 32, 32);
        images()->insertImages(0, urls, false);
        for (int row = 0; row < centres.size(); ++row) {
            transform(row)->setRotationRelative(0);
            transform(row)->setZoom(10);
            transform(row)->setPosition(centres.at(row));
        }
        stack()->clear();
        original = images()->list();
    }

    QItemSelection select(const QList<int>& rows) const
    {
        QItemSelection selection;
        for (int row : rows)
            selection.select(images()->index(row, 0), images()->index(row, 0));
        return selection;
    }

    // Where each photo of the original order now lies.
    QList<int> order() const
    {
        QList<int> result;
        for (const QSharedPointer<ImageSource>& source : images()->list())
            result << original.indexOf(source);
        return result;
    }

    // Image list taken right after setup; order() looks each current source up here, so the
    // identity list means nothing moved.
    QList<QSharedPointer<ImageSource>> original;
};

// Spreads photos 15 apart along y = 250, far from the cluster near (50, 50), so with side 10 they
// overlap neither each other nor the cluster; Far(3) is (345, 250).
const QPointF Far(int i)
{
    return QPointF(300 + 15 * i, 250);
}

} // namespace

class TestPhotoDropStacking : public QObject
{
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
};

void TestPhotoDropStacking::commands_data()
{
    QTest::addColumn<QList<QPointF>>("centres");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("front");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QList<int>>("order");

    // In the first row, photo 5 at (50, 50) overlaps only rows 1 and 4; sendToBack puts it under
    // row 1, the lowest, giving {0, 5, 1, 2, 3, 4}, while sendBackward puts it under row 4, the
    // nearest, giving {0, 1, 2, 3, 5, 4}.
    const QPointF at(50, 50), left(45, 50), right(55, 50);
    QTest::newRow("send to back: below the lowest overlapping photo")
        << QList<QPointF>{Far(0), left, Far(2), Far(3), right, at} << QList<int>{5}
        << "sendToBack" << false << true << QList<int>{0, 5, 1, 2, 3, 4};
    QTest::newRow("send backward: below the nearest overlapping photo")
        << QList<QPointF>{Far(0), left, Far(2), Far(3), right, at} << QList<int>{5}
        << "sendBackward" << false << true << QList<int>{0, 1, 2, 3, 5, 4};
    QTest::newRow("bring to front: above the highest overlapping photo")
        << QList<QPointF>{Far(0), at, left, right, Far(4)} << QList<int>{1} << "bringToFront"
        << true << false << QList<int>{0, 2, 3, 1, 4};
    QTest::newRow("bring forward: the selected block moves together")
        << QList<QPointF>{Far(0), at, Far(2), right} << QList<int>{1, 2} << "bringForward"
        << true << false << QList<int>{0, 3, 1, 2};
    QTest::newRow("bring forward: one step")
        << QList<QPointF>{Far(0), at, left, right, Far(4)} << QList<int>{1} << "bringForward"
        << true << false << QList<int>{0, 2, 1, 3, 4};
    // The selected pair keeps its own order and lands under row 0, the lowest photo it overlaps,
    // ending as {2, 3, 0, 1}.
    QTest::newRow("send to back carries the selected photos between")
        << QList<QPointF>{left, Far(1), at, right} << QList<int>{2, 3} << "sendToBack"
        << false << true << QList<int>{2, 3, 0, 1};
    // No unselected photo overlaps the selection, so both checks are false and the command leaves
    // order and stack untouched.
    QTest::newRow("two overlapping selected photos alone: nothing")
        << QList<QPointF>{Far(0), left, right, Far(3)} << QList<int>{1, 2} << "bringToFront"
        << false << false << QList<int>{0, 1, 2, 3};
    // Row 1 is already above its only overlap, so only moving back is possible and bringForward
    // changes nothing.
    QTest::newRow("alone on top: nothing to bring forward")
        << QList<QPointF>{left, right} << QList<int>{1} << "bringForward" << false << true
        << QList<int>{0, 1};
    QTest::newRow("empty selection") << QList<QPointF>{left, right} << QList<int>{}
                                     << "sendToBack" << false << false << QList<int>{0, 1};
}

void TestPhotoDropStacking::commands()
{
    QFETCH(QList<QPointF>, centres);
    QFETCH(QList<int>, selected);
    QFETCH(QString, command);
    QFETCH(bool, front);
    QFETCH(bool, back);
    QFETCH(QList<int>, order);

    StackPage page(centres);
    const QItemSelection selection = page.select(selected);
    QCOMPARE(page.theme->canMoveFront(selection), front);
    QCOMPARE(page.theme->canMoveBack(selection), back);

    // invokeMethod returns false when no slot of this name takes a QItemSelection, so a misspelt
    // command fails here instead of doing nothing.
    QVERIFY(QMetaObject::invokeMethod(page.theme, command.toLatin1().constData(),
                                      Q_ARG(QItemSelection, selection)));
    QCOMPARE(page.order(), order);
    // The records follow the photos row for row.
    for (int row = 0; row < centres.size(); ++row)
        QCOMPARE(page.record(row)->source(), page.images()->at(row));

    QList<int> identity;
    for (int i = 0; i < centres.size(); ++i)
        identity << i;
    // An unchanged order must push no command at all, not an empty one.
    if (order == identity) {
        QCOMPARE(page.stack()->count(), 0);
        return;
    }
    static const QHash<QString, QString> texts{{"sendToBack", "Sending to Back"},
                                               {"sendBackward", "Sending Backward"},
                                               {"bringToFront", "Bringing to Front"},
                                               {"bringForward", "Bringing Forward"}};
    // A change is exactly one undo step, named after the command.
    QCOMPARE(page.stack()->count(), 1);
    QCOMPARE(page.stack()->text(0), texts.value(command));
    page.stack()->undo();
    QCOMPARE(page.order(), identity);
}

MONTAVIO_TEST_MAIN(TestPhotoDropStacking)
#include "tst_photodropstacking.moc"
