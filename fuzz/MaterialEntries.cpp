// The material file of the construction model: a material XML document read
// into a material record, which then writes its own document and reads that
// back.  Whatever the record took in must survive its own round trip.
#include "Entries.h"
#include "FuzzSupport.h"

#include "Exceptions.h"
#include "TIMaterial.h"

#include <QByteArray>
#include <QString>

namespace ravofuzz {

namespace {

using namespace ravo;

int materialxml(const std::uint8_t *data, std::size_t size)
{
    const std::string path = scratch("material") + "/input.xml";
    writefile(path, data, size);
    IPtr<TIMaterial> read(MakeObj<TIMaterial>());
    try {
        read->LoadFromFile(QString::fromStdString(path));
    } catch (const Exception &) {
        return kRefused;
    }
    read->GetDataSize();
    // Reading completes what a document leaves out (an empty function gets
    // the point 0, 0), so the record's own document is read twice: the second
    // time nothing may change.
    QByteArray written = read->GetXMLText(true);
    for (int round = 0; round < 2; ++round) {
        IPtr<TIMaterial> again(MakeObj<TIMaterial>());
        try {
            again->LoadFromXMLText(QString::fromUtf8(written));
        } catch (const Exception &e) {
            fault("the record does not read the document it wrote (" + e.Message().toStdString() + "):\n" +
                  written.toStdString());
        }
        const QByteArray rewritten = again->GetXMLText(true);
        if (round == 1 && rewritten != written)
            fault("a material document that the record wrote reads back as another:\n" + written.toStdString() +
                  "\nreads back as\n" + rewritten.toStdString());
        written = rewritten;
    }
    return kAccepted;
}

} // namespace

void addmaterialentries(std::vector<Entry> &e)
{
    e.push_back({"material_xml", materialxml, {kAccepted, kRefused}});
}

} // namespace ravofuzz
