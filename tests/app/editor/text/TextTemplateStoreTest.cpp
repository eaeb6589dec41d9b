/*
 * Exercises the store that keeps text overlay styles as JSON files in one folder. sanitize turns a
 * template name into a file name, save writes or replaces that file, listNames reads the names
 * back from the folder, and load decodes one. Failures throw TextTemplateError with a readable
 * reason, or TextOverlayDecodeError when the content is bad. Every test starts and ends with the
 * folder removed, so it sees only the files it makes itself.
 */
#include "app/editor/text/TextTemplateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/OutsideFiles.h"

namespace {

class TextTemplateStoreTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Removes the folder itself, recursively; FolderLivesInApplicationSupport still expects
    // directory() to name an existing folder afterwards.
    static void clear() { QDir(TextTemplateStore::directory()).removeRecursively(); }
    static QString path(const QString& base) { return QDir(TextTemplateStore::directory()).filePath(base); }
    // Creates an empty file under the given base name, for entries the store did not write itself.
    static void touch(const QString& base) {
        QFile f(path(base));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(TextTemplateStoreTest, FolderLivesInApplicationSupport) {
    EXPECT_TRUE(TextTemplateStore::directory().endsWith("/QuilmarEditor/TextTemplates"));
    EXPECT_TRUE(QFileInfo(TextTemplateStore::directory()).isDir());
}

TEST_F(TextTemplateStoreTest, SanitizeReplacesSeparatorsAndTrims) {
    EXPECT_EQ(TextTemplateStore::sanitize("  Big Title / Red \n"), "Big Title - Red");
    EXPECT_EQ(TextTemplateStore::sanitize("//"), "--");
    EXPECT_EQ(TextTemplateStore::sanitize("a:b\\c?d%e*f|g\"h<i>j"), "a-b-c-d-e-f-g-h-i-j");
    // Dots, spaces and non-ASCII letters pass through unchanged; only separators and the listed
    // reserved characters become hyphens.
    EXPECT_EQ(TextTemplateStore::sanitize("v1.2 \u00E9t\u00E9"), "v1.2 \u00E9t\u00E9");
}

TEST_F(TextTemplateStoreTest, SaveListLoad) {
    TextOverlaySettings style;
    style.text = "Hello";
    // The spaces are trimmed and the slash becomes a hyphen, so "  a/b " lands in a-b.json;
    // loading by either the raw or the sanitized name then finds that same file.
    TextTemplateStore::save("  a/b ", style);
    EXPECT_TRUE(QFileInfo::exists(path("a-b.json")));
    EXPECT_EQ(TextTemplateStore::listNames(), QStringList{"a-b"});
    EXPECT_EQ(TextTemplateStore::load("a/b"), style);
    EXPECT_EQ(TextTemplateStore::load("a-b"), style);

    style.text = "Second";
    TextTemplateStore::save("a/b", style);  // replaces
    EXPECT_EQ(TextTemplateStore::load("a/b").text, "Second");
    // After the second save under the same name, only one file remains.
    EXPECT_EQ(QDir(TextTemplateStore::directory()).entryList(QDir::Files).size(), 1);

    TextTemplateStore::save("v1.2", style);
    TextTemplateStore::save("//", style);
    touch("Zeta.JSON");
    touch("notes.txt");
    touch("beta.json");
    // Files ending in .json in any letter case are listed with the extension stripped, even when
    // empty; other files are dropped. Names sort case-sensitively, so "--" and "Zeta" come before
    // the lowercase names.
    EXPECT_EQ(TextTemplateStore::listNames(), (QStringList{"--", "Zeta", "a-b", "beta", "v1.2"}));
}

TEST_F(TextTemplateStoreTest, NamesNeverLeaveTheFolder) {
    TextOverlaySettings style;
    TextTemplateStore::save("..", style);  // a plain file name inside the folder: "...json"
    TextTemplateStore::save("../../escape", style);
    EXPECT_TRUE(QFileInfo::exists(path("...json")));
    EXPECT_TRUE(QFileInfo::exists(path("..-..-escape.json")));
    // The Hidden flag is needed to count "...json", which begins with a dot; it also shows that no
    // other dot-file appeared beside the two expected names.
    EXPECT_EQ(QDir(TextTemplateStore::directory()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A name that is empty after trimming is refused, and so is one holding a NUL character.
    EXPECT_THROW(TextTemplateStore::save("   \n", style), TextTemplateError);
    EXPECT_THROW(TextTemplateStore::save(QString("a") + QChar(0) + "b", style), TextTemplateError);
}

TEST_F(TextTemplateStoreTest, LoadFailures) {
    EXPECT_THROW(TextTemplateStore::load("missing"), TextTemplateError);
    try {
        TextTemplateStore::load("missing");
    } catch (const TextTemplateError& e) {
        EXPECT_NE(QString::fromStdString(e.what()).indexOf("no such file"), -1);
    }
    // Writes JSON that lacks only the "text" key, so the file exists and parses but fails to
    // decode, which surfaces as TextOverlayDecodeError.
    QJsonObject partial = TextOverlaySettings().toJson();
    partial.remove("text");
    QFile f(path("partial.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(partial).toJson());
    f.close();
    EXPECT_THROW(TextTemplateStore::load("partial"), TextOverlayDecodeError);
}

// Anything under a template's name that is no template file is refused at
// once and says why; nothing blocks or is read without bound.
TEST_F(TextTemplateStoreTest, PipesDevicesFoldersAndOversizedFilesAreRefusedWithTheirReason) {
    // Indexed by int(c.kind), so this order must match the kind values: pipe, device, folder,
    // oversized.
    const char* reasons[] = {"it is a pipe, not a file", "it is a device, not a file", "it is a folder, not a file",
                             "it is larger than 1 MB"};
    for (const testsupport::OutsideCase& c : testsupport::outsideCases()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own name from its kind number, so items from earlier rounds never
        // collide.
        const QString name = QStringLiteral("item %1").arg(int(c.kind));
        ASSERT_TRUE(testsupport::makeOutsideItem(c.kind, path(name + ".json"), 1 << 20));
        try {
            TextTemplateStore::load(name);
            // Reached only if load returned instead of throwing.
            ADD_FAILURE() << "loaded";
        } catch (const TextTemplateError& e) {
            // The message quotes the name in curly quotes, then gives the reason and a closing
            // period.
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("The template \u201C%1\u201D couldn\u2019t be opened because %2.").arg(name, reasons[int(c.kind)]));
        }
    }
}

}  // namespace
