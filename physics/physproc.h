#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/bmem.h"
#include "engine/spatialhash.h"
#include "engine/vdatalist.h"
#include "engine/vec.h"
#include "engine/vptrlist.h"
#include "physics/cd_query_context.h"
#include "physics/contact_list.h"
#include "physics/phys_pair.h"
#include "physics/phys_pair_hit.h"
#include "physics/phys_pose.h"
#include "physics/phys_profile.h"
#include "physics/tri_query.h"

class cd_geo_t;
class phys_body_t;
class cvar_t;
struct cd_bvnode_t;

// The physics world of one scene. Every geometry that takes part in collision is inserted; the process
// steps the bodies, casts rays and sweeps geometries against the others. Broad phase is a spatial hash
// plus a list of geometries without bounds; narrow phase walks the item trees of each pair.
class physproc_t {
public:
    physproc_t();
    // Empties every list; inserted geometries stay their owners'.
    ~physproc_t();
    physproc_t(const physproc_t&) = delete;
    physproc_t& operator=(const physproc_t&) = delete;

    // Enters a geometry: with a body, into the hash and the body list (ascending body id); without one,
    // into the hash and the static list when it has bounds, else into the unbounded list.
    void insert_geom(cd_geo_t* geometry);
    // Takes a geometry out; reports an error when it was never inserted.
    void remove_geom(cd_geo_t* geometry);
    // Re-enters a geometry in the hash with the cube around its bounding sphere, after its owner moved it.
    void update_geom(cd_geo_t* geometry);

    // Advances every enabled, not held body by `dt` seconds: the owner's forces, integration, the
    // move against the other geometries, the commit.
    void step(float dt);
    // The fewest bodies whose step asks for their records ahead of them (prefetch_bodies_after): the
    // lines of fewer stay in a core's caches from one step to the next (a vehicle's and its body's
    // are about 5 KB, and a core's second-level cache holds 1 MB beside the ground they drive on).
    static constexpr size_t bodies_asked_ahead = 64;
    // Carries a body's geometry from its current pose towards the integrated next pose without passing
    // through solid geometry, sliding along what it meets and stepping onto stairs; writes the result
    // into the next state. True when the geometry must be re-entered in the hash.
    bool move_geom(phys_body_t* body);

    // The nearest contact of the segment from `from` to `to` (solid hits stop it, touches before them
    // are listed too), or null. Triangles whose ids are in `ignore` are skipped; an entry 0xffff skips
    // triangles facing along the ray, 0xfffe those facing against it. `word` goes to the triangle query.
    const phys_contact_t* ray_cast(const vec3_t& from, const vec3_t& to, const phys_pair_t* filter,
                                   const uint16_t* ignore, int ignore_count, uint32_t word);
    // The most rays ray_cast_group takes at once.
    static constexpr int ray_group_limit = 8;
    // Casts the rays from from[i] to to[i], i < count (at most ray_group_limit), giving what `count` calls
    // of ray_cast(from[i], to[i], filter, nullptr, 0, word) one after the other would: found[i] tells
    // whether ray i met anything, and hit[i] is then its nearest contact. Rays that lie close together (a
    // vehicle's wheels) share one look-up of the spatial hash, and the filter is asked once per geometry
    // for them all, so it must answer alike for every ray of the group.
    void ray_cast_group(const vec3_t* from, const vec3_t* to, int count, const phys_pair_t* filter, uint32_t word,
                        phys_contact_t* hit, bool* found);
    // Sweeps `geometry` from `start` to `end` in sub-steps of `step_length` and `rotation_step` degrees;
    // the first contact or null. The pose reached goes to `out_pose` when given.
    const phys_contact_t* collide_geom(const phys_pose_t& start, const phys_pose_t& end, cd_geo_t* geometry,
                                       float step_length, float rotation_step, const phys_pair_t* filter,
                                       phys_pose_t* out_pose);
    // True when the two geometries, where they stand, touch or overlap.
    bool geoms_touch(cd_geo_t* first, cd_geo_t* second);
    // Appends to `out` every geometry the filter accepts whose bounding cube overlaps the box spanned by
    // two corners, and every accepted geometry without bounds; true when `out` is not empty.
    bool query_box(const vec3_t& corner_a, const vec3_t& corner_b, vptrlist_t<cd_geo_t*>& out,
                   const phys_pair_t* filter);

    // Swept test in the current query context: moves its geometry from `start` to `end` in sub-steps,
    // files the contacts it meets, stops at the first solid one. `mode` holds phys_sweep_mode_t bits;
    // `out` receives what they ask for. True on a solid impact.
    bool sweep(const phys_pose_t& start, const phys_pose_t& end, uint32_t mode, phys_sweep_out_t* out);
    // Pair test: `moving` placed at `trial_position` against `other`, through both item trees. With
    // `out` the contacts are appended there and their count returned; without, 1 when they touch.
    int collide_pair(cd_geo_t* moving, cd_geo_t* other, const vec3_t& trial_position,
                     std::vector<phys_pair_hit_t>* out);

    // Saves the current query context and installs `context`; its contact and output lists are emptied.
    void push_context(const cd_query_context_t& context);
    // Restores the context saved by the matching push.
    void pop_context();
    // The query context in force.
    const cd_query_context_t& context() const { return context_; }

    // The filter queries use when they are given none.
    const phys_pair_t& pair() const { return pair_; }
    void set_pair(const phys_pair_t& pair) { phys_pair_set(&pair_, pair); }

    // Steps taken since construction and the length of the last one.
    long step_count() const { return step_count_; }
    float last_step() const { return last_step_; }
    // The inserted geometries by list.
    const vptrlist_t<phys_body_t*>& bodies() const { return bodies_; }
    const vptrlist_t<cd_geo_t*>& static_geoms() const { return static_geoms_; }
    const vptrlist_t<cd_geo_t*>& unbounded_geoms() const { return unbounded_geoms_; }
    // True when the geometry is in the spatial hash.
    bool in_hash(cd_geo_t* geometry) const { return hash_.contains(geometry); }

private:
    // A move runs its phases on the process's pools, filter, profile and trace depth.
    friend class phys_move_t;

    // Two bodies that already overlap at the start of a sweep could never move at all, not even apart,
    // if each blocked the other: a candidate body that the moving geometry already meets at `start` is
    // met there once, as a touch, and is passed through for the rest of the sweep; the contact response
    // pushes the two apart.
    void release_bodies_already_met(const phys_pose_t& start, const vec3_t& direction, float smallest_step);
    // A one-sided face (a road's wall) holds a body in front of it. A body that met one from behind and
    // still reaches across one where the sweep starts is coming through and must be let on, else it
    // would stand across the wall for good: for such a body, marks the candidates whose one-sided items
    // it meets at `start`, and the sweep passes over those items; reaching across none, it is clear of
    // them and loses its mark.
    void note_one_sided_items_reached_across(const phys_pose_t& start);
    // A geometry that already overlaps a triangle where its sweep starts must still be able to move
    // out of it, along it and turn, else a truck that slid against a road's wall would stand there for
    // good with the throttle pressed: a triangle met both at the sweep's start and at a trial pose stops
    // the sweep only when the move carries the geometry's origin farther into the triangle's plane, so
    // that the origin never crosses a face it overlaps. Drops from the pair test's hits at `trial` those
    // on triangles of `candidate` overlapped at the start that the move does not go into; the static
    // world's triangles only, as another body is the contact response's to push apart.
    void keep_hits_driven_deeper(phys_candidate_t& candidate, const phys_pose_t& trial);
    // A turn in place is not refused by a low lip its underside grazes (a road's edge under a chassis
    // corner): drops from the pair test's hits at `trial` those the geometry clears when lifted a little.
    void drop_lips_turned_over(const phys_candidate_t& candidate, const phys_pose_t& trial);
    // Notes the triangles of `candidate` that the moving geometry overlaps at the sweep's start (turned
    // there for the test and back to `trial` after), each with its normal facing the geometry's origin.
    void note_start_overlaps(const phys_candidate_t& candidate, const phys_pose_t& trial);
    // Fills the candidate list for a motion of the local box (minimum, maximum) from `start` to `end`.
    // Answers the cycles it took.
    uint64_t broad_phase(const vec3_t& start, const vec3_t& end, const vec3_t& box_minimum, const vec3_t& box_maximum);
    // The filter's answer for `candidate` in the query being run; ignore for the moving geometry itself and
    // for a body that is not enabled.
    int candidate_answer(cd_geo_t* candidate) const;
    // True when the candidate's bounding sphere comes within `reach` of the segment from `start` along
    // `segment` (whose squared length is `segment_sq`): the broad phase's last test.
    static bool sphere_near(cd_geo_t* candidate, const vec3_t& start, const vec3_t& segment, float segment_sq,
                            float reach);
    // Fills the group scratch with the geometries the filter accepts whose hash boxes meet the box round
    // every ray of a group; false when one of them is not solid to the filter (the group's rays are then
    // cast one by one).
    bool gather_group(const vec3_t* from, const vec3_t* to, int count);
    // Casts ray `from` to `to` against the group's geometries: 1 with the nearest contact in `hit`, 0 for
    // none, -1 when two geometries are met at the same distance (which one ray_cast reports follows the
    // hash's order, which the group does not keep).
    int cast_in_group(const vec3_t& from, const vec3_t& to, uint32_t word, phys_contact_t* hit);
    // Empties the candidate list; answers the cycles it took.
    uint64_t clear_candidates();
    // Pair-tests one candidate at fraction `t` of a sweep and files its contacts; true when it touches
    // and is solid. With `best_dot`, the plane normal of a solid contact most opposed to `direction`
    // goes to `normal` when it beats *best_dot.
    bool file_contacts(phys_candidate_t& candidate, const phys_pose_t& trial, const vec3_t& direction, float t,
                       float smallest_step, float* best_dot, vec3_t* normal);
    // Nearest hit of the segment on one candidate: true with the triangle id and fraction.
    bool segment_test(cd_geo_t* candidate, const vec3_t& from, const vec3_t& to, const uint16_t* ignore,
                      int ignore_count, uint32_t word, uint32_t* item_out, float* fraction_out);
    // Adds cycles to the build or detection sum of the running query (a caller's or a step's).
    void add_build_time(uint64_t cycles);
    void add_detect_time(uint64_t cycles);
    // Prints the step's profile when "p_verbose" asks for it.
    // `counts_before` holds the pair, bounding-volume and primitive test counts at the step's start.
    void print_profile(int stepped, char level, uint64_t step_start, const uint32_t* counts_before) const;
    // The step reads each body's record, then its geometry's, then its owner's: it asks for those of the
    // bodies after `node` in that order, one stage further each body ahead, so that no stage waits on the
    // lines of the one before it (the owner's is asked through body_callback_t::prefetch_step).
    static void prefetch_bodies_after(const vptrlist_t<phys_body_t*>::node_t* node);
    // First character of "p_verbose", 0 when empty or missing.
    char verbose() const;
    // The cycle counter while "p_verbose" asks for the profile, else 0: the timers cost a clock call
    // each, which a step without profiling does without.
    uint64_t profile_clock() const;

    phys_pair_t pair_;
    spatialhash_t hash_;
    cd_query_context_t context_;
    // Node pools shared by the lists of every query.
    bmem_manager context_pool_;
    bmem_manager candidate_pool_;
    bmem_manager pointer_pool_;
    bmem_manager constraint_pool_;
    // Nodes of the ray casts' own contact lists, kept between casts.
    bmem_manager ray_contact_pool_;
    vdatalist_t<cd_query_context_t> saved_contexts_;
    vptrlist_t<cd_geo_t*> unbounded_geoms_;
    vptrlist_t<cd_geo_t*> static_geoms_;
    vptrlist_t<phys_body_t*> bodies_;
    // Scratch of the broad phase and the pair test, kept so that queries seldom allocate.
    std::vector<void*> found_;
    // A ray group's accepted geometries with their hash boxes, and the hash's answer before filtering.
    std::vector<cd_geo_t*> group_geoms_;
    std::vector<spatial_box_t> group_boxes_;
    std::vector<spatial_box_t> found_boxes_;
    // Entries of group_geoms_ from the hash; those after them have no bounds.
    size_t group_hashed_ = 0;
    std::vector<phys_pair_hit_t> hits_;
    // A triangle the sweep being run overlapped where it started, with its normal turned to face the
    // side of it the moving geometry's origin was on.
    struct start_overlap_t {
        const cd_geo_t* geometry;
        uint32_t item;
        vec3_t facing;
    };
    phys_pose_t sweep_start_;
    // The sweep being run was asked with sweep_start_must_fit.
    bool start_must_fit_ = false;
    std::vector<start_overlap_t> start_overlaps_;
    std::vector<phys_pair_hit_t> start_hits_;
    std::vector<phys_pair_hit_t> lifted_hits_;
    cd_tri_query_t segment_query_;
    std::vector<std::pair<const cd_bvnode_t*, const cd_bvnode_t*>> node_pairs_;
    phys_profile_t profile_;
    // The last step found "p_verbose" asking for the profile.
    bool profiling_ = false;
    // The geometry collide_geom is testing, or null.
    cd_geo_t* caller_geom_ = nullptr;
    // The "p_verbose" variable when this process registered it.
    std::unique_ptr<cvar_t> verbose_variable_;
    // Nesting depth of the move traces.
    int trace_depth_ = 0;
    long step_count_ = 0;
    float last_step_ = 0.0f;
};

// Forwarders for the entities that own geometries.
void phys_insert_geom(physproc_t* process, cd_geo_t* geometry);
void phys_remove_geom(physproc_t* process, cd_geo_t* geometry);
void phys_update_geom(physproc_t* process, cd_geo_t* geometry);
// Replaces the contact filter of a physics process.
void phys_set_pair(physproc_t* process, const phys_pair_t& pair);
