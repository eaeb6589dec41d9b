#include "platform/scene3d/GLSceneRenderer.h"

#include "platform/scene3d/RayPicker.h"
#include "platform/scene3d/Tessellator.h"

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <algorithm>
#include <unordered_map>

namespace scene3d {
namespace {

const char* kVertex = R"(
attribute highp vec3 aPos;
attribute highp vec3 aNormal;
uniform highp mat4 uMvp;
uniform highp mat4 uModel;
uniform highp mat3 uNormalMat;
varying highp vec3 vPos;
varying highp vec3 vNormal;
void main() {
    vPos = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = uNormalMat * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The material and light terms that do not vary across a draw come in as
// uniforms: software rasterisers run this for every pixel.
const char* kFragment = R"(
varying highp vec3 vPos;
varying highp vec3 vNormal;
uniform highp vec4 uColor;
uniform highp vec3 uAmbientTerm;
uniform highp vec3 uDiffuse;
uniform highp vec3 uSpecular;
uniform highp float uShine;
uniform highp vec3 uLight;
uniform highp vec3 uEye;
uniform int uConstant;
void main() {
    if (uConstant == 1) { gl_FragColor = uColor; return; }
    highp vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    highp float diff = max(dot(n, uLight), 0.0);
    highp vec3 h = normalize(uLight + normalize(uEye - vPos));
    highp float x = max(dot(n, h), 0.0);
    highp float spec = x / (uShine - uShine * x + x) * diff;
    gl_FragColor = vec4(min(uAmbientTerm + uDiffuse * diff + uSpecular * spec, vec3(1.0)), uColor.a);
}
)";

QMatrix4x4 toQt(const Mat4& m) {
    QMatrix4x4 q;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) q(r, c) = static_cast<float>(m.at(r, c));
    return q;
}

struct GpuMesh {
    // Held so that no other geometry can take this address while the mesh is cached.
    std::shared_ptr<const Geometry> geometry;
    bool used = false;
    QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
    int indexCount = 0;
    bool lines = false;
};

struct DrawItem {
    std::shared_ptr<const Geometry> geometry;
    Mat4 world;
    double depth;
};

}  // namespace

struct GLSceneRenderer::Impl {
    QOpenGLShaderProgram program;
    bool ready = false;
    bool failed = false;
    std::unordered_map<const Geometry*, std::unique_ptr<GpuMesh>> meshes;
    using PolygonMode = void (*)(unsigned, unsigned);
    PolygonMode polygonMode = nullptr;

    bool init() {
        if (ready || failed) return ready;
        if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex) ||
            !program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment)) {
            failed = true;
            return false;
        }
        program.bindAttributeLocation("aPos", 0);
        program.bindAttributeLocation("aNormal", 1);
        if (!program.link()) {
            failed = true;
            return false;
        }
        if (auto* ctx = QOpenGLContext::currentContext(); ctx && !ctx->isOpenGLES())
            polygonMode = reinterpret_cast<PolygonMode>(ctx->getProcAddress("glPolygonMode"));
        ready = true;
        return true;
    }

    GpuMesh& mesh(const std::shared_ptr<const Geometry>& shared) {
        const Geometry& g = *shared;
        auto& slot = meshes[&g];
        if (slot) {
            slot->used = true;
            return *slot;
        }
        slot = std::make_unique<GpuMesh>();
        slot->geometry = shared;
        slot->used = true;
        std::vector<float> data;
        std::vector<std::uint32_t> idx;
        if (g.kind == GeometryKind::lines) {
            for (const Vec3& v : g.vertices) data.insert(data.end(), {float(v.x), float(v.y), float(v.z), 0, 1, 0});
            for (auto i : g.lineIndices)
                if (i < g.vertices.size()) idx.push_back(i);
            slot->lines = true;
        } else {
            const Mesh m = tessellate(g);
            for (std::size_t i = 0; i < m.positions.size(); ++i) {
                const Vec3& p = m.positions[i];
                const Vec3& n = m.normals[i];
                data.insert(data.end(), {float(p.x), float(p.y), float(p.z), float(n.x), float(n.y), float(n.z)});
            }
            idx = m.triangles;
        }
        slot->vertices.create();
        slot->vertices.bind();
        slot->vertices.allocate(data.data(), static_cast<int>(data.size() * sizeof(float)));
        slot->indices.create();
        slot->indices.bind();
        slot->indices.allocate(idx.data(), static_cast<int>(idx.size() * sizeof(std::uint32_t)));
        slot->indexCount = static_cast<int>(idx.size());
        return *slot;
    }

    void collect(const Node& node, const Mat4& parent, const Mat4& view, std::vector<DrawItem>& opaque,
                 std::vector<DrawItem>& translucent, double& ambient, double& key, Vec3& keyDir) {
        if (node.hidden) return;
        const Mat4 world = parent * node.transform();
        if (node.light) {
            if (node.light->type == LightType::ambient) ambient += node.light->intensity / 1000.0;
            else {
                key += node.light->intensity / 1000.0;
                keyDir = world.transformDirection({0, 0, -1}).normalized();
            }
        }
        if (node.geometry) {
            const Material m = node.geometry->materials.empty() ? Material{} : node.geometry->materials.front();
            const double alpha = m.diffuse.a * m.transparency;
            const double depth = -(view * world).translationPart().z;
            (alpha < 0.999 ? translucent : opaque).push_back({node.geometry, world, depth});
        }
        for (const auto& c : node.children()) collect(*c, world, view, opaque, translucent, ambient, key, keyDir);
    }
};

GLSceneRenderer::GLSceneRenderer() : d(std::make_unique<Impl>()) {}
GLSceneRenderer::~GLSceneRenderer() = default;

void GLSceneRenderer::release() {
    d->meshes.clear();
}

void GLSceneRenderer::render(const Scene& scene, const Node* pov, QSize size) {
    auto* ctx = QOpenGLContext::currentContext();
    if (!ctx) return;
    QOpenGLFunctions* f = ctx->functions();
    f->glViewport(0, 0, size.width(), size.height());
    const Color bg = scene.background;
    f->glClearColor(float(bg.r), float(bg.g), float(bg.b), float(bg.a));
    f->glClearDepthf(1.0f);
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthMask(GL_TRUE);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!pov || !d->init()) return;

    const double aspect = size.height() > 0 ? double(size.width()) / size.height() : 1.0;
    const Mat4 view = viewMatrix(*pov);
    const Mat4 proj = projectionMatrix(*pov, aspect);
    const Mat4 viewProj = proj * view;
    const Vec3 eye = pov->worldTransform().translationPart();

    std::vector<DrawItem> opaque, translucent;
    double ambient = 0, key = 0;
    Vec3 keyDir{0, -1, 0};
    d->collect(*scene.rootNode(), Mat4{}, view, opaque, translucent, ambient, key, keyDir);
    std::stable_sort(translucent.begin(), translucent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    auto& p = d->program;
    p.bind();
    const Vec3 toLight = (keyDir * -1.0).normalized();
    p.setUniformValue("uLight", QVector3D(float(toLight.x), float(toLight.y), float(toLight.z)));
    p.setUniformValue("uEye", QVector3D(float(eye.x), float(eye.y), float(eye.z)));
    f->glDisable(GL_CULL_FACE);

    auto draw = [&](const DrawItem& item) {
        const Geometry& g = *item.geometry;
        const Material m = g.materials.empty() ? Material{} : g.materials.front();
        GpuMesh& gm = d->mesh(item.geometry);
        if (gm.indexCount == 0) return;
        const QMatrix4x4 model = toQt(item.world);
        p.setUniformValue("uMvp", toQt(viewProj * item.world));
        p.setUniformValue("uModel", model);
        p.setUniformValue("uNormalMat", model.normalMatrix());
        p.setUniformValue("uColor", QVector4D(float(m.diffuse.r), float(m.diffuse.g), float(m.diffuse.b),
                                              float(m.diffuse.a * m.transparency)));
        const QVector3D base(float(m.diffuse.r), float(m.diffuse.g), float(m.diffuse.b));
        const float metal = float(m.metalness), rough = float(m.roughness);
        const QVector3D lit = base * (1 - metal * 0.7f);
        p.setUniformValue("uAmbientTerm", (lit + base * metal * 0.3f) * float(ambient));
        p.setUniformValue("uDiffuse", lit * float(key));
        const QVector3D specColor = QVector3D(0.04f, 0.04f, 0.04f) * (1 - metal) + base * metal;
        p.setUniformValue("uSpecular", specColor * float(key) * (1 - rough * 0.85f));
        p.setUniformValue("uShine", 200.0f * (1 - rough) + 4.0f * rough);
        p.setUniformValue("uConstant", m.lightingModel == LightingModel::constant || gm.lines ? 1 : 0);
        gm.vertices.bind();
        gm.indices.bind();
        p.enableAttributeArray(0);
        p.enableAttributeArray(1);
        p.setAttributeBuffer(0, GL_FLOAT, 0, 3, 6 * sizeof(float));
        p.setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 3, 6 * sizeof(float));
        const bool wire = m.fillMode == FillMode::lines && !gm.lines && d->polygonMode;
        if (wire) d->polygonMode(GL_FRONT_AND_BACK, 0x1B01 /* GL_LINE */);
        f->glDrawElements(gm.lines ? GL_LINES : GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
        if (wire) d->polygonMode(GL_FRONT_AND_BACK, 0x1B02 /* GL_FILL */);
    };

    f->glDisable(GL_BLEND);
    for (const auto& item : opaque) draw(item);
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    f->glDepthMask(GL_FALSE);
    for (const auto& item : translucent) draw(item);
    f->glDepthMask(GL_TRUE);
    f->glDisable(GL_BLEND);
    p.disableAttributeArray(0);
    p.disableAttributeArray(1);
    p.release();
    // Meshes of geometries this frame did not draw (an older scene, a moved ring) go.
    for (auto it = d->meshes.begin(); it != d->meshes.end();) {
        if (it->second->used) {
            it->second->used = false;
            ++it;
        } else {
            it = d->meshes.erase(it);
        }
    }
}

}  // namespace scene3d
