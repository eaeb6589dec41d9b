/*
 * Checks that SafeFileRead hands back bytes only for a regular file no larger than a byte limit,
 * and otherwise gives a Problem and a readable reason without opening anything that could block.
 * The table test builds its cases from temporary files and from testsupport::outsideCases(), then
 * runs each through readFile and through check, which must agree on the Problem. The descriptor
 * test opens paths with SafeFileRead::openFlags() and passes the descriptor to readOpened. The
 * last test pins the wording of sizeText.
 */
#include "platform/system/SafeFileRead.h"

#include "support/OutsideFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using SafeFileRead::Links;
using SafeFileRead::Problem;

namespace {

// 64 << 10 is 65536 bytes. This gives the "larger than 64 KB" reason below, and sizeText(64 << 10)
// prints "64 KB".
constexpr qint64 kLimit = 64 << 10;

// True only when the open succeeds and every byte is written, so a short write fails the ASSERT
// instead of leaving a smaller file than the case expects.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// Nothing but a regular file within the limit is ever read; the rest is
// refused at once (a pipe without a writer would hang a plain open or read).
TEST(SafeFileRead, RefusesEverythingButARegularFileWithinItsLimit) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeBytes(dir.filePath("photo.bin"), QByteArray(1000, 'x')));
    // Exactly kLimit bytes is expected to read with Problem::none, so the limit is inclusive.
    ASSERT_TRUE(writeBytes(dir.filePath("exact.bin"), QByteArray(int(kLimit), 'y')));
    ASSERT_TRUE(QFile::link(dir.filePath("photo.bin"), dir.filePath("link.bin")));
    struct Case {
        const char* name;
        QString path;
        Links links;
        Problem problem;
        const char* reason;  // part of the reason, when one is expected
        QByteArray bytes = {};
    };
    std::vector<Case> cases = {
        {"a regular file", dir.filePath("photo.bin"), Links::follow, Problem::none, nullptr, QByteArray(1000, 'x')},
        {"exactly at the limit", dir.filePath("exact.bin"), Links::follow, Problem::none, nullptr, QByteArray(int(kLimit), 'y')},
        {"a link to a file, followed", dir.filePath("link.bin"), Links::follow, Problem::none, nullptr, QByteArray(1000, 'x')},
        {"a link where none may be", dir.filePath("link.bin"), Links::refuse, Problem::link, "a link"},
        {"nothing there", dir.filePath("missing.bin"), Links::follow, Problem::missing, "No such file"},
        {"a link to /dev/urandom", dir.filePath("urandom"), Links::follow, Problem::notAFile, "a device, not a file"},
    };
    // The case list already names this path; the link only has to exist before the loop runs.
    // Followed, it lands on a character device, which is expected to be refused as notAFile.
    ASSERT_TRUE(::symlink("/dev/urandom", QFile::encodeName(dir.filePath("urandom")).constData()) == 0);
    // Both tables are indexed by int(c.kind), so their order must follow the numbering of
    // testsupport::OutsideKind. A new kind needs an entry in each table.
    const char* reasons[] = {"a pipe, not a file", "a device, not a file", "a folder, not a file", "larger than 64 KB"};
    const Problem problems[] = {Problem::notAFile, Problem::notAFile, Problem::notAFile, Problem::tooLarge};
    for (const testsupport::OutsideCase& c : testsupport::outsideCases()) {
        // Naming each item by its kind number keeps the outside items from colliding in the one
        // folder.
        const QString path = dir.filePath(QStringLiteral("outside-%1").arg(int(c.kind)));
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, path, kLimit)) << c.name;
        cases.push_back({c.name, path, Links::follow, problems[int(c.kind)], reasons[int(c.kind)]});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SafeFileRead::Result read = SafeFileRead::readFile(c.path, kLimit, c.links);
        EXPECT_EQ(read.problem, c.problem) << read.reason.toStdString();
        // A null reason skips the text check. Otherwise the expected text only has to appear
        // somewhere within the reason.
        if (c.reason) {
            EXPECT_TRUE(read.reason.contains(QLatin1String(c.reason))) << read.reason.toStdString();
        }
        EXPECT_EQ(read.bytes, c.bytes);
        // Looking without opening gives the same verdict.
        EXPECT_EQ(SafeFileRead::check(c.path, kLimit, c.links).problem, c.problem);
    }
}

// A descriptor opened by the caller (as the package reader does inside a
// folder) is judged the same way, and a pipe opened non-blocking never waits.
TEST(SafeFileRead, JudgesDescriptorsTheCallerOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::makeOutsideItem(testsupport::OutsideKind::fifo, dir.filePath("pipe"), kLimit));
    ASSERT_TRUE(testsupport::makeOutsideItem(testsupport::OutsideKind::overLimit, dir.filePath("big"), kLimit));
    ASSERT_TRUE(writeBytes(dir.filePath("small"), "abc"));
    struct Case {
        const char* file;
        Problem problem;
    };
    for (const Case& c : {Case{"pipe", Problem::notAFile}, Case{"big", Problem::tooLarge}, Case{"small", Problem::none}}) {
        SCOPED_TRACE(c.file);
        // A plain read-only open of a FIFO with no writer blocks, so the flags from openFlags()
        // decide whether the "pipe" case returns at all.
        const int fd = ::open(QFile::encodeName(dir.filePath(c.file)).constData(), SafeFileRead::openFlags());
        ASSERT_GE(fd, 0);
        // The descriptor stays the test's to close, which it does right after readOpened returns.
        const SafeFileRead::Result read = SafeFileRead::readOpened(fd, kLimit);
        ::close(fd);
        EXPECT_EQ(read.problem, c.problem);
        // Only the accepted file yields bytes; both refusals must come back empty.
        EXPECT_EQ(read.bytes, c.problem == Problem::none ? QByteArray("abc") : QByteArray());
    }
}

// Units step by 1024: 900 stays in bytes, and 1536 << 20 is 1.5 × 2^30, shown as "1.5 GB". Whole
// amounts print with no decimal part.
TEST(SafeFileRead, SizesReadForAPerson) {
    EXPECT_EQ(SafeFileRead::sizeText(900), "900 bytes");
    EXPECT_EQ(SafeFileRead::sizeText(64 << 10), "64 KB");
    EXPECT_EQ(SafeFileRead::sizeText(16ll << 20), "16 MB");
    EXPECT_EQ(SafeFileRead::sizeText(2ll << 30), "2 GB");
    EXPECT_EQ(SafeFileRead::sizeText(1536ll << 20), "1.5 GB");
}
