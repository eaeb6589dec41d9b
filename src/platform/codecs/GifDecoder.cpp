#include "platform/codecs/CodecInternal.h"

#include <gif_lib.h>

namespace codecs::detail {
namespace {

int readFn(GifFileType* gif, GifByteType* out, int n) {
    if (n <= 0) return 0;
    return int(static_cast<MemoryReader*>(gif->UserData)->read(out, std::size_t(n)));
}

struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

[[noreturn]] void gifFail(GifFileType* gif) {
    const char* m = GifErrorString(gif ? gif->Error : 0);
    corrupt(std::string("GIF: ") + (m ? m : "damaged data"));
}

}  // namespace

RawDecoded decodeGif(const std::uint8_t* data, std::size_t size, const DecodeOptions& options) {
    MemoryReader reader{data, size};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, readFn, &err);
    if (!gif) corrupt(std::string("GIF: ") + (GifErrorString(err) ? GifErrorString(err) : "cannot open"));
    GifCloser closer{gif};

    int transparent = -1;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) gifFail(gif);
        if (type == TERMINATE_RECORD_TYPE) corrupt("GIF: no image in file");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) gifFail(gif);
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb;
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
            }
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) gifFail(gif);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) gifFail(gif);
        const GifImageDesc& d = gif->Image;
        checkSize(d.Width, d.Height, options);
        int canvasW = gif->SWidth, canvasH = gif->SHeight;
        if (canvasW <= 0 || canvasH <= 0) {
            canvasW = d.Left + d.Width;
            canvasH = d.Top + d.Height;
        }
        checkSize(canvasW, canvasH, options);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) corrupt("GIF: no colour table");

        RawDecoded out;
        out.pixels = PixelBuffer::allocate(canvasW, canvasH, PixelBuffer::Format::RGBA8);  // transparent canvas
        std::vector<GifPixelType> line(std::size_t(d.Width));
        auto putRow = [&](int row) {
            const int y = d.Top + row;
            if (y < 0 || y >= canvasH) return;
            std::uint8_t* dst = out.pixels.data.data() + std::size_t(y) * out.pixels.bytesPerRow();
            for (int i = 0; i < d.Width; ++i) {
                const int x = d.Left + i;
                const int idx = line[std::size_t(i)];
                if (x < 0 || x >= canvasW || idx == transparent || idx >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[idx];
                std::uint8_t* p = dst + std::size_t(x) * 4;
                p[0] = c.Red; p[1] = c.Green; p[2] = c.Blue; p[3] = 255;
            }
        };
        if (d.Interlace) {
            static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = start[pass]; row < d.Height; row += step[pass]) {
                    if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) gifFail(gif);
                    putRow(row);
                }
        } else {
            for (int row = 0; row < d.Height; ++row) {
                if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) gifFail(gif);
                putRow(row);
            }
        }
        return out;
    }
}

}  // namespace codecs::detail
