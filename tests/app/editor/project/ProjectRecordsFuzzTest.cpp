// The project reader fed a fixed number of mutants of project files (the
// record the writer makes and an older file): each is read or refused with
// the record error, and what it reads writes back and reads the same.
#include "app/core/JsonFields.h"
#include "app/editor/project/ProjectRecords.h"
#include "support/ByteMutator.h"

#include "TestPaths.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Unlike the round-trip test's record, this one also sets the film mask and a second,
// half-transparent stroke, so the mutants carry every kind of member for the reader to meet.
QByteArray fullProjectJson() {
    QuilmarProjectFile full;
    full.version = 2;
    full.imagePath = "assets/working.png";
    full.fileName = "IMG_1234.JPG";
    full.adjustments.exposure = 0.7;
    full.adjustments.filmLookKey = "Portra";
    CanvasTextLayer text;
    text.text = "Hello \u201Cworld\u201D";
    full.textLayers = {text, CanvasTextLayer()};
    full.imageLayers = {ProjectImageLayerRecord(CanvasImageLayer(), "assets/layer-a.png", 0)};
    full.figureStrokes = {CanvasFigureStroke::shape(FigureDrawTool::circleFill, {0.2, 0.3}, {0.4, 0.5}, 2, RGBAColor{0, 1, 0, 1}),
                          CanvasFigureStroke::shape(FigureDrawTool::line, {0.1, 0.1}, {0.9, 0.7}, 5, RGBAColor{1, 0, 0, 0.5})};
    full.filmMaskAsset = "assets/film-mask.png";
    full.colorMaskAsset = "assets/color-mask.png";
    return full.toPrettyJson();
}

// Numbers, strings and the structure around them.
std::vector<std::size_t> jsonFields(const fuzzing::Bytes& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] && std::strchr("0123456789.-+eE\"[]{}:,", b[i])) out.push_back(i);
    return out;
}

}  // namespace

TEST(ProjectRecordsFuzz, MutatedProjectFilesAreReadOrRefusedAndWhatIsReadWritesBackTheSame) {
    QFile old(TestPaths::dataDir() + "/project/Old.zantprj/project.json");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    const QByteArray full = fullProjectJson();
    // Two seeds: the writer's own pretty output and an older file from disk, so mutants start from
    // both layouts the reader accepts.
    const std::vector<fuzzing::Bytes> seeds = {fuzzing::Bytes(full.begin(), full.end()),
                                               fuzzing::Bytes(oldBytes.begin(), oldBytes.end())};
    int read = 0, refused = 0;
    std::vector<std::string> wrong;
    fuzzing::fuzzSeeds(
        seeds, 4000, 94,
        [&](const fuzzing::Bytes& b) {
            // The mutant's bytes go to the reader as they are, with no check that they are valid
            // UTF-8 or JSON.
            const QByteArray bytes(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
            try {
                const QuilmarProjectFile record = QuilmarProjectFile::fromJsonBytes(bytes);
                ++read;
                // The second read starts from the writer's output, and records are compared rather
                // than bytes, because a mutant that reads may still have spacing or key order the
                // writer never produces.
                const QuilmarProjectFile again = QuilmarProjectFile::fromJsonBytes(record.toPrettyJson());
                // At most five failing inputs are kept, each cut to 2000 bytes, so a systematic
                // fault still gives a readable failure message.
                if (!(again == record) && wrong.size() < 5) wrong.push_back(bytes.left(2000).toStdString());
            } catch (const JsonRecordError&) {
                ++refused;
            }
        },
        jsonFields);
    // gtest evaluates the streamed message only when the check fails, so wrong.front() is never
    // reached on an empty vector.
    EXPECT_TRUE(wrong.empty()) << "read, written and read again differently:\n" << wrong.front();
    // Both counters must be above zero, which shows the mutants reached both the accepting and the
    // refusing paths.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}
