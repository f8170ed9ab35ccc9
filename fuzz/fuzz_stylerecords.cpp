// Feeds arbitrary bytes straight to the readers of the style and item
// records that the themes' blocks nest, which whole collage inputs reach
// only through a registered theme. The first byte picks the record, the
// rest is the record itself; what reads cleanly is written and read again.
//
//   fuzz_stylerecords -rss_limit_mb=2048 -malloc_limit_mb=512 corpus/ < /dev/null

#include "document/backgroundproperties.h"
#include "document/document.h"
#include "document/frameproperties.h"
#include "document/imagelist.h"
#include "document/imagesource.h"
#include "document/itemtransform.h"
#include "document/rotationrestriction.h"
#include "document/shadowproperties.h"
#include "document/transformedimagesource.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QSharedPointer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QDataStream& configured(QDataStream& stream)
{
    stream.setVersion(Document::StreamVersion);
    return stream;
}

// Reads one record into target; when it reads cleanly, writes it and reads
// the written bytes into a second object, which must read cleanly too.
template <class Record, class Make>
void roundTrip(const QByteArray& bytes, Make make)
{
    QSharedPointer<Record> first = make();
    QDataStream in(bytes);
    configured(in) >> *first;
    if (in.status() != QDataStream::Ok)
        return;
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        configured(out) << *first;
    }
    QSharedPointer<Record> second = make();
    QDataStream again(written);
    configured(again) >> *second;
    if (again.status() != QDataStream::Ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_stylerecords";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, int(size - 1));

    // Photos named by rows of the list: the files need not exist, and none
    // is decoded.
    Document document(true);
    {
        QByteArray list;
        QDataStream out(&list, QIODevice::WriteOnly);
        configured(out) << qint16(ImageList::RecordTag) << quint16(ImageList::RecordVersion)
                        << QList<QUrl>{QUrl("file:///fuzz/a.jpg"), QUrl("file:///fuzz/b.jpg")}
                        << QList<qint32>{0, 1};
        QDataStream in(list);
        configured(in) >> *document.imageList();
    }
    Document* doc = &document;

    switch (data[0] % 7) {
    case 0:
        roundTrip<ShadowProperties>(bytes, [doc] { return QSharedPointer<ShadowProperties>::create(doc); });
        break;
    case 1:
        roundTrip<FrameProperties>(bytes, [doc] { return QSharedPointer<FrameProperties>::create(doc); });
        break;
    case 2:
        roundTrip<BackgroundProperties>(bytes, [doc] {
            return QSharedPointer<BackgroundProperties>::create(doc);
        });
        break;
    case 3:
        roundTrip<ImageSource>(bytes, [doc] { return QSharedPointer<ImageSource>::create(doc); });
        break;
    case 4:
        roundTrip<RotationRestriction>(bytes, [doc] {
            return QSharedPointer<RotationRestriction>::create(doc);
        });
        break;
    case 5: {
        auto restriction = QSharedPointer<RotationRestriction>::create(doc);
        roundTrip<ItemTransform>(bytes, [doc, restriction] {
            return QSharedPointer<ItemTransform>::create(doc, restriction.data());
        });
        break;
    }
    default:
        roundTrip<TransformedImageSource>(bytes, [doc] {
            return QSharedPointer<TransformedImageSource>::create(doc->imageList()->at(0), doc);
        });
        break;
    }
    return 0;
}
