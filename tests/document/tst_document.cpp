/*
 * Tests the collage Document: its defaults, undoable page-size and theme changes, cloning,
 * drag-and-drop import, and the binary format read and written through readCollageBytes and
 * collageBytes. Fixture files from the test data directory must read Ok and, where checked, write
 * back byte for byte. Damaged inputs come from patching single bytes, cutting files short, or
 * composing headers with documentWithProperties. initTestCase registers the two recording themes
 * that several slots set by id, so it must run first; each slot otherwise builds its own Document,
 * leaving the theme registry as the only shared state.
 */
#include "testmain.h"

#include <QKeySequence>
#include <QMatrix>
#include <QMatrix4x4>
#include <QQuaternion>
#include <QTextLength>
#include <QVector3D>

#include "collagestream.h"
#include "photofiles.h"
#include "recordingtheme.h"

#include "document/shadowproperties.h"
#include "document/undostack.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>

// The golden files are written byte by byte from Qt 4.8's stream encodings
// (version 12, big-endian, 64-bit doubles):
// - collage-small-v2.bvc: page "Poster" 20 x 30 cm; photos beach.jpg (turned
//   once) and "two words.png" (turned three times); theme "test.recording"
//   with its block; property "windowGeometry".
// - collage-v1.bvc: a version 1 document with a version 1 image list.
// - collage-unregistered-theme.bvc: theme "test.unregistered", two
//   properties, no theme block.
// - collage-photodrop.bvc (written by the program): three photos on a
//   Photo Drop page, arranged.

namespace {

// Ids for the two recording themes registered in initTestCase; the golden fixture names
// RecordingId, so goldenFile can only build its theme once that registration has run.
const QByteArray RecordingId = "test.recording";
const QByteArray OtherId = "test.other";

// Reads a fixture whole; a missing file stops the entire run through qFatal rather than failing a
// single slot.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(MONTAVIO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Takes the document first, the reverse of readCollageBytes; the returned stream status is what
// the failure rows compare.
QDataStream::Status read(Document& document, const QByteArray& bytes)
{
    return readCollageBytes(bytes, document);
}

QByteArray write(const Document& document)
{
    return collageBytes(document);
}

// A version 2 document with no photos and the given property hash entries,
// each value written by Qt's own variant encoding.
QByteArray documentWithProperties(const QList<QPair<QByteArray, QVariant>>& properties,
                                  quint32 count = quint32(-1))
{
    // Builds the bytes in the reader's order: document tag and version 2, a 4 by 6 inch "Card"
    // page, an image-list record with empty URL and rotation lists, theme id "test.none" with
    // nothing after it, then the property count and name/value pairs. The default count
    // quint32(-1) means "use properties.size()"; any other count lets the header claim entries
    // never written, e.g. 0xfffffff0 with an empty list.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Pins the encodings, among them 64-bit doubles, to those the golden files use, so the written
    // bytes can be compared with them.
    out.setVersion(QDataStream::Qt_4_8);
    out << qint16(Document::RecordTag) << quint16(2)
        << PageSize(PageSize::Inch, QSizeF(4, 6), "Card") << qint16(ImageList::RecordTag)
        << quint16(2) << QList<QUrl>() << QList<qint32>() << QByteArray("test.none")
        << (count == quint32(-1) ? quint32(properties.size()) : count);
    for (const auto& property : properties)
        out << property.first << property.second;
    return bytes;
}

QVariant nested(int depth)
{
    // Wraps "leaf" in depth single-item lists: depth 0 gives the string itself, depth 2 gives
    // [["leaf"]].
    QVariant value = QString("leaf");
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

bool isUntouched(const Document& document)
{
    // True only in the state a fresh Document(true) starts in: a 300 x 300 pixel page, no photos,
    // no theme id or theme, and an empty undo stack. Needs a document with a stack, since
    // undoStack() is null for Document(false). The failure rows use it to tell whether reading
    // stopped before changing anything.
    return document.pageSize() == PageSize(PageSize::Pixel, QSizeF(300, 300))
        && document.imageList()->rowCount() == 0 && document.themeId().isEmpty()
        && !document.theme() && document.undoStack()->count() == 0;
}

RecordingTheme* recording(Theme* theme)
{
    // Null when there is no theme or it is not a RecordingTheme, so QVERIFY(recording(...)) also
    // serves as a type check.
    return dynamic_cast<RecordingTheme*>(theme);
}

// A theme that owns a shadow, as the real themes do, and keeps only the
// shadow record in its block.
class ShadowTheme : public RecordingTheme
{
public:
    // Built by the registry for id "test.shadow". The angle starts at 270, so a check that finds
    // 45 after reopening shows the angle was loaded rather than left at its starting value.
    explicit ShadowTheme(Document* document)
        : RecordingTheme(document), shadow(new ShadowProperties(document, this))
    {
        shadow->restoreAngle(270); // the owner's constructor default
    }
    // The theme block holds only the shadow record, so the saved block is exactly the
    // ShadowProperties streaming; save and load must stay symmetric or the bytes after the block
    // would be misread.
    void save(QDataStream& stream) const override { stream << *shadow; }
    void load(QDataStream& stream) override { stream >> *shadow; }

    ShadowProperties* shadow;
};

} // namespace

using Properties = QList<QPair<QByteArray, QVariant>>;

// QTest runs these slots in declaration order; each _data slot supplies the rows for the slot of
// the same name without the suffix.
class TestDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaults();
    void pageSize_data();
    void pageSize();
    void themeIdStep();
    void replacedThemeKeepsFollowing();
    void replacedThemeWithoutStack();
    void cloneWithoutTheme();
    void mimeHelpers();
    void goldenFile();
    void versionOneFile();
    void unregisteredTheme();
    void shadowAngleSurvivesReopening();
    void failures_data();
    void failures();
    void storedProperties_data();
    void storedProperties();
    void robustness();
};

void TestDocument::initTestCase()
{
    // Lets QSignalSpy and QVariant hold Theme* values, as signals carrying a theme would need.
    qRegisterMetaType<Theme*>();
    // Registration by id is what lets setThemeId and file reading build these classes; an id never
    // registered, such as test.unregistered, yields no theme.
    Theme::registerTheme<RecordingTheme>(RecordingId, QIcon(), "Recording", ":/Recording");
    Theme::registerTheme<OtherRecordingTheme>(OtherId, QIcon(), "Other", ":/Other");
}

void TestDocument::defaults()
{
    // true requests an undo stack; the Document(false) check below shows false gives none.
    Document document(true);
    QVERIFY(isUntouched(document));
    QCOMPARE(document.pageSize().units(), PageSize::Pixel);
    QVERIFY(document.pageSize().name().isEmpty());
    // A Document reports itself as its own document and owns its image list as a QObject child.
    QCOMPARE(document.document(), &document);
    QCOMPARE(document.imageList()->parent(), &document);
    QVERIFY(!Document(false).undoStack());
    QCOMPARE(Document::fileFilter(), QString("Collage (*.bvc)"));
}

void TestDocument::pageSize_data()
{
    QTest::addColumn<PageSize>("size");
    QTest::addColumn<bool>("changes");

    // Rows marked false must leave everything unchanged: no signal and no undo step. In the second
    // row the width differs by 1e-11, a relative difference near 3e-14, which counts as equal.
    QTest::newRow("same") << PageSize(PageSize::Pixel, QSizeF(300, 300)) << false;
    QTest::newRow("below fuzzy precision")
        << PageSize(PageSize::Pixel, QSizeF(300 + 1e-11, 300)) << false;
    QTest::newRow("other size") << PageSize(PageSize::Centimeter, QSizeF(21, 29.7)) << true;
    // Only the name differs, yet this counts as a change, and the expected list still holds a
    // sizeChanged for the unchanged 300 x 300.
    QTest::newRow("only the name") << PageSize(PageSize::Pixel, QSizeF(300, 300), "Square")
                                   << true;
}

void TestDocument::pageSize()
{
    QFETCH(PageSize, size);
    QFETCH(bool, changes);

    // Each row runs with and without an undo stack, so both paths must give the same signals and
    // result.
    for (bool withStack : {true, false}) {
        Document document(withStack);
        QStringList signalsSeen;
        // Signals are logged as strings in arrival order, so the comparison also requires
        // pageSizeChanged before sizeChanged.
        connect(&document, &Document::pageSizeChanged, this,
                [&](const PageSize& s) { signalsSeen << "page " + s.shortDescription(); });
        connect(&document, &Document::sizeChanged, this, [&](const QSizeF& s) {
            signalsSeen << QString("size %1x%2").arg(s.width()).arg(s.height());
        });
        document.setPageSize(size);
        if (changes) {
            QCOMPARE(signalsSeen,
                     (QStringList{"page " + size.shortDescription(),
                                  QString("size %1x%2").arg(size.size().width()).arg(
                                      size.size().height())}));
            QCOMPARE(document.pageSize(), size);
        } else {
            QVERIFY(signalsSeen.isEmpty());
        }
        // Only the stack-backed document records a step; undoing it restores the 300 x 300 pixel
        // default.
        if (withStack) {
            QCOMPARE(document.undoStack()->count(), changes ? 1 : 0);
            if (changes) {
                QCOMPARE(document.undoStack()->text(0), QString("Changing page size"));
                document.undoStack()->undo();
                QCOMPARE(document.pageSize(), PageSize(PageSize::Pixel, QSizeF(300, 300)));
            }
        }
    }
}

void TestDocument::themeIdStep()
{
    Document document(true);
    // Two photos give the theme something to lay out; clearing the stack afterwards leaves the
    // theme change as the only step counted.
    document.imageList()->insertImages(0, PhotoFiles::photos("ab"), false);
    UndoStack* stack = document.undoStack();
    stack->clear();
    QSignalSpy themeChanged(&document, &Document::themeChanged);

    document.setThemeId(RecordingId);
    RecordingTheme* theme = recording(document.theme());
    QVERIFY(theme);
    QCOMPARE(document.themeId(), RecordingId);
    QCOMPARE(theme->laidOut, document.imageList()->list());
    // The id, the theme and the theme's first layout are one step.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QString("Changing theme"));
    // Two placements for the two photos; the count falls to 0 on undo and returns to 2 on redo.
    QCOMPARE(theme->placements, 2);

    // Undo removes both the theme and its id; redo restores the same theme object rather than
    // building a new one.
    stack->undo();
    QVERIFY(!document.theme());
    QVERIFY(document.themeId().isEmpty());
    QCOMPARE(theme->placements, 0);
    stack->redo();
    QCOMPARE(document.theme(), theme);
    QCOMPARE(document.themeId(), RecordingId);
    QCOMPARE(theme->placements, 2);
    // Redoing builds no throwaway theme.
    QCOMPARE(document.findChildren<Theme*>().size(), 1);
    // Three emissions: the set, the undo and the redo.
    QCOMPARE(themeChanged.count(), 3);

    // The same id again records nothing.
    document.setThemeId(RecordingId);
    QCOMPARE(stack->count(), 1);
}

void TestDocument::replacedThemeKeepsFollowing()
{
    Document document(true);
    UndoStack* stack = document.undoStack();
    document.imageList()->insertImages(0, PhotoFiles::photos("ab"), false);
    document.setThemeId(RecordingId);
    // QPointer turns null if the theme is deleted, so the later checks show the replaced theme
    // stays alive.
    QPointer<RecordingTheme> first = recording(document.theme());
    stack->clear();

    // Four undoable steps follow: the theme change, inserting c and d at the end, removing the
    // first row, and a new page size.
    document.setThemeId(OtherId);
    QVERIFY(dynamic_cast<OtherRecordingTheme*>(document.theme()));
    QVERIFY(document.imageList()->insertImages(2, PhotoFiles::photos("cd"), false));
    QVERIFY(document.imageList()->removeRows(0, 1));
    document.setPageSize(PageSize(PageSize::Inch, QSizeF(5, 7)));
    // Runs pending deferred deletions now, so a theme released with deleteLater would already be
    // gone at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    // The replaced theme has still followed every photo change made after it stopped being
    // current.
    QCOMPARE(first->laidOut, document.imageList()->list());

    // Undo past the theme change: the very same theme, up to date.
    stack->undo();
    stack->undo();
    QVERIFY(document.imageList()->insertImages(1, PhotoFiles::photos("e"), false));
    stack->undo();
    stack->undo();
    QCOMPARE(first->laidOut, document.imageList()->list());
    stack->undo();
    QCOMPARE(document.theme(), first.data());
    QCOMPARE(document.themeId(), RecordingId);
    QCOMPARE(first->laidOut, document.imageList()->list());
    // Both themes are still children of the document: the first is current again, and the
    // replacing one still exists.
    QCOMPARE(document.findChildren<Theme*>().size(), 2);
}

void TestDocument::replacedThemeWithoutStack()
{
    Document document(false);
    document.setThemeId(RecordingId);
    QPointer<Theme> first = document.theme();
    document.setThemeId(OtherId);
    // Released later, not at once: the caller may still be inside it.
    QVERIFY(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);

    QPointer<Theme> second = document.theme();
    // Clearing the theme also clears the id, and the theme is released in the same deferred way.
    document.setTheme(nullptr);
    QVERIFY(document.themeId().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);
}

void TestDocument::cloneWithoutTheme()
{
    QObject owner;
    Document document(true);
    document.imageList()->insertImages(0, PhotoFiles::photos("ab"), false);
    document.setPageSize(PageSize(PageSize::Centimeter, QSizeF(10, 15), "Postcard"));
    document.setThemeId(RecordingId);
    document.setProperty("windowGeometry", QByteArray("geometry"));

    // The clone shares the original's image list object and copies the page size; the theme, id,
    // dynamic properties and undo stack are not carried over.
    Document* clone = document.cloneWithoutTheme(&owner);
    QCOMPARE(clone->parent(), &owner);
    QCOMPARE(clone->imageList(), document.imageList());
    QCOMPARE(clone->pageSize(), document.pageSize());
    QVERIFY(!clone->theme());
    QVERIFY(clone->themeId().isEmpty());
    QVERIFY(clone->dynamicPropertyNames().isEmpty());
    QVERIFY(!clone->undoStack());

    // A preview theme on the clone follows the shared photos.
    clone->setThemeId(OtherId);
    QCOMPARE(recording(clone->theme())->laidOut, document.imageList()->list());
    QCOMPARE(document.theme()->parent(), &document);
}

void TestDocument::mimeHelpers()
{
    Document document(true);
    document.imageList()->insertImages(0, PhotoFiles::photos("a"), false);
    QMimeData files;
    // One readable photo and one broken file; only one row is added afterwards, so an unreadable
    // file is skipped without failing the whole drop.
    files.setUrls({PhotoFiles::photo("n.png"), PhotoFiles::broken()});
    QMimeData text;
    text.setText("no files");

    // Acceptance needs URLs; plain text is refused by both the check and the import, and the list
    // stays unchanged.
    QVERIFY(document.mimeAcceptible(&files));
    QVERIFY(!document.mimeAcceptible(&text));
    QVERIFY(document.addFromMime(&files));
    QCOMPARE(document.imageList()->rowCount(), 2);
    QCOMPARE(document.imageList()->at(1)->objectName(), QString("n.png"));
    QVERIFY(!document.addFromMime(&text));
    QCOMPARE(document.imageList()->rowCount(), 2);
}

void TestDocument::goldenFile()
{
    const QByteArray golden = fixture("collage-small-v2.bvc");
    Document document(true);
    QCOMPARE(read(document, golden), QDataStream::Ok);

    // Checks each field named in the fixture description, including rotations 1 and 3 and the
    // window geometry kept as a dynamic property.
    QCOMPARE(document.pageSize(), PageSize(PageSize::Centimeter, QSizeF(20, 30), "Poster"));
    const ImageList* list = document.imageList();
    QCOMPARE(list->rowCount(), 2);
    QCOMPARE(list->at(0)->source(), QUrl("file:///photos/beach.jpg"));
    QCOMPARE(list->at(1)->objectName(), QString("two words.png"));
    QCOMPARE(list->at(0)->rotation(), 1);
    QCOMPARE(list->at(1)->rotation(), 3);
    QCOMPARE(document.themeId(), RecordingId);
    QVERIFY(recording(document.theme()));
    QCOMPARE(recording(document.theme())->loadedCount, 2);
    QCOMPARE(document.property("windowGeometry").toByteArray(),
             QByteArray("\x01\xd9\xd0\xcb\x00\x02", 6));

    // Writing the read document must reproduce the fixture exactly, which ties the writer to the
    // Qt 4.8 encodings.
    QCOMPARE(write(document), golden);
}

void TestDocument::versionOneFile()
{
    Document document(true);
    // The version 1 records give one photo with rotation 0, no dynamic properties and no theme.
    QCOMPARE(read(document, fixture("collage-v1.bvc")), QDataStream::Ok);
    QCOMPARE(document.pageSize(), PageSize(PageSize::Pixel, QSizeF(640, 480)));
    QCOMPARE(document.imageList()->rowCount(), 1);
    QCOMPARE(document.imageList()->at(0)->rotation(), 0);
    QVERIFY(document.dynamicPropertyNames().isEmpty());
    QVERIFY(!document.theme());
}

void TestDocument::unregisteredTheme()
{
    const QByteArray stored = fixture("collage-unregistered-theme.bvc");
    Document document(true);
    QCOMPARE(read(document, stored), QDataStream::Ok);
    QVERIFY(!document.theme());
    QCOMPARE(document.themeId(), QByteArray("test.unregistered"));
    QCOMPARE(document.dynamicPropertyNames(), (QList<QByteArray>{"windowGeometry", "zoom"}));
    QCOMPARE(document.property("zoom").toDouble(), 1.5);
    QCOMPARE(document.imageList()->at(0)->rotation(), 2);
    // Saved back the same: the id stays, and no theme block is made up.
    QCOMPARE(write(document), stored);
}

void TestDocument::shadowAngleSurvivesReopening()
{
    Theme::registerTheme<ShadowTheme>("test.shadow", QIcon(), "Shadow", ":/Shadow");
    Document original(true);
    original.setThemeId("test.shadow");
    auto shadow = static_cast<ShadowTheme*>(original.theme())->shadow;
    // 45 differs from the 270 set in the constructor, so an angle left at its starting value fails
    // the check after reopening.
    shadow->setAngle(45);
    shadow->setDistance(7);
    const QByteArray saved = write(original);

    Document reopened(true);
    QCOMPARE(read(reopened, saved), QDataStream::Ok);
    auto restored = static_cast<ShadowTheme*>(reopened.theme())->shadow;
    QCOMPARE(restored->angle(), 45.0);
    QCOMPARE(restored->distance(), 7.0);
    // Carried beside the shadow record, not left as a document property,
    // and written once however often the file is saved.
    QVERIFY(reopened.dynamicPropertyNames().isEmpty());
    QCOMPARE(write(reopened), saved);
}

void TestDocument::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("untouched");

    const QByteArray golden = fixture("collage-small-v2.bvc");
    // Copies the golden file and overwrites bytes in place from at, keeping its length.
    auto patched = [&](int at, QByteArray with) {
        QByteArray bytes = golden;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    // Start of the first occurrence of this two-byte pattern. The rows treat it as the image-list
    // tag, so +1 is the tag's second byte and +4 is the first byte after tag and version, where
    // the photo count begins.
    const int listAt = golden.indexOf(QByteArray("\xd3\x07", 2));

    // Offsets follow the layout in documentWithProperties: byte 1 is the low byte of the
    // big-endian document tag, byte 3 the low byte of the version, byte 5 the low byte of the
    // page-size tag. Header failures stop before anything is applied, so those rows expect an
    // untouched document.
    QTest::newRow("wrong document tag") << patched(1, "\x05") << int(QDataStream::ReadCorruptData)
                                        << true;
    QTest::newRow("newer document") << patched(3, "\x03") << int(QDataStream::ReadCorruptData)
                                    << true;
    QTest::newRow("wrong page-size tag")
        << patched(5, "\x03") << int(QDataStream::ReadCorruptData) << false;
    QTest::newRow("wrong image-list tag")
        << patched(listAt + 1, "\x08") << int(QDataStream::ReadCorruptData) << false;
    // Truncation reports ReadPastEnd; by then the page size and photos were applied, so the
    // document is no longer untouched.
    QTest::newRow("last byte missing") << golden.chopped(1) << int(QDataStream::ReadPastEnd)
                                       << false;
    QTest::newRow("cut in the photo list") << golden.left(listAt + 20)
                                           << int(QDataStream::ReadPastEnd) << false;
    // Read big-endian, the patched count claims 2^28 photos, far more than the bytes left; the
    // expected result is ReadPastEnd, not a crash or a failed allocation.
    QTest::newRow("photo count beyond the file")
        << patched(listAt + 4, "\x10\x00\x00\x00") << int(QDataStream::ReadPastEnd) << false;
    QTest::newRow("property count beyond the file")
        << documentWithProperties({}, 0xfffffff0u) << int(QDataStream::ReadPastEnd) << false;
    // A variant list claiming 2^31 - 1 items: Qt's own reader would
    // reserve room for all of them first.
    const QByteArray hugeList =
        documentWithProperties({}, 1)
        + collageBytes(QByteArray("list"), quint32(QMetaType::QVariantList), qint8(0),
                       quint32(0x7fffffff));
    // The appended bytes follow Qt's variant encoding: the name, the type id, a zero null flag,
    // then an item count of 0x7fffffff with no items after it.
    QTest::newRow("variant list count beyond the file")
        << hugeList << int(QDataStream::ReadPastEnd) << false;
    // An empty input fails on the first tag, before any change.
    QTest::newRow("empty file") << QByteArray() << int(QDataStream::ReadPastEnd) << true;
}

void TestDocument::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(bool, untouched);

    Document document(true);
    QCOMPARE(read(document, bytes), QDataStream::Status(status));
    QCOMPARE(isUntouched(document), untouched);
    // Two rows check how far reading got: a bad page-size tag leaves a default-constructed
    // PageSize, while a bad image-list tag comes after the "Poster" page size was applied.
    if (QByteArray(QTest::currentDataTag()) == "wrong page-size tag")
        QCOMPARE(document.pageSize(), PageSize());
    if (QByteArray(QTest::currentDataTag()) == "wrong image-list tag")
        QCOMPARE(document.pageSize().name(), QString("Poster"));
}

void TestDocument::storedProperties_data()
{
    QTest::addColumn<Properties>("properties");
    QTest::addColumn<int>("status");
    QTest::addColumn<QList<QByteArray>>("names");

    // Names of the Document's declared properties are not applied; the page size, theme id and
    // object name keep the header's values, and only "note" becomes a dynamic property.
    QTest::newRow("declared names are not overwritten")
        << Properties{{"pageSize", QString("huge")},
                      {"themeId", QByteArray("test.recording")},
                      {"objectName", QString("renamed")},
                      {"note", QString("kept")}}
        << int(QDataStream::Ok) << QList<QByteArray>{"note"};
    QTest::newRow("plain values")
        << Properties{{"geometry", QRect(1, 2, 3, 4)},
                      {"when", QDateTime(QDate(2014, 5, 6), QTime(7, 8))},
                      {"map", QVariantMap{{"a", QVariantList{1, "two", 3.5}}}},
                      {"names", QStringList{"x", "y"}}}
        << int(QDataStream::Ok) << QList<QByteArray>{"geometry", "when", "map", "names"};
    // Written as Qt 4 wrote them: the numeric types with their Qt 4 numbers
    // (129 to 135), the locale as its name, the rest as fixed fields.
    QTest::newRow("Qt 4 small value types")
        << Properties{{"locale", QLocale(QLocale::German, QLocale::Switzerland)},
                      {"matrix", QMatrix(1, 2, 3, 4, 5, 6)},
                      {"long", QVariant::fromValue(long(-7))},
                      {"short", QVariant::fromValue(short(-3))},
                      {"char", QVariant::fromValue(char('c'))},
                      {"ulong", QVariant::fromValue(ulong(7))},
                      {"ushort", QVariant::fromValue(ushort(3))},
                      {"uchar", QVariant::fromValue(uchar(200))},
                      {"float", QVariant::fromValue(1.5f)},
                      {"vector", QVector3D(1, 2, 3)},
                      {"quaternion", QQuaternion(1, 2, 3, 4)},
                      {"matrix4", QMatrix4x4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)},
                      {"shortcut", QKeySequence(Qt::CTRL + Qt::Key_S)},
                      {"length", QTextLength(QTextLength::PercentageLength, 50)}}
        << int(QDataStream::Ok)
        << QList<QByteArray>{"locale", "matrix", "long", "short", "char", "ulong", "ushort",
                             "uchar", "float", "vector", "quaternion", "matrix4", "shortcut",
                             "length"};
    // A refused type ends with ReadCorruptData and no dynamic property, yet the page size and
    // theme id read before it remain, as checked below.
    QTest::newRow("an image") << Properties{{"picture", QImage(4, 4, QImage::Format_RGB32)}}
                              << int(QDataStream::ReadCorruptData) << QList<QByteArray>{};
    // Forty nested lists are refused as corrupt.
    QTest::newRow("nested too deep") << Properties{{"deep", nested(40)}}
                                     << int(QDataStream::ReadCorruptData) << QList<QByteArray>{};
}

void TestDocument::storedProperties()
{
    QFETCH(Properties, properties);
    QFETCH(int, status);
    QFETCH(QList<QByteArray>, names);

    Document document(true);
    QCOMPARE(read(document, documentWithProperties(properties)), QDataStream::Status(status));
    QCOMPARE(document.dynamicPropertyNames(), names);
    QCOMPARE(document.pageSize(), PageSize(PageSize::Inch, QSizeF(4, 6), "Card"));
    QCOMPARE(document.themeId(), QByteArray("test.none"));
    QVERIFY(document.objectName().isEmpty());
    for (const auto& property : properties) {
        if (names.contains(property.first))
            QCOMPARE(document.property(property.first.constData()), property.second);
    }
    // What was read whole is written back byte for byte.
    if (names.size() == properties.size())
        QCOMPARE(write(document), documentWithProperties(properties));
}

void TestDocument::robustness()
{
    // Every cut of the golden files and a few thousand damaged copies read
    // to an end, Ok or not, without crashing, hanging or running away with
    // memory; whatever reads Ok also writes.
    const QList<QByteArray> files{fixture("collage-small-v2.bvc"), fixture("collage-v1.bvc"),
                                  fixture("collage-unregistered-theme.bvc"),
                                  fixture("collage-photodrop.bvc")};
    QList<QByteArray> inputs;
    for (const QByteArray& file : files) {
        // Every prefix of every file, from empty to one byte short, so each possible cut point is
        // tried.
        for (int size = 0; size < file.size(); ++size)
            inputs.append(file.left(size));
    }
    // A fixed seed produces the same damaged copies on every run, so any failure can be
    // reproduced.
    QRandomGenerator random(20140506);
    // Four-byte words at the ends of the signed and unsigned 32-bit ranges, written over counts
    // and sizes by the edits below.
    const QList<QByteArray> words{QByteArray("\xff\xff\xff\xff", 4),
                                  QByteArray("\x7f\xff\xff\xff", 4),
                                  QByteArray("\x80\x00\x00\x00", 4),
                                  QByteArray("\x00\x00\x00\x00", 4)};
    // 3000 copies take the four files in turn, each with one to four edits: overwrite one byte,
    // overwrite up to four bytes with a word above, delete 1 to 8 bytes, or insert up to 16 bytes
    // copied from elsewhere in the same copy.
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes = files.at(i % files.size());
        const int edits = 1 + random.bounded(4);
        // Editing stops once deletions have emptied the copy, since there is then no position to
        // pick.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = random.bounded(bytes.size());
            switch (random.bounded(4)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                // Near the end fewer than four bytes are replaced, so the copy grows by the
                // difference.
                bytes.replace(at, 4, words.at(random.bounded(words.size())));
                break;
            case 2:
                bytes.remove(at, 1 + random.bounded(8));
                break;
            default:
                bytes.insert(at, bytes.mid(random.bounded(bytes.size()), 1 + random.bounded(16)));
                break;
            }
        }
        inputs.append(bytes);
    }

    for (const QByteArray& bytes : qAsConst(inputs)) {
        Document document(true);
        const QDataStream::Status status = read(document, bytes);
        // Any defined stream status passes, since the point is that reading returns at all; an Ok
        // read must then also produce a non-empty file.
        QVERIFY(status >= QDataStream::Ok && status <= QDataStream::WriteFailed);
        if (status == QDataStream::Ok)
            QVERIFY(!write(document).isEmpty());
    }
}

MONTAVIO_TEST_MAIN(TestDocument)
#include "tst_document.moc"
