// The PDF/X marker fed mutants of PDFs (a nested page tree, one already
// marked): each is refused with its sentence, or comes back as the input
// with marks that read back. Run with the sanitizers, so a read past the
// bytes or a bad number is caught where it happens.
#include "PdfFixtures.h"
#include "support/ByteMutator.h"

#include "app/formats/ops/FormatHubError.h"
#include "app/formats/ops/PdfXMarks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Digits carry every offset, length and object number the reader trusts.
std::vector<std::size_t> pdfNumbers(const fuzzing::Bytes& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (std::isdigit(b[i])) out.push_back(i);
    return out;
}

fuzzing::Bytes bytesOf(const QByteArray& a) { return fuzzing::Bytes(a.begin(), a.end()); }

}  // namespace

TEST(PdfXMarksFuzz, MutatedPdfsAreRefusedOrMarkedWithMarksThatReadBack) {
    const QByteArray nested = pdffixtures::nestedTreePdf();
    const std::vector<fuzzing::Bytes> seeds = {bytesOf(nested), bytesOf(PdfXMarks::marked(nested, "seed"))};
    int marked = 0, refused = 0;
    std::vector<std::string> wrong;
    fuzzing::fuzzSeeds(
        seeds, 4000, 95,
        [&](const fuzzing::Bytes& b) {
            const QByteArray bytes(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
            try {
                const QByteArray out = PdfXMarks::marked(bytes, "x");
                const std::optional<PdfXMarks::Declared> d = PdfXMarks::declared(out);
                if (!out.startsWith(bytes) || !d || d->version != PdfXMarks::kVersion || d->pagesTrimmed != d->pages)
                    wrong.push_back("a marked file whose marks do not read back");
                ++marked;
            } catch (const FormatHubError& e) {
                if (e.code != 15) wrong.push_back(e.statusText().toStdString());
                ++refused;
            }
        },
        pdfNumbers);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_GT(marked, 0);
    EXPECT_GT(refused, 0);
}
