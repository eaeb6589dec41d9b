#pragma once
// Small PDFs written by hand for the PDF readers' tests: objects numbered
// from 1 in the order given, a cross-reference table and a trailer.
#include <QByteArray>

#include <vector>

namespace pdffixtures {

// A PDF written by hand from object bodies (numbered from 1), with a classic
// cross-reference table and the trailer's extra entries.
inline QByteArray handWrittenPdf(const std::vector<QByteArray>& bodies, const QByteArray& trailerExtra = {}) {
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (const QByteArray& body : bodies) {
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(bodies.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets) out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(bodies.size() + 1)) + " /Root 1 0 R " + trailerExtra +
           ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// Two pages under a nested node that gives them its media box.
inline QByteArray nestedTreePdf() {
    return handWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R] /Count 2 /MediaBox [0 0 200 100] >>",
                           "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 >>",
                           "<< /Type /Page /Parent 3 0 R /Contents 6 0 R /Resources << >> >>",
                           "<< /Type /Page /Parent 3 0 R /Contents 6 0 R /Resources << >> /MediaBox [0 0 50 80] >>",
                           "<< /Length 20 >>\nstream\n0 0 1 rg 0 0 40 40 f\nendstream",
                           "<< /Producer (Hand \\(made\\)) /Title (Kept) >>"},
                          "/Info 7 0 R ");
}

}  // namespace pdffixtures
