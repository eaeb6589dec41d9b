#include "platform/codecs/ZipPackage.h"

#include <zip.h>

namespace codecs {

namespace {
// 1 January 1980, 00:00, the earliest DOS date.
constexpr zip_uint16_t kEntryDosTime = 0;
constexpr zip_uint16_t kEntryDosDate = (0 << 9) | (1 << 5) | 1;

[[noreturn]] void fail(const char* what, zip_error_t* error) {
    const std::string text = std::string(what) + ": " + (error ? zip_error_strerror(error) : "unknown error");
    throw ZipPackageError(text);
}
}  // namespace

QByteArray zipPackage(const std::vector<ZipPackageEntry>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) fail("zip buffer", &error);
    zip_source_keep(buffer);  // read back after the archive is closed
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        fail("zip open", &error);
    }
    // libzip reads the data at close time; the entries outlive the call.
    for (const ZipPackageEntry& e : entries) {
        zip_source_t* part = zip_source_buffer(archive, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        if (!part) {
            zip_discard(archive);
            zip_source_free(buffer);
            throw ZipPackageError("zip entry " + e.name.toStdString());
        }
        const QByteArray name = e.name.toUtf8();
        const zip_int64_t index = zip_file_add(archive, name.constData(), part, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(part);
            zip_discard(archive);
            zip_source_free(buffer);
            throw ZipPackageError("zip entry " + e.name.toStdString());
        }
        // A fixed stamp, not the clock's: the same parts always give the same bytes.
        if (zip_file_set_dostime(archive, zip_uint64_t(index), kEntryDosTime, kEntryDosDate, 0) < 0) {
            zip_discard(archive);
            zip_source_free(buffer);
            throw ZipPackageError("zip entry time " + e.name.toStdString());
        }
    }
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw ZipPackageError("zip close");
    }
    QByteArray out;
    if (zip_source_open(buffer) < 0) {
        zip_source_free(buffer);
        throw ZipPackageError("zip read back");
    }
    char chunk[65536];
    zip_int64_t n = 0;
    while ((n = zip_source_read(buffer, chunk, sizeof chunk)) > 0) out.append(chunk, qsizetype(n));
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (n < 0) throw ZipPackageError("zip read back");
    return out;
}

}  // namespace codecs
