// The image sizes a PDF file holds, read from its bytes: direct and indirect
// numbers, other names that start alike, and damaged or endless dictionaries.
#include "platform/pdf/PdfImageScan.h"

#include <gtest/gtest.h>

TEST(PdfImageScan, FindsEveryImagesSizeWhereItCanBeRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<QSize> sizes;
    };
    const Case cases[] = {
        {"direct", "5 0 obj << /Type /XObject /Subtype /Image /Width 640 /Height 480 /Length 0 >> stream", {{640, 480}}},
        {"no spaces", "<</Subtype/Image/Height 20/Width 30/Length 0>>stream", {{30, 20}}},
        {"indirect width", "5 0 obj << /Subtype /Image /Width 16 0 R /Height 9 >> endobj 16 0 obj 20000 endobj",
         {{20000, 9}}},
        {"an object whose number ends alike is not taken",
         "<< /Subtype /Image /Width 6 0 R /Height 9 >> 16 0 obj 7 endobj 6 0 obj 70 endobj", {{70, 9}}},
        {"nested dictionaries", "<< /Subtype /Image /DecodeParms << /Columns 5 >> /Width 8 /Height 4 >>", {{8, 4}}},
        {"other subtypes", "<< /Subtype /Form /Width 8 /Height 8 >> << /ColorSpace /ImageB >> /ImageC", {}},
        {"/Widths is not /Width", "<< /Subtype /Image /Widths [1 2] /Height 4 >>", {}},
        {"unreadable size", "<< /Subtype /Image /Width 99 0 R /Height 4 >>", {}},
        {"dictionary never closed", "<< /Subtype /Image /Width 8 /Height 8", {}},
        {"two images", "<</Subtype/Image/Width 1/Height 2>> <</Subtype /Image /Width 3 /Height 4>>", {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) EXPECT_EQ(pdf::imageSizesIn(c.bytes), c.sizes) << c.name;

    // A file of many images stops at the count asked.
    QByteArray many;
    for (int i = 0; i < 50; ++i) many += "<< /Subtype /Image /Width 2 /Height 2 >>\n";
    EXPECT_EQ(pdf::imageSizesIn(many, 10).size(), 10u);
    // Numbers too long to be sizes are not read as sizes.
    EXPECT_TRUE(pdf::imageSizesIn("<< /Subtype /Image /Width 99999999999999999999 /Height 4 >>").empty());
}
