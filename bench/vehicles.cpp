// The step cost of N trucks, each towing a trailer, on a flat road mesh: our vehicles (ray-cast wheels
// on springs, the force model, the kinematic hitch) in our physics process, against Bullet's
// btRaycastVehicle pairs in a btDiscreteDynamicsWorld on the same mesh, their trailers hitched the way
// ours are (placed on the truck's hitch each step, not jointed), so that both sides do the same work.
// One iteration is one 0.02 s step of every vehicle. Bullet's vehicle reads its suspension travel in
// metres ("Cm" values divided by 100), so its world is in metres: it reads the same road arrays scaled
// by 0.01. Both sides must ride on their wheels and move: the bench refuses a run whose trucks or
// trailers lie on the road, fall through it or leave it, or whose trucks stand still.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/mem.h"
#include "physics/contact_filters.h"
#include "common/engine_api.h"
#include "physics/scene_proc.h"
#include "physics/bv_compact.h"
#include "physics/bv_tree.h"
#include "physics/cd_geo.h"
#include "physics/phys_body.h"
#include "physics/tri_tests.h"
#include "vehicles/body/car_trailor.h"
#include "vehicles/body/car_truck.h"
#include "bullet_grid_mesh.h"
#include "thread_clock.h"
#include "../tests/vehicles/truck_state_access.h"
#include "../tests/vehicles/body_state_access.h"
#include "../tests/vehicles/body_make_access.h"
#include "../tests/vehicles/body_links_access.h"
#include "../tests/vehicles/truck_make_access.h"
#include "../tests/vehicles/trailer_make_access.h"

namespace {

constexpr int cells_x = 100, cells_z = 300;  // cells of 1 m: a road 100 m wide and 300 m long
constexpr float cell_size = 100.0f;
constexpr float step_seconds = 0.02f;
constexpr float lane_spacing = 560.0f, row_spacing = 3000.0f, first_lane = 700.0f;
constexpr int lanes = 16;  // the last lane's rig stays 9 m inside the road's 100 m
constexpr float metres = 0.01f;
// The trailer's kingpin ahead of its centre (cm), on both sides.
constexpr float kingpin_distance = 520.0f;
// Our trailer's front wheels' rays start 3 m above their points and meet the truck's back, which holds
// the trailer's nose up. Bullet's trailer has the same front pair at the same place ahead of its centre
// (cm), its rays starting this high over the centre, above the truck's back when the trailer is level.
constexpr float trailer_support_ahead = 532.0f, trailer_support_height = 160.0f;
// How Bullet's trucks are held on their lanes: steering (radians) per metre off the lane and per unit
// of heading across it, and the most they steer.
constexpr float lane_gain = 0.02f, heading_gain = 1.0f, max_steer = 0.05f;
// Bullet's trucks drive at the engine force below this forward speed and coast above it, as a truck
// held at a cruise speed would; the speed is the one our trucks reach at 0.4 throttle on this road.
constexpr float cruise_speed = 29.0f, engine_force = 9000.0f;
// A rig that passes this z is put back this far, so the vehicles never leave the road.
constexpr float wrap_below = 2000.0f, wrap_by = 24000.0f;

// The road's corners and triangles (centimetres), flat, shared by both sides.
const grid_triangles_t& road()
{
    static const grid_triangles_t mesh(cells_x, cells_z, cell_size);
    return mesh;
}

// Where rig i starts: its truck's centre.
vec3_t rig_start(int i)
{
    return {first_lane + (i % lanes) * lane_spacing, 130.0f, 28000.0f - (i / lanes) * row_spacing};
}

// Whether one vehicle rides on its wheels: three of its four on the ground (a trailer's front pair rests
// on its truck's back, on both sides) and its chassis at a riding height over the road (m).
bool rides(const float wheels_down, const float height)
{
    return wheels_down >= 0.75f && height >= 0.3f && height <= 3.0f;
}

// How one kind of vehicle of a side rides: the mean share of its wheels on the ground, its mean height
// over the road (m), and how many of them do not ride. Each vehicle is judged on its own: a few fallen
// through the road would leave the means of many others in their band.
struct ride_t {
    float wheels_down = 0.0f;
    float height = 0.0f;
    int off_road = 0;
    // Why these figures are no ride on wheels for `vehicles` ("trucks", "trailers"), or empty when they are.
    std::string fault(const char* vehicles) const
    {
        if (off_road > 0)
            return std::to_string(off_road) + " of the " + vehicles +
                   " have left the road (wheels off it or the chassis not at riding height)";
        return {};
    }
};

// What the rigs of one side do: how the trucks and the trailers ride and the trucks' mean horizontal
// speed (m/s).
struct rigs_ride_t {
    ride_t trucks;
    ride_t trailers;
    float speed = 0.0f;
    // Why the rigs are not riding on the road, or empty when they are.
    std::string fault() const
    {
        std::string fault = trucks.fault("trucks");
        if (fault.empty())
            fault = trailers.fault("trailers");
        if (fault.empty() && speed < 1.0f)
            fault = "the trucks do not move";
        return fault;
    }
};

// Sums of riding figures over a side's vehicles, turned into means.
struct ride_sum_t {
    void add(const float wheels_down, const float height)
    {
        ride.wheels_down += wheels_down;
        ride.height += height;
        if (!rides(wheels_down, height))
            ++ride.off_road;
        ++count;
    }
    ride_t mean() const
    {
        const float n = static_cast<float>(std::max(count, 1));
        return {ride.wheels_down / n, ride.height / n, ride.off_road};
    }
    ride_t ride;
    int count = 0;
};

// The road as a collision geometry of ours.
class road_geo_t : public cd_geo_t {
public:
    road_geo_t()
    {
        cd_bvtree_t builder(512, 128);
        builder.set_callbacks(this, 0.0f, 2, nullptr, nullptr, nullptr);
        mesh_.add_items(builder);
        size_t size = 0;
        root_ = builder.build(&size, &block_);
        if (root_) {
            cd_bvnode_t bounds;
            derive_bounds(*root_, bounds, sphere_);
            compact_.build(root_);
        }
    }
    ~road_geo_t() override { mem_sys_free(block_); }
    cd_bvnode_t* get_tree(uint32_t* handle) override
    {
        *handle = 0;
        return root_;
    }
    void release_tree(uint32_t) override {}
    const cd_bvcompact_t* get_compact(const cd_bvnode_t* root) override
    {
        return root == compact_.root() ? &compact_ : nullptr;
    }
    void get_item(cd_item_t& item, int) override
    {
        const grid_triangles_t& mesh = mesh_;
        item.kind = cd_item_t::kind_triangle;
        // The ids are those the tree was built with, one for each triangle.
        const std::array<int, 3>& t = mesh.triangles[item.id];
        if (item.request & cd_item_t::request_vertices) {
            for (int k = 0; k < 3; ++k)
                item.vertex[k] = &mesh.points[t[k]];
            item.vertex_count = 3;
        }
        if (item.request & cd_item_t::request_plane)
            item.plane = {0.0f, 1.0f, 0.0f, 0.0f};
        if (item.request & cd_item_t::request_bounds) {
            item.bounds.set_triangle(mesh.points[t[0]], mesh.points[t[1]], mesh.points[t[2]]);
        }
        item.request &= ~static_cast<uint32_t>(cd_item_t::request_material | cd_item_t::request_user);
    }
    // As the game's road does, a ray's candidate is read from the arrays, without an item record.
    int segment_test(const vec3_t& start, const vec3_t& vector, uint32_t id, float* fraction, uint32_t) override
    {
        const std::array<int, 3>& t = mesh_.triangles[id];
        const std::vector<vec3_t>& points = mesh_.points;
        return cd_triangle_segment_test(points[t[0]], points[t[1]], points[t[2]], start, vector, fraction) ? 1 : 0;
    }
    void set_rotation(quat_t) override {}
    const cd_bvnode_t* get_bounds() override { return root_; }
    const cd_sphere_t* get_sphere() override { return &sphere_; }

private:
    const grid_triangles_t& mesh_ = road();
    cd_bvnode_t* root_ = nullptr;
    void* block_ = nullptr;
    cd_bvcompact_t compact_;
    cd_sphere_t sphere_;
};

// N of our trucks with trailers in a scene with the road.
class our_rigs_t {
public:
    explicit our_rigs_t(int count)
    {
        bind_engine_for_tests();
        scene_ = new scene_proc_t;
        scene_->physics().set_pair(contact_pair_filter);
        scene_->physics().insert_geom(&road_);
        for (int i = 0; i < count; ++i)
            add_rig(rig_start(i));
    }
    ~our_rigs_t()
    {
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
            (*it)->destroy(0);
            scene_->entity_remove(it->get());
        }
        objects_.clear();
        scene_->physics().remove_geom(&road_);
        delete scene_;
    }
    void step()
    {
        for (size_t i = 0; i < trucks_.size(); ++i) {
            car_truck_e& truck = *trucks_[i];
            truck.engine_update(step_seconds);
            if (truck.get_position().z < wrap_below) {
                const vec3_t back{0.0f, 0.0f, wrap_by};
                truck.set_transform(truck.get_position() + back, truck.get_orientation());
                trailers_[i]->place_at(trailers_[i]->get_position() + back, trailers_[i]->get_orientation());
            }
        }
        scene_->physics().step(step_seconds);
    }
    rigs_ride_t ride() const
    {
        ride_sum_t trucks, trailers;
        float speed = 0.0f;
        for (const car_truck_e* truck : trucks_) {
            trucks.add(truck->body_state().wheels_in_contact / 4.0f, truck->get_position().y * metres);
            const phys_body_t* const body = truck->geometry ? truck->geometry->body : nullptr;
            const vec3_t velocity = body && body->current ? body->current->linear_velocity : vec3_t();
            speed += std::hypot(velocity.x, velocity.z) * metres;
        }
        for (const car_trailor_e* trailer : trailers_)
            trailers.add(trailer->body_state().wheels_in_contact / 4.0f, trailer->get_position().y * metres);
        return {trucks.mean(), trailers.mean(), speed / static_cast<float>(std::max<size_t>(trucks_.size(), 1))};
    }

private:
    void add_rig(const vec3_t& at)
    {
        // Trucks of the figures of the sample makes at 0.4 throttle, trailers of the box van's.
        auto trailer = std::make_unique<car_trailor_e>();
        scene_->entity_insert(trailer.get());
        trailer->car_phys_e::init(0);
        trailer_make_access::make(*trailer).kingpin_local = {0.0f, 20.0f, -kingpin_distance};
        body_make_access::make(*trailer).box_length = 1200.0f;
        body_make_access::make(*trailer).size.x = 250.0f;
        for (int i = 2; i < 4; ++i)
            body_state_access::state(*trailer).wheels[i].ray_point = {i == 2 ? -105.0f : 105.0f, -50.0f, 450.0f};
        trailer->position = at + vec3_t{0.0f, 40.0f, 520.0f};
        trailer->create_body(0);
        trailer->set_contact_kind();

        auto truck = std::make_unique<car_truck_e>();
        scene_->entity_insert(truck.get());
        truck->car_phys_e::init(0);
        body_make_access::make(*truck).size = {300.0f, 100.0f, 400.0f};
        body_make_access::make(*truck).wheel_offset = 1.3f * 400.0f;
        body_make_access::make(*truck).box_length = 700.0f;
        body_make_access::make(*truck).cabin_measures[0] = 220.0f;
        body_make_access::make(*truck).brake_strength = 800.0f;
        truck_make_access::make(*truck).gear_count = 6;
        const float ratios[] = {10.0f, 12.0f, 8.0f, 5.5f, 4.0f, 3.0f, 2.5f};
        std::copy(std::begin(ratios), std::end(ratios), truck_make_access::make(*truck).ratios);
        truck_state_access::engage_gear(*truck, 1);
        truck_make_access::make(*truck).power = 55.0f;
        truck->fill_torque_table();
        truck_state_access::state(*truck).engine_state = car_truck_e::engine_running;
        body_state_access::state(*truck).air_pressure = 100.0f;
        truck->controls().throttle = 0.4f;
        truck->position = at;
        truck->create_body(0);
        for (int i = 0; i < 4; ++i)
            body_state_access::state(*truck).wheels[i].ray_point = truck->body_state().wheels[i].force_point;
        body_make_access::make(*truck).rear_ray_points[0] = truck->body_state().wheels[2].force_point;
        body_make_access::make(*truck).rear_ray_points[1] = truck->body_state().wheels[3].force_point;

        body_links_access::links(*truck).hitched_trailer = trailer->handle();
        body_links_access::links(*trailer).towing_truck = truck->handle();
        trailer->attach();
        trucks_.push_back(truck.get());
        trailers_.push_back(trailer.get());
        objects_.push_back(std::move(trailer));
        objects_.push_back(std::move(truck));
    }

    road_geo_t road_;
    scene_proc_t* scene_ = nullptr;
    std::vector<std::unique_ptr<entity_t>> objects_;
    std::vector<car_truck_e*> trucks_;
    std::vector<car_trailor_e*> trailers_;
};

// The same rigs in Bullet: a truck and a trailer, each a box body on a btRaycastVehicle with four
// wheels; the truck's rear wheels drive. As ours, the trailer is hitched kinematically: before each
// step it is turned about the vertical towards the truck's hitch and put with its kingpin on it, and its
// horizontal speed is dropped (it keeps its vertical motion on its springs). Its front pair of wheels
// rests on the truck's back, as ours does, and its rear pair on the road.
class bullet_rigs_t {
public:
    explicit bullet_rigs_t(int count)
    {
        world_.setGravity(btVector3(0, -9.81f * 1.6f, 0));
        road_mesh_.addIndexedMesh(bullet_grid_mesh(road()), PHY_INTEGER);
        road_mesh_.setScaling(btVector3(metres, metres, metres));
        road_shape_ = std::make_unique<btBvhTriangleMeshShape>(&road_mesh_, true, true);
        road_body_ = std::make_unique<btRigidBody>(0.0f, nullptr, road_shape_.get());
        world_.addRigidBody(road_body_.get());
        for (int i = 0; i < count; ++i)
            add_rig(rig_start(i));
    }
    ~bullet_rigs_t()
    {
        for (auto& vehicle : vehicles_)
            world_.removeAction(vehicle.get());
        for (auto& body : bodies_)
            world_.removeRigidBody(body.get());
        world_.removeRigidBody(road_body_.get());
    }
    void step()
    {
        for (size_t i = 0; i < vehicles_.size(); i += 2) {
            btRaycastVehicle& vehicle = *vehicles_[i];
            const float force = -vehicle.getCurrentSpeedKmHour() / 3.6f < cruise_speed ? -engine_force : 0.0f;
            for (int w = 2; w < 4; ++w)
                vehicle.applyEngineForce(force, w);
            keep_lane(vehicle, lanes_[i / 2]);
            btRigidBody* const truck = vehicle.getRigidBody();
            if (truck->getWorldTransform().getOrigin().z() < wrap_below * metres) {
                for (size_t k = i; k < i + 2; ++k) {
                    btRigidBody* const body = vehicles_[k]->getRigidBody();
                    btTransform place = body->getWorldTransform();
                    place.setOrigin(place.getOrigin() + btVector3(0, 0, wrap_by * metres));
                    body->setWorldTransform(place);
                }
            }
        }
        for (size_t i = 0; i < vehicles_.size(); i += 2)
            hitch(*vehicles_[i]->getRigidBody(), *vehicles_[i + 1]->getRigidBody());
        world_.stepSimulation(step_seconds, 0, step_seconds);
    }
    rigs_ride_t ride() const
    {
        ride_sum_t trucks, trailers;
        float speed = 0.0f;
        for (size_t i = 0; i < vehicles_.size(); ++i) {
            const btRaycastVehicle& vehicle = *vehicles_[i];
            float wheels_down = 0.0f;
            for (int w = 0; w < vehicle.getNumWheels(); ++w)
                wheels_down += vehicle.getWheelInfo(w).m_raycastInfo.m_isInContact ? 0.25f : 0.0f;
            const btRigidBody* const body = vehicle.getRigidBody();
            (i % 2 == 0 ? trucks : trailers).add(wheels_down, body->getWorldTransform().getOrigin().y());
            if (i % 2 == 0)
                speed += std::hypot(body->getLinearVelocity().x(), body->getLinearVelocity().z());
        }
        return {trucks.mean(), trailers.mean(), speed / static_cast<float>(std::max<size_t>(vehicles_.size() / 2, 1))};
    }

private:
    // Bullet's truck alone slowly turns off its line (ours runs straight), so its front wheels are
    // steered back onto its lane `lane` (x, m) by the truck's offset and heading.
    static void keep_lane(btRaycastVehicle& vehicle, const float lane)
    {
        const btTransform& place = vehicle.getRigidBody()->getWorldTransform();
        const btVector3 heading = place.getBasis() * btVector3(0, 0, -1);
        const btScalar steer =
            std::clamp(lane_gain * (place.getOrigin().x() - lane) + heading_gain * heading.x(), -max_steer, max_steer);
        for (int w = 0; w < 2; ++w)
            vehicle.setSteeringValue(steer, w);
    }

    // Our hitch's step on a Bullet rig (ours hitches at the truck's origin): the trailer turned about the vertical by
    // the angle between its heading and the way to the hitch, its centre put its kingpin's distance back from the hitch
    // on that way, its horizontal velocity dropped.
    static void hitch(const btRigidBody& truck, btRigidBody& trailer)
    {
        const btVector3 at = truck.getWorldTransform().getOrigin();
        btTransform place = trailer.getWorldTransform();
        const btVector3 to_hitch = (at - place.getOrigin()).normalized();
        const btVector3 heading = place.getBasis() * btVector3(0, 0, -1);
        const btScalar turn = std::atan2(heading.z() * to_hitch.x() - heading.x() * to_hitch.z(),
                                         heading.x() * to_hitch.x() + heading.z() * to_hitch.z());
        place.setBasis(btMatrix3x3(btQuaternion(btVector3(0, 1, 0), turn)) * place.getBasis());
        place.setOrigin(at - to_hitch * (kingpin_distance * metres));
        trailer.setWorldTransform(place);
        trailer.setInterpolationWorldTransform(place);
        const btVector3 velocity = trailer.getLinearVelocity();
        trailer.setLinearVelocity(btVector3(0, velocity.y(), 0));
    }

    // A box body of `extents` and `mass` at `at` with a raycast vehicle whose wheels sit at `wheels`.
    // `touches` false: the body meets nothing, as our trailers' bodies do (only its wheels sense the road).
    btRaycastVehicle* add_vehicle(const vec3_t& at, const btVector3& extents, float mass,
                                  const std::array<btVector3, 4>& wheels, const bool touches)
    {
        auto shape = std::make_unique<btBoxShape>(extents * (0.5f * metres));
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        btTransform place;
        place.setIdentity();
        place.setOrigin(btVector3(at.x, at.y, at.z) * metres);
        auto state = std::make_unique<btDefaultMotionState>(place);
        auto body = std::make_unique<btRigidBody>(mass, state.get(), shape.get(), inertia);
        body->setActivationState(DISABLE_DEACTIVATION);
        if (touches)
            world_.addRigidBody(body.get());
        else
            world_.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, 0);
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning_, body.get(), &raycaster_);
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            vehicle->addWheel(wheels[w] * metres, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.8f, 0.5f, tuning_, w < 2);
            btWheelInfo& info = vehicle->getWheelInfo(w);
            info.m_suspensionStiffness = 20.0f;
            info.m_wheelsDampingRelaxation = 2.3f;
            info.m_wheelsDampingCompression = 4.4f;
            info.m_frictionSlip = 1000.0f;
            info.m_maxSuspensionTravelCm = 50.0f;
            info.m_maxSuspensionForce = 1e9f;
        }
        world_.addAction(vehicle.get());
        btRaycastVehicle* const made = vehicle.get();
        shapes_.push_back(std::move(shape));
        states_.push_back(std::move(state));
        bodies_.push_back(std::move(body));
        vehicles_.push_back(std::move(vehicle));
        return made;
    }

    void add_rig(const vec3_t& at)
    {
        btRaycastVehicle* const truck = add_vehicle(at, btVector3(300, 100, 700), 1500.0f,
                                                    {btVector3(120, -50, -200), btVector3(-120, -50, -200),
                                                     btVector3(-120, -50, 200), btVector3(120, -50, 200)},
                                                    true);
        const vec3_t trailer_at = at + vec3_t{0.0f, 40.0f, 520.0f};
        btRaycastVehicle* const trailer = add_vehicle(trailer_at, btVector3(250, 100, 1200), 1500.0f,
                                                      {btVector3(105, trailer_support_height, -trailer_support_ahead),
                                                       btVector3(-105, trailer_support_height, -trailer_support_ahead),
                                                       btVector3(-105, -50, 450), btVector3(105, -50, 450)},
                                                      false);
        hitch(*truck->getRigidBody(), *trailer->getRigidBody());
        lanes_.push_back(at.x * metres);
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btDefaultVehicleRaycaster raycaster_{&world_};
    btRaycastVehicle::btVehicleTuning tuning_;
    btTriangleIndexVertexArray road_mesh_;
    std::unique_ptr<btBvhTriangleMeshShape> road_shape_;
    std::unique_ptr<btRigidBody> road_body_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btDefaultMotionState>> states_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
    std::vector<float> lanes_;
};

// Steps the rigs of a side through their settling, outside the timing.
template <typename rigs_t> void settle(rigs_t& rigs)
{
    for (int i = 0; i < 50; ++i)
        rigs.step();
}

// Reports how the rigs ride as counters (their names after `prefix`); refuses the run when they are not
// riding on the road.
template <typename rigs_t> bool judge_ride(const rigs_t& rigs, benchmark::State& state, const std::string& prefix = {})
{
    const rigs_ride_t ride = rigs.ride();
    state.counters[prefix + "wheels_down"] = ride.trucks.wheels_down;
    state.counters[prefix + "height_m"] = ride.trucks.height;
    state.counters[prefix + "trailer_wheels_down"] = ride.trailers.wheels_down;
    state.counters[prefix + "trailer_height_m"] = ride.trailers.height;
    state.counters[prefix + "off_road"] = ride.trucks.off_road;
    state.counters[prefix + "trailers_off_road"] = ride.trailers.off_road;
    state.counters[prefix + "speed_m_s"] = ride.speed;
    const std::string fault = ride.fault();
    if (!fault.empty())
        state.SkipWithError(fault.c_str());
    return fault.empty();
}

// Steps the rigs once per iteration after a second of settling; reports vehicle steps per second and
// how the trucks and trailers ride after the settling and at the end, and refuses a run whose rigs
// do not ride on their wheels at either.
template <typename rigs_t> void run_rigs(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    rigs_t rigs(count);
    settle(rigs);
    if (!judge_ride(rigs, state))
        return;
    for (auto _ : state)
        rigs.step();
    state.counters["vehicle_steps"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count * 2, benchmark::Counter::kIsRate);
    judge_ride(rigs, state);
}

void BM_rigs_ours(benchmark::State& state) { run_rigs<our_rigs_t>(state); }
void BM_rigs_bullet(benchmark::State& state) { run_rigs<bullet_rigs_t>(state); }

// Both sides' rigs in one row, stepped in turn a run of steps at a time (14 to 26 ms of ours), each run
// timed on its own: the moments a loaded machine slows this core fall on both sides alike, where two rows
// timed apart each meet their own. A run is long enough that what the other side left in the caches costs
// little. `ratio` is ours over Bullet's time, `ours_us` and `bullet_us` a step's times; the rides of both
// sides are judged as in the rows of one side.
void BM_rigs_pair(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int run = std::max(1, 2560 / count);
    our_rigs_t ours(count);
    bullet_rigs_t bullet(count);
    settle(ours);
    settle(bullet);
    if (!judge_ride(ours, state, "ours_") || !judge_ride(bullet, state, "bullet_"))
        return;
    double ours_ns = 0.0, bullet_ns = 0.0;
    for (auto _ : state) {
        const double start = thread_ns();
        for (int i = 0; i < run; ++i)
            ours.step();
        const double between = thread_ns();
        for (int i = 0; i < run; ++i)
            bullet.step();
        const double end = thread_ns();
        ours_ns += between - start;
        bullet_ns += end - between;
    }
    const double steps = static_cast<double>(state.iterations()) * run;
    state.counters["ours_us"] = ours_ns / steps / 1000.0;
    state.counters["bullet_us"] = bullet_ns / steps / 1000.0;
    state.counters["ratio"] = bullet_ns > 0.0 ? ours_ns / bullet_ns : 0.0;
    if (judge_ride(ours, state, "ours_"))
        judge_ride(bullet, state, "bullet_");
}

}  // namespace

BENCHMARK(BM_rigs_ours)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rigs_bullet)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rigs_pair)->Arg(1)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);
