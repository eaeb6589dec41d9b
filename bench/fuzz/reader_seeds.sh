#!/usr/bin/env bash
# Seeds for the reader fuzz targets, beside the decoder seeds make_seeds wrote.
# Usage: bench/fuzz/reader_seeds.sh <seeds folder>
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seeds="$1"
mkdir -p "$seeds"/{tiled,reduced,rawpreview,thumbnail,pdf,pdfraster,movie,html,reply,project,sticker}
for f in jpeg png tiff webp heic gif bmp; do
  for s in "$seeds/$f"/*; do
    cp "$s" "$seeds/tiled/$f-$(basename "$s")"
    cp "$s" "$seeds/reduced/$f-$(basename "$s")"
    cp "$s" "$seeds/thumbnail/$f-$(basename "$s")"
    cp "$s" "$seeds/sticker/$f-$(basename "$s")"
  done
done
cp "$seeds"/raw/* "$seeds/rawpreview/"
cp "$seeds"/jpeg/* "$seeds/rawpreview/"

if command -v ffmpeg >/dev/null; then
  for kind in mp4 webm mkv mov gif; do
    [[ -f "$seeds/movie/clip.$kind" ]] && continue
    ffmpeg -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=8 -t 0.5 -pix_fmt yuv420p "$seeds/movie/clip.$kind" </dev/null
  done
fi
# Frames smaller than libswscale's vector blocks and sizes the chroma planes do not divide.
cp "$root"/tests/data/movies/*.{mp4,mkv,webm} "$seeds/movie/"

# A one-page document with a filled box and a line of text.
cat >"$seeds/pdf/page.pdf" <<'PDF'
%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >> endobj
4 0 obj << /Length 70 >> stream
0.2 0.4 0.8 rg 10 10 80 40 re f BT /F1 12 Tf 20 70 Td (Page one) Tj ET
endstream endobj
5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj
trailer << /Root 1 0 R /Size 6 >>
%%EOF
PDF

cat >"$seeds/html/gallery.html" <<'HTML'
<!doctype html><html><head><meta charset="utf-8">
<meta property="og:image" content="https://example.com/cover.jpg">
<link rel="image_src" href="/img/share.png"></head>
<body><!-- <img src="commented.jpg"> -->
<img src="a.jpg" width="640" height="480" alt="first">
<img data-src="//cdn.example.com/b.webp" srcset="b-320.webp 320w, b-1280.webp 1280w, b-2x.webp 2x">
<a href="photos/c.JPEG?size=large#top"><img src="thumbs/c.jpg" width=120 height='90'></a>
<img src='logo.svg' class="site-logo"><img src="data:image/png;base64,iVBORw0KGgo=">
<picture><source srcset="d.avif 1x, d@2x.avif 2x"><img src="d.png"></picture>
<script>var x = '<img src="script.gif">';</script></body></html>
HTML

# A long page: image tags one after another up to the fuzzer's input size,
# with long source sets, unclosed tags and links that never end.
{
  printf '<html><body>'
  for i in $(seq 1 400); do
    printf '<img src="/p/%d.jpg" width="%d" height="600" srcset="/p/%d-320.jpg 320w, /p/%d-1280.jpg 1280w, /p/%d-2x.jpg 2x">' \
      "$i" "$((800 + i))" "$i" "$i" "$i"
    printf '<a href="/full/%d.JPEG">%d</a>' "$i" "$i"
  done
  printf '<img <img <img <a <a href="never-closed.jpg'
} >"$seeds/html/long.html"
# Names made of markup: a page's words must stay text wherever they are shown.
cat >"$seeds/html/names.html" <<'HTML'
<img src="/<b>bold</b><img src=x>.jpg" width="900"><img src='/%3Ch1%3Ehead%3C/h1%3E.png' alt="<img src=file:///etc/passwd>">
<a href="/<i>it</i>&lt;img src=&quot;x&quot;&gt;.png">x</a><meta property="og:image" content="/<style>*{}</style>.webp">
<img src="/name&#x202e;gpj.exe.jpg"><img srcset="/&#x3C;b&#x3E;.jpg 2x, <b>.jpg 1x">
HTML

png="$seeds/png/plain"
printf '{"data":[{"b64_json":"%s"}]}' "$(base64 -w0 "$png")" >"$seeds/reply/inline.json"
printf '{"created":1,"data":[{"url":"https://imgen.example.com/x/y.jpeg","revised_prompt":"a cat"}]}' >"$seeds/reply/url.json"
printf '{"error":{"message":"Invalid key","type":"auth"}}' >"$seeds/reply/error.json"
printf '<html><h1>Bad gateway</h1><img src="file:///etc/hosts"><b>%s</b></html>' "$(head -c 3000 /dev/zero | tr '\0' x)" \
  >"$seeds/reply/error.html"

cp "$root/tests/data/project/Old.zantprj/project.json" "$seeds/project/old.json"
cat >"$seeds/project/full.json" <<'JSON'
{"version": 1, "imagePath": "", "fileName": "Trip", "colorMaskAsset": "assets/color-mask.png",
 "filmMaskAsset": "assets/film-mask.png",
 "adjustments": {"exposure": 0.5, "contrast": -0.2, "temperature": 6500, "lightOverlayStyle": 2, "filmLookKey": "warm"},
 "imageLayers": [{"id": "6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B", "asset": "assets/layer-6F1C2E3A-0B4D-4E5F-8A9B-0C1D2E3F4A5B.png",
   "positionX": 0.1, "positionY": 0.2, "scaleX": 0.3, "scaleY": 0.15, "rotationDegrees": 12, "opacity": 0.8,
   "flipH": true, "flipV": false, "isVisible": true, "showBoundary": false, "blendModeRaw": "multiply", "z": 1}],
 "figureStrokes": [{"points": [[0.1, 0.2], [0.3, 0.4]], "kind": "arrow"}, {"points": [[0.5]], "kind": "line"}],
 "textLayers": []}
JSON
cp "$seeds/pdf/page.pdf" "$seeds/pdfraster/"
# A page of 8000 pt: 16000 × 16000 pixels at the rasterizer's scale.
cat >"$seeds/pdfraster/large.pdf" <<'PDF'
%PDF-1.4
1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj
2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj
3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 8000 8000] /Contents 4 0 R >> endobj
4 0 obj << /Length 28 >> stream
0 0 1 rg 0 0 4000 4000 re f
endstream endobj
trailer << /Root 1 0 R /Size 5 >>
%%EOF
PDF
