// Feeds arbitrary bytes to the collage file reader, then writes back what
// read cleanly. Seeds: tests/data/*.bvc.
//
//   fuzz_collagefile -rss_limit_mb=2048 -malloc_limit_mb=512 corpus/ seeds/ < /dev/null

#include "document/document.h"
#include "document/imagelist.h"
#include "document/theme.h"
#include "themes/builtinthemes.h"

#include <QDataStream>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

// A theme with a small block of its own, so theme ids read from the input
// can reach a theme reader too. The block is the test fixtures' one (tag,
// version, one count), so the fixtures read whole as seeds.
class FuzzTheme : public Theme
{
public:
    explicit FuzzTheme(Document* document) : Theme(document) { init(); }

    SceneLayer* createSceneObject(QGraphicsItem*, Scene*) override { return nullptr; }
    void save(QDataStream& stream) const override
    {
        stream << qint16(0x7E57) << quint16(1) << m_count;
    }
    void load(QDataStream& stream) override
    {
        qint16 tag = 0;
        quint16 version = 0;
        stream >> tag >> version;
        if (quint16(tag) != 0x7E57 || version > 1) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        stream >> m_count;
    }

private:
    qint32 m_count = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_collagefile";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    registerBuiltinThemes();
    Theme::registerTheme<FuzzTheme>("test.recording", QIcon(), "Fuzz", QString());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QDataStream in(bytes);
    in.setVersion(Document::StreamVersion);
    Document document(true);
    in >> document;
    if (in.status() == QDataStream::Ok) {
        QByteArray written;
        QDataStream out(&written, QIODevice::WriteOnly);
        out.setVersion(Document::StreamVersion);
        out << document;
    }
    return 0;
}
