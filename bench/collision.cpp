// Ray casts and triangle-box queries against grid meshes of 25 x 25 to 400 x 400 cells (1250 to 320 000
// triangles; the 100-cell grid is the main row), through our tree and through Bullet's
// btBvhTriangleMeshShape on the same mesh arrays, rays and boxes. The answers are compared query by
// query once for each mesh before anything on it is timed.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "engine/mem.h"
#include "engine/random.h"
#include "physics/bv_pack.h"
#include "physics/bv_tree.h"
#include "physics/cd_geo.h"
#include "physics/tri_query.h"
#include "physics/tri_tests.h"
#include "bullet_grid_mesh.h"
#include "thread_clock.h"

namespace {

constexpr float cell_size = 100.0f;  // centimetres
constexpr int query_count = 1000;

// Height of the rolling ground at (x, z).
float ground_height(float x, float z) { return 150.0f * std::sin(x * 0.0021f) * std::cos(z * 0.0017f); }

// The grid mesh as a collision geometry of ours: triangles in a tree built with our builder.
class grid_geo_t : public cd_geo_t, public grid_triangles_t {
public:
    // A grid of `cells` x `cells` cells, two triangles each.
    explicit grid_geo_t(const int cells) : grid_triangles_t(cells, cells, cell_size, ground_height)
    {
        cd_bvtree_t builder(512, 128);
        builder.set_callbacks(this, 0.0f, 2, nullptr, nullptr, nullptr);
        add_items(builder);
        size_t size = 0;
        root_ = builder.build(&size, &block_);
        pack_.build(root_);
    }
    ~grid_geo_t() override { mem_sys_free(block_); }

    cd_bvnode_t* get_tree(uint32_t* handle) override
    {
        *handle = 0;
        return root_;
    }
    const cd_bvpack_t* get_pack(const cd_bvnode_t* root) override { return root == pack_.root() ? &pack_ : nullptr; }
    void release_tree(uint32_t) override {}
    void get_item(cd_item_t& item, int) override
    {
        item.kind = cd_item_t::kind_triangle;
        const std::array<int, 3>& t = triangles[item.id];
        if (item.request & cd_item_t::request_vertices) {
            for (int k = 0; k < 3; ++k)
                item.vertex[k] = &points[t[k]];
            item.vertex_count = 3;
        }
        if (item.request & cd_item_t::request_bounds) {
            item.bounds.set_triangle(points[t[0]], points[t[1]], points[t[2]]);
        }
    }
    // As the game's triangle meshes do, a ray's candidate is read from the arrays, without an item record.
    int segment_test(const vec3_t& start, const vec3_t& vector, uint32_t id, float* fraction, uint32_t) override
    {
        const std::array<int, 3>& t = triangles[id];
        return cd_triangle_segment_test(points[t[0]], points[t[1]], points[t[2]], start, vector, fraction) ? 1 : 0;
    }
    void set_rotation(quat_t) override {}
    const cd_bvnode_t* get_bounds() override { return root_; }
    const cd_sphere_t* get_sphere() override { return &sphere_; }

private:
    cd_bvnode_t* root_ = nullptr;
    void* block_ = nullptr;
    cd_bvpack_t pack_;
    cd_sphere_t sphere_;
};

// The same mesh in Bullet, over our own vertex and index arrays (shared, not copied: 10 201 vertices
// and 20 000 index triples).
struct bullet_grid_t {
    explicit bullet_grid_t(const grid_geo_t& grid)
    {
        mesh.addIndexedMesh(bullet_grid_mesh(grid), PHY_INTEGER);
        shape = new btBvhTriangleMeshShape(&mesh, true, true);
    }
    ~bullet_grid_t() { delete shape; }
    btTriangleIndexVertexArray mesh;
    btBvhTriangleMeshShape* shape = nullptr;
};

// A ray (start, end) and a query box (centre, half extents), the same for both sides.
struct scene_t {
    std::vector<std::array<vec3_t, 2>> rays;
    std::vector<std::array<vec3_t, 2>> boxes;
    grid_geo_t grid;
    bullet_grid_t bullet{grid};

    explicit scene_t(const int cells) : grid(cells)
    {
        randomizer_t random(20240);
        const float span = cells * cell_size;
        for (int i = 0; i < query_count; ++i) {
            const float x = static_cast<float>(random.rand()) * span, z = static_cast<float>(random.rand()) * span;
            // Slanted rays from 500 cm up, travelling up to 20 m sideways: some leave the grid.
            const float dx = (static_cast<float>(random.rand()) - 0.5f) * 4000.0f;
            const float dz = (static_cast<float>(random.rand()) - 0.5f) * 4000.0f;
            rays.push_back({vec3_t(x, 500.0f, z), vec3_t(x + dx, -500.0f, z + dz)});
            const float bx = static_cast<float>(random.rand()) * span, bz = static_cast<float>(random.rand()) * span;
            boxes.push_back({vec3_t(bx, ground_height(bx, bz), bz), vec3_t(120.0f, 80.0f, 250.0f)});
        }
    }
};

// Closest hit fraction of one ray through our tree (2 when it hits nothing).
float ray_ours(cd_tri_query_t& query, grid_geo_t& grid, const std::array<vec3_t, 2>& ray)
{
    query.begin_segment(&grid, ray[0], ray[1], 0);
    cd_item_t item;
    float closest = 2.0f;
    while (query.next(item))
        closest = std::min(closest, query.fraction());
    return closest;
}

// Keeps the closest hit of Bullet's triangle ray test.
struct closest_ray_t : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btScalar reportHit(const btVector3&, btScalar fraction, int, int) override
    {
        closest = std::min(closest, fraction);
        return m_hitFraction;  // keep testing every triangle, as our query does
    }
    btScalar closest = 2.0f;
};

// Closest hit fraction of one ray through Bullet (2 when it hits nothing).
float ray_bullet(const bullet_grid_t& bullet, const std::array<vec3_t, 2>& ray)
{
    const btVector3 from(ray[0].x, ray[0].y, ray[0].z), to(ray[1].x, ray[1].y, ray[1].z);
    closest_ray_t callback(from, to);
    bullet.shape->performRaycast(&callback, from, to);
    return static_cast<float>(callback.closest);
}

// Triangles of the grid that touch one box (centre, half extents), found through our tree; their indices
// go to `ids` when it is given (the answer check).
int box_ours(cd_tri_query_t& query, grid_geo_t& grid, const std::array<vec3_t, 2>& box, std::vector<int>* ids = nullptr)
{
    int touching = 0;
    query.begin(&grid, box[0] - box[1], box[0] + box[1]);
    cd_item_t item;
    item.request = cd_item_t::request_vertices;
    while (query.next(item)) {
        const bool touches =
            cd_tri_box_test(*item.vertex[0] - box[0], *item.vertex[1] - box[0], *item.vertex[2] - box[0], box[1]);
        touching += touches;
        if (touches && ids)
            ids->push_back(item.id);
        item.request = cd_item_t::request_vertices;
    }
    return touching;
}

// Runs our triangle-box test on every triangle Bullet's tree hands out for a box.
struct box_triangles_t : btTriangleCallback {
    void processTriangle(btVector3* t, int, int index) override
    {
        vec3_t corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = vec3_t(t[k].x(), t[k].y(), t[k].z()) - centre;
        const bool touches = cd_tri_box_test(corner[0], corner[1], corner[2], half);
        touching += touches;
        if (touches && ids)
            ids->push_back(index);
    }
    vec3_t centre, half;
    int touching = 0;
    std::vector<int>* ids = nullptr;  // the touching triangles' indices, for the answer check
};

// Adds to `callback` the triangles that touch one box, found through Bullet's tree.
void box_bullet(const bullet_grid_t& bullet, box_triangles_t& callback, const std::array<vec3_t, 2>& box)
{
    callback.centre = box[0];
    callback.half = box[1];
    const vec3_t low = box[0] - box[1], high = box[0] + box[1];
    bullet.shape->processAllTriangles(&callback, btVector3(low.x, low.y, low.z), btVector3(high.x, high.y, high.z));
}

// Largest difference of two closest-hit fractions that still counts as the same answer.
constexpr float fraction_tolerance = 1e-4f;

// Both sides must give the same answer to every query before either is timed: a ray hits on both
// sides or on neither, at the same fraction; a box touches the same triangles, triangle by triangle.
void check_answers(scene_t& s)
{
    cd_tri_query_t query;
    int mismatches = 0;
    for (size_t i = 0; i < s.rays.size(); ++i) {
        const float ours = ray_ours(query, s.grid, s.rays[i]);
        const float theirs = ray_bullet(s.bullet, s.rays[i]);
        const bool same = (ours > 1.0f && theirs > 1.0f) || std::fabs(ours - theirs) <= fraction_tolerance;
        if (!same && mismatches++ < 10)
            std::fprintf(stderr, "ray %zu: ours %.6f, Bullet %.6f\n", i, ours, theirs);
    }
    std::vector<int> ours, theirs;
    for (size_t i = 0; i < s.boxes.size(); ++i) {
        ours.clear();
        theirs.clear();
        box_triangles_t callback;
        callback.ids = &theirs;
        box_bullet(s.bullet, callback, s.boxes[i]);
        box_ours(query, s.grid, s.boxes[i], &ours);
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        if (ours != theirs && mismatches++ < 10)
            std::fprintf(stderr, "box %zu: ours %zu triangles, Bullet %zu, not the same ones\n", i, ours.size(),
                         theirs.size());
    }
    query.clear();
    if (mismatches) {
        std::fprintf(stderr, "error: %d queries answered differently; nothing timed\n", mismatches);
        std::exit(EXIT_FAILURE);
    }
}

// The scene on a grid of `cells` x `cells` cells, made and checked on first use.
scene_t& scene(const int cells)
{
    static std::map<int, std::unique_ptr<scene_t>> made;
    std::unique_ptr<scene_t>& s = made[cells];
    if (!s) {
        s = std::make_unique<scene_t>(cells);
        check_answers(*s);
    }
    return *s;
}

void BM_ray_ours(benchmark::State& state)
{
    scene_t& s = scene(static_cast<int>(state.range(0)));
    cd_tri_query_t query;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const auto& ray : s.rays)
            hits += ray_ours(query, s.grid, ray) <= 1.0f;
        benchmark::DoNotOptimize(hits);
    }
    query.clear();
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * query_count);
}

void BM_ray_bullet(benchmark::State& state)
{
    scene_t& s = scene(static_cast<int>(state.range(0)));
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const auto& ray : s.rays)
            hits += ray_bullet(s.bullet, ray) <= 1.0f;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * query_count);
}

// Both sides' rays in one row, in turn 20 sets at a time (2 to 30 ms of a side), each turn timed on its
// own: the moments a loaded machine slows this core (a busy neighbour on the core's other thread, another
// program's turn at the shared cache) then fall on both sides alike, where two rows timed apart each meet
// their own. A turn is long enough that what the other side left in the caches costs little. `ratio` is
// ours over Bullet's time; `ours_us` and `bullet_us` are a set's times.
void BM_ray_pair(benchmark::State& state)
{
    constexpr int sets_a_turn = 20;
    scene_t& s = scene(static_cast<int>(state.range(0)));
    cd_tri_query_t query;
    double ours_ns = 0.0, bullet_ns = 0.0;
    int hits = 0;
    for (auto _ : state) {
        const double start = thread_ns();
        for (int set = 0; set < sets_a_turn; ++set) {
            hits = 0;
            for (const auto& ray : s.rays)
                hits += ray_ours(query, s.grid, ray) <= 1.0f;
            benchmark::DoNotOptimize(hits);
        }
        const double between = thread_ns();
        for (int set = 0; set < sets_a_turn; ++set) {
            int bullet_hits = 0;
            for (const auto& ray : s.rays)
                bullet_hits += ray_bullet(s.bullet, ray) <= 1.0f;
            benchmark::DoNotOptimize(bullet_hits);
        }
        const double end = thread_ns();
        ours_ns += between - start;
        bullet_ns += end - between;
    }
    query.clear();
    const auto sets = static_cast<double>(state.iterations()) * sets_a_turn;
    state.counters["hits"] = hits;
    state.counters["ours_us"] = ours_ns / sets / 1000.0;
    state.counters["bullet_us"] = bullet_ns / sets / 1000.0;
    state.counters["ratio"] = bullet_ns > 0.0 ? ours_ns / bullet_ns : 0.0;
}

void BM_box_ours(benchmark::State& state)
{
    scene_t& s = scene(static_cast<int>(state.range(0)));
    cd_tri_query_t query;
    int touching = 0;
    for (auto _ : state) {
        touching = 0;
        for (const auto& box : s.boxes)
            touching += box_ours(query, s.grid, box);
        benchmark::DoNotOptimize(touching);
    }
    query.clear();
    state.counters["triangles"] = touching;
    state.SetItemsProcessed(state.iterations() * query_count);
}

void BM_box_bullet(benchmark::State& state)
{
    scene_t& s = scene(static_cast<int>(state.range(0)));
    int touching = 0;
    for (auto _ : state) {
        box_triangles_t callback;
        for (const auto& box : s.boxes)
            box_bullet(s.bullet, callback, box);
        touching = callback.touching;
        benchmark::DoNotOptimize(touching);
    }
    state.counters["triangles"] = touching;
    state.SetItemsProcessed(state.iterations() * query_count);
}

// The argument is the grid's cells per side.
void growth_rows(benchmark::internal::Benchmark* row)
{
    row->ArgName("cells")->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Arg(400);
}

BENCHMARK(BM_ray_ours)->Apply(growth_rows);
BENCHMARK(BM_ray_bullet)->Apply(growth_rows);
BENCHMARK(BM_ray_pair)->Apply(growth_rows);
BENCHMARK(BM_box_ours)->Apply(growth_rows);
BENCHMARK(BM_box_bullet)->Apply(growth_rows);

}  // namespace
