#include "testmain.h"

#include "platform/menubarstandin.h"

class TestMenuBarStandIn : public QObject
{
    Q_OBJECT
private slots:
    void lastWindowGone_data();
    void lastWindowGone();
    void closingStandIn_data();
    void closingStandIn();
};

void TestMenuBarStandIn::lastWindowGone_data()
{
    QTest::addColumn<bool>("haveStandIn");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<bool>("standInShown");
    QTest::addColumn<int>("quits");

    QTest::newRow("stand-in shown") << true << false << true << 0;
    QTest::newRow("no stand-in: quit") << false << false << false << 1;
    QTest::newRow("quitting: nothing") << true << true << false << 0;
}

void TestMenuBarStandIn::lastWindowGone()
{
    QFETCH(bool, haveStandIn);
    QFETCH(bool, suspended);
    QFETCH(bool, standInShown);
    QFETCH(int, quits);

    QWidget welcome;
    MenuBarStandIn standIn;
    standIn.setShowFunction([&]() -> QWidget* {
        if (!haveStandIn)
            return nullptr;
        welcome.show();
        return &welcome;
    });
    QSignalSpy quit(&standIn, &MenuBarStandIn::quitRequested);

    auto* first = new QWidget;
    auto* second = new QWidget;
    standIn.addDocumentWindow(first);
    standIn.addDocumentWindow(second);
    // Adding the same window a second time must not duplicate it, so the list holds two entries.
    standIn.addDocumentWindow(second);
    QCOMPARE(standIn.documentWindows().size(), 2);

    standIn.setSuspended(suspended);
    // Deleting a window is enough to drop it from the list; while one window remains, nothing else
    // happens.
    delete first;
    QVERIFY(!welcome.isVisible());
    QCOMPARE(quit.count(), 0);
    delete second;
    QVERIFY(standIn.documentWindows().isEmpty());
    QCOMPARE(welcome.isVisible(), standInShown);
    QCOMPARE(quit.count(), quits);
}

void TestMenuBarStandIn::closingStandIn_data()
{
    QTest::addColumn<bool>("documentOpen");
    QTest::addColumn<int>("quits");
    QTest::newRow("no document: quit") << false << 1;
    QTest::newRow("document open: stay") << true << 0;
}

void TestMenuBarStandIn::closingStandIn()
{
    QFETCH(bool, documentOpen);
    QFETCH(int, quits);

    QWidget welcome;
    MenuBarStandIn standIn;
    standIn.setShowFunction([&] {
        welcome.show();
        return &welcome;
    });
    QSignalSpy quit(&standIn, &MenuBarStandIn::quitRequested);
    QWidget document;
    if (documentOpen)
        standIn.addDocumentWindow(&document);

    QVERIFY(standIn.showStandIn());
    QVERIFY(welcome.isVisible());
    welcome.close();
    // The zero wait and the extra event pass let any queued reaction to the close run before the
    // spy is read.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(quit.count(), quits);
}

MONTAVIO_TEST_MAIN(TestMenuBarStandIn)
#include "tst_menubarstandin.moc"
