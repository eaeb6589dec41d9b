// The perspective and warp edit: the session value, its preview, apply and cancel.
#include "GeometryTestSupport.h"

#include "app/editor/geometry/TransformRenderer.h"
#include "app/editor/geometry/GeometryOperations.h"
#include "app/editor/geometry/CropPart.h"
#include "platform/tasks/WorkExecutor.h"

#include <QSignalSpy>

#include <cmath>

using namespace GeometryTestSupport;
using imaging::Rect;

// Raw values are lowercase and fromRaw matches exactly, so the title "Perspective" is not accepted
// as a raw value.
TEST(TransformEditSession, KindsAndTheIdentity) {
    EXPECT_EQ(allCases<TransformEditKind>(), (std::vector{TransformEditKind::perspective, TransformEditKind::warp}));
    EXPECT_EQ(rawValue(TransformEditKind::perspective), "perspective");
    EXPECT_EQ(title(TransformEditKind::perspective), "Perspective");
    EXPECT_EQ(title(TransformEditKind::warp), "Warp");
    EXPECT_FALSE(fromRaw<TransformEditKind>("Perspective").has_value());

    const TransformEditSession p = TransformEditSession::identity(TransformEditKind::perspective);
    const TransformEditSession w = TransformEditSession::identity(TransformEditKind::warp);
    // Corners sit 0.05 in from each edge, in the order of this list; the mesh is a 3×3 grid in
    // rows of three at 0, 0.5 and 1.
    EXPECT_EQ(p.corners, (std::vector<QPointF>{{0.05, 0.05}, {0.95, 0.05}, {0.95, 0.95}, {0.05, 0.95}}));
    EXPECT_EQ(p.mesh, (std::vector<QPointF>{{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {0.5, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}}));
    // Each identity carries both corners and mesh, so only kind distinguishes them.
    TransformEditSession relabelled = w;
    relabelled.kind = TransformEditKind::perspective;
    EXPECT_TRUE(relabelled == p) << "the two identities differ only in kind";
    EXPECT_FALSE(w == p);
    EXPECT_TRUE(TransformEditSession::identity(TransformEditKind::warp) == w);
}

// Each case edits a fresh perspective identity; an empty expected vector means that part must
// remain as in the identity.
TEST(TransformEditSession, SettersClampIgnoreBadIndexesAndTakeNaNAsTheLowerBound) {
    struct Case {
        const char* name;
        void (*edit)(TransformEditSession&);
        std::vector<QPointF> corners, mesh;  // empty: as in the identity
    } cases[] = {
        {"corner 4 is ignored", [](TransformEditSession& s) { s.setCorner(4, {0.5, 0.5}); }, {}, {}},
        {"corner -1 is ignored", [](TransformEditSession& s) { s.setCorner(-1, {0.5, 0.5}); }, {}, {}},
        {"mesh point 9 is ignored", [](TransformEditSession& s) { s.setMeshPoint(9, {0.5, 0.5}); }, {}, {}},
        {"a corner far outside is clamped", [](TransformEditSession& s) { s.setCorner(0, {2, -3}); },
         {{1.05, -0.05}, {0.95, 0.05}, {0.95, 0.95}, {0.05, 0.95}}, {}},
        {"a corner dragged to (1.3, -0.2)", [](TransformEditSession& s) { s.setCorner(2, {1.3, -0.2}); },
         {{0.05, 0.05}, {0.95, 0.05}, {1.05, -0.05}, {0.05, 0.95}}, {}},
        {"the bounds themselves are kept", [](TransformEditSession& s) { s.setCorner(1, {-0.05, 1.05}); },
         {{0.05, 0.05}, {-0.05, 1.05}, {0.95, 0.95}, {0.05, 0.95}}, {}},
        {"not a number becomes -0.05", [](TransformEditSession& s) { s.setCorner(3, {NAN, 0.5}); },
         {{0.05, 0.05}, {0.95, 0.05}, {0.95, 0.95}, {-0.05, 0.5}}, {}},
        {"a mesh point inside is stored as given", [](TransformEditSession& s) { s.setMeshPoint(4, {0.3, 0.7}); },
         {}, {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {0.3, 0.7}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransformEditSession identity = TransformEditSession::identity(TransformEditKind::perspective);
        TransformEditSession s = identity;
        c.edit(s);
        TransformEditSession expected = identity;
        if (!c.corners.empty()) expected.corners = c.corners;
        if (!c.mesh.empty()) expected.mesh = c.mesh;
        EXPECT_TRUE(s == expected);
        // Also checks the converse: the session equals the identity exactly when the case expects
        // no change, which includes the ignored indexes.
        EXPECT_EQ(s == identity, c.corners.empty() && c.mesh.empty());
    }
}

TEST(TransformEditSession, EqualityIsExactNotFuzzy) {
    TransformEditSession a = TransformEditSession::identity(TransformEditKind::warp);
    TransformEditSession b = a;
    // An offset of 1e-13 is below QPointF's fuzzy comparison, so only an exact comparison tells
    // the two apart.
    b.setMeshPoint(4, {0.5 + 1e-13, 0.5});
    EXPECT_FALSE(a == b) << "QPointF's own == would call these equal";
}

namespace {

using TransformEdit = GeometryTest;

// Reads the rectangle r of image into a float pixel buffer through the editor's render context.
PixelBuffer area(const ImageEditorViewModel& editor, const imaging::Image& image, const Rect& r) {
    return editor.processor.context()->readArea(image, r);
}

// Largest absolute channel difference over width × height × 4 floats of a; b is expected to be the
// same size, as both callers read one extent.
float worstDifference(const PixelBuffer& a, const PixelBuffer& b) {
    float worst = 0;
    const float* pa = reinterpret_cast<const float*>(a.data.data());
    const float* pb = reinterpret_cast<const float*>(b.data.data());
    for (std::size_t i = 0; i < std::size_t(a.width) * a.height * 4; ++i) worst = std::max(worst, std::fabs(pa[i] - pb[i]));
    return worst;
}

}  // namespace

// Without a photo begin refuses with a status, and a later handle move finds no session to create.
TEST_F(TransformEdit, WithoutAPhotoNoEditOpens) {
    GeometryOps::beginTransformEdit(*editor, TransformEditKind::perspective);
    EXPECT_FALSE(editor->crop().transformSession->has_value());
    EXPECT_EQ(editor->statusText(), "Open a photo first");
    GeometryOps::updateTransformCorner(*editor, 0, {0.2, 0.2});
    EXPECT_FALSE(editor->crop().transformSession->has_value());
}

// Crop mode is entered first so the test can see the transform edit end it; the generation is
// captured to show the preview does not bump it.
TEST_F(TransformEdit, BeginningOpensFreshHandlesEndsCropModeAndShowsThePreview) {
    openPhoto(1000, 800);
    GeometryOps::beginInteractiveCrop(*editor);
    const quint64 renders = editor->renderGeneration();
    GeometryOps::beginTransformEdit(*editor, TransformEditKind::perspective);
    EXPECT_FALSE(editor->crop().isCropping());
    ASSERT_TRUE(editor->crop().transformSession->has_value());
    EXPECT_TRUE(*editor->crop().transformSession.get() == TransformEditSession::identity(TransformEditKind::perspective));
    EXPECT_EQ(editor->statusText(), "Perspective \u2014 drag handles, then Apply");
    EXPECT_EQ(editor->renderGeneration(), renders) << "the transform preview is no adjusted render";

    // The preview keeps the photo's frame: the inset picture with clear edges.
    const QImage& preview = *editor->previewImage.get();
    // Frame kept at 1000×800: (10, 10) lies outside the 0.05 inset (50, 40 pixels) and is clear,
    // the centre is opaque.
    EXPECT_EQ(preview.size(), QSize(1000, 800));
    EXPECT_EQ(qAlpha(preview.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(preview.pixel(500, 400)), 255);

    // The same clamp as setCorner applies through the editor: (1.3, -0.2) becomes (1.05, -0.05).
    GeometryOps::updateTransformCorner(*editor, 2, {1.3, -0.2});
    EXPECT_EQ(editor->crop().transformSession.get()->corners[2], QPointF(1.05, -0.05));

    // A second begin replaces the edit with fresh handles of its kind.
    GeometryOps::beginTransformEdit(*editor, TransformEditKind::warp);
    EXPECT_TRUE(*editor->crop().transformSession.get() == TransformEditSession::identity(TransformEditKind::warp));
    EXPECT_EQ(editor->statusText(), "Warp \u2014 drag handles, then Apply");
}

// Two spies separate the crop part's notifications from the editor's, which fire for each
// re-rendered preview.
TEST_F(TransformEdit, HandleMovesWithBadIndexesKeepTheSessionButRefreshThePreview) {
    openPhoto(200, 100);
    GeometryOps::beginTransformEdit(*editor, TransformEditKind::warp);
    const TransformEditSession before = *editor->crop().transformSession.get();
    QSignalSpy crop(&editor->crop(), &ObservableObject::changed);
    QSignalSpy editorChanged(editor.get(), &ObservableObject::changed);
    GeometryOps::updateTransformMesh(*editor, 9, {0.1, 0.1});
    GeometryOps::updateTransformCorner(*editor, -1, {0.1, 0.1});
    EXPECT_TRUE(*editor->crop().transformSession.get() == before);
    EXPECT_EQ(crop.count(), 0) << "an unchanged session notifies nobody";
    EXPECT_EQ(editorChanged.count(), 2) << "each call still renders a new preview";
}

// The identity corners map the photo onto its inset: 0.05 × 1000 = 50 and 0.05 × 800 = 40 give the
// origin, 0.9 × 1000 = 900 and 0.9 × 800 = 720 the size.
TEST_F(TransformEdit, ApplyingTheIdentityPerspectiveShrinksThePhotoToNinetyPercent) {
    openPhoto(1000, 800);
    const imaging::Image before = working();
    editor->adjustments = warm();
    GeometryOps::beginTransformEdit(*editor, TransformEditKind::perspective);
    GeometryOps::applyTransformEdit(*editor);
    EXPECT_EQ(extent(), Rect(50, 40, 900, 720));
    EXPECT_FALSE(editor->crop().transformSession->has_value());
    EXPECT_EQ(editor->adjustments(), ColorAdjustments::defaultValue()) << "dropped, not baked in";
    EXPECT_EQ(editor->statusText(), "Perspective applied");
    EXPECT_EQ(undoSteps(), 1u);
    // The photo's middle stays in the middle (red and green run smoothly across it).
    const auto mid = pixel(500, 400), original = sourcePixel(before, 500, 400);
    for (int c = 0; c < 2; ++c) EXPECT_NEAR(mid[c], original[c], 0.01f);

    // One undo restores both the full size and the adjustments dropped by the apply.
    editor->undo();
    EXPECT_EQ(extent(), Rect(0, 0, 1000, 800));
    EXPECT_EQ(editor->adjustments(), warm()) << "undo brings the dropped look back with the pixels";
}

TEST_F(TransformEdit, ApplyingTheIdentityWarpGivesThePhotoBack) {
    // At 200×100 the mesh middle falls on a pixel boundary, at 201×101 on a pixel centre; both
    // must round-trip within 1e-3.
    for (auto [w, h] : {std::pair{200, 100}, {201, 101}}) {  // halves on whole and on half pixels
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        openPhoto(w, h);
        const imaging::Image before = working();
        GeometryOps::beginTransformEdit(*editor, TransformEditKind::warp);
        GeometryOps::applyTransformEdit(*editor);
        EXPECT_EQ(extent(), Rect(0, 0, w, h));
        EXPECT_LE(worstDifference(area(*editor, working(), extent()), area(*editor, before, extent())), 1e-3f);
        EXPECT_EQ(editor->statusText(), "Warp applied");
    }
}

TEST_F(TransformEdit, MovingTheCentreBendsAllFourCellsAndLeavesNoHole) {
    openPhoto(200, 100);
    const imaging::Image source = working();
    std::vector<QPointF> mesh = TransformEditSession::identity(TransformEditKind::warp).mesh;
    // Index 4 is the grid's centre point, shared by all four cells.
    mesh[4] = QPointF(0.6, 0.35);
    const imaging::Image bent = *TransformRenderer::renderMeshWarp(mesh, source);
    EXPECT_EQ(bent.extent(), Rect(0, 0, 200, 100));
    const PixelBuffer a = area(*editor, bent, bent.extent()), b = area(*editor, source, source.extent());
    // Near the centre, inside each quarter, the picture moved.
    for (auto [x, yTop] : {std::pair{90, 45}, {110, 45}, {90, 55}, {110, 55}}) {
        const float* p = reinterpret_cast<const float*>(a.data.data()) + (std::size_t(yTop) * a.width + x) * 4;
        const float* q = reinterpret_cast<const float*>(b.data.data()) + (std::size_t(yTop) * b.width + x) * 4;
        EXPECT_GT(std::fabs(p[0] - q[0]) + std::fabs(p[1] - q[1]), 0.01f) << x << "," << yTop;
    }
    // The cells still tile the photo: no transparent seam between them.
    for (int i = 0; i < a.width * a.height; ++i)
        ASSERT_NEAR(reinterpret_cast<const float*>(a.data.data())[i * 4 + 3], 1.0f, 1e-3f) << i;
}

// With no session, and then with three corners or eight mesh points, apply refuses with the same
// status, adds no undo step and leaves the malformed session open.
TEST_F(TransformEdit, NothingToApplyKeepsAnOpenSession) {
    openPhoto(100, 80);
    GeometryOps::applyTransformEdit(*editor);
    EXPECT_EQ(editor->statusText(), "Nothing to apply");
    EXPECT_EQ(undoSteps(), 0u);

    GeometryOps::beginTransformEdit(*editor, TransformEditKind::perspective);
    editor->crop().transformSession.mutate([](std::optional<TransformEditSession>& s) { s->corners.pop_back(); });
    GeometryOps::applyTransformEdit(*editor);
    EXPECT_EQ(editor->statusText(), "Nothing to apply");
    EXPECT_TRUE(editor->crop().transformSession->has_value()) << "the edit stays open";

    GeometryOps::beginTransformEdit(*editor, TransformEditKind::warp);
    editor->crop().transformSession.mutate([](std::optional<TransformEditSession>& s) { s->mesh.resize(8); });
    GeometryOps::applyTransformEdit(*editor);
    EXPECT_EQ(editor->statusText(), "Nothing to apply");
    EXPECT_EQ(undoSteps(), 0u);
}

// Cancelling renders the normal preview once; (2, 2) lies in the clear margin of the edit preview
// and is opaque again.
TEST_F(TransformEdit, CancellingRestoresTheNormalPreviewAndLeavesTheHistory) {
    openPhoto(100, 80);
    GeometryOps::beginTransformEdit(*editor, TransformEditKind::perspective);
    GeometryOps::updateTransformCorner(*editor, 0, {0.3, 0.3});
    const quint64 renders = editor->renderGeneration();
    GeometryOps::cancelTransformEdit(*editor);
    EXPECT_FALSE(editor->crop().transformSession->has_value());
    EXPECT_EQ(editor->statusText(), "Transform cancelled");
    EXPECT_EQ(editor->renderGeneration(), renders + 1);
    EXPECT_EQ(qAlpha(editor->previewImage.get()->pixel(2, 2)), 255) << "the whole photo again";
    EXPECT_EQ(undoSteps(), 0u);
    // Without an open edit it still re-renders and reports.
    GeometryOps::cancelTransformEdit(*editor);
    EXPECT_EQ(editor->renderGeneration(), renders + 2);
    EXPECT_EQ(editor->statusText(), "Transform cancelled");
}

TEST_F(TransformEdit, AnotherPhotoClosesTheEdit) {
    openPhoto(100, 80);
    GeometryOps::beginTransformEdit(*editor, TransformEditKind::warp);
    // Opening a new photo must end the edit begun on the previous one.
    openPhoto(60, 40);
    EXPECT_FALSE(editor->crop().transformSession->has_value());
}

// The edit's preview renders on a worker, one render at a time: handles moved
// meanwhile render once it lands, and a render lands only in its own edit.
TEST(TransformPreviewOnAWorker, HandleMovesMeanwhileRenderOnceAndAClosedEditGetsNothing) {
    // ManualWorkExecutor holds submitted work until finish or finishAll; the canvas's own render
    // is finished first so before is the settled photo preview.
    ManualClock clock;
    ManualWorkExecutor work;
    ImageEditorViewModel editor(clock, work);
    editor.createBlankCanvas(400, 300);
    work.finishAll();
    const OptionalBitmap before = editor.previewImage.get();

    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);
    EXPECT_TRUE(editor.previewImage.get() == before) << "nothing renders on the asking thread";
    ASSERT_EQ(work.pendingCount(), 1);
    // Three moves while the first render is pending queue nothing more.
    for (double x : {0.1, 0.2, 0.3}) GeometryOps::updateTransformCorner(editor, 0, {x, x});
    EXPECT_EQ(work.pendingCount(), 1) << "moves wait for the render in flight";
    // Finishing the first job lands its preview and then queues one render of the newest handles.
    work.finish(0);
    const QImage first = *editor.previewImage.get();
    EXPECT_EQ(first.size(), QSize(400, 300));
    EXPECT_EQ(work.pendingCount(), 1) << "then the newest handles render, once";
    work.finishAll();
    const QImage newest = *editor.previewImage.get();
    EXPECT_NE(newest.cacheKey(), first.cacheKey());
    // At 400×300 the fresh inset starts at (20, 15), so (40, 30) is inside and opaque; with corner
    // 0 at (0.3, 0.3), i.e. (120, 90), it falls outside and is clear.
    EXPECT_EQ(qAlpha(first.pixel(40, 30)), 255) << "the first render is of the fresh handles";
    EXPECT_EQ(qAlpha(newest.pixel(40, 30)), 0) << "the newest has the corner at (0.3, 0.3)";

    // The move's render is still pending when the edit is cancelled; after finishAll the preview
    // must be the plain photo, opaque even at (395, 295).
    GeometryOps::updateTransformCorner(editor, 0, {0.0, 0.0});
    GeometryOps::cancelTransformEdit(editor);
    work.finishAll();
    EXPECT_EQ(qAlpha(editor.previewImage.get()->pixel(395, 295)), 255) << "the photo's own preview, no late edit preview";

    GeometryOps::updateTransformCorner(editor, 0, {0.2, 0.2});  // no edit: nothing starts
    EXPECT_EQ(work.pendingCount(), 0);
    // A warp identity would cover the whole frame, so a clear (10, 10) proves the late warp render
    // was discarded for the perspective edit's own.
    GeometryOps::beginTransformEdit(editor, TransformEditKind::warp);
    GeometryOps::cancelTransformEdit(editor);
    GeometryOps::beginTransformEdit(editor, TransformEditKind::perspective);  // while the warp's render is in flight
    work.finishAll();
    ASSERT_TRUE(editor.previewImage.get().has_value());
    EXPECT_EQ(qAlpha(editor.previewImage.get()->pixel(10, 10)), 0) << "the new edit's own inset preview";
}
