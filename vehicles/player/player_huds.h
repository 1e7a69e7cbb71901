#pragma once
#include <cstddef>
#include <cstdint>

class car_player_e;
struct c_item_t;
class ui_view_t;

// The two HUD windows of the player's truck: the main HUD (dials, mirrors, pager, CB menu, driver
// panel) and the job HUD (the hitched job's card and route). It owns both windows and the detail
// flags that say which mirrors the HUD shows; everyone else sets what the windows show through it.
class player_huds_t {
public:
    explicit player_huds_t(car_player_e& truck) : truck_(truck) {}
    player_huds_t(const player_huds_t&) = delete;
    player_huds_t& operator=(const player_huds_t&) = delete;

    // Inserts the main HUD, adopted by the game bridge and shown.
    void open_main();
    // Inserts the job HUD, adopted by the game bridge and hidden: with no job hitched it would show an
    // empty card.
    void open_job();
    // The windows are gone with the world: the part holds none.
    void forget();
    bool main_open() const { return main_ != nullptr; }

    // The detail flags: 1 the rear mirror, 2 the side mirrors.
    uint32_t detail() const { return detail_; }
    // Takes `detail` and shows the mirrors it names; the right mirror stays hidden while `map_shown`
    // covers it.
    void set_detail(uint32_t detail, bool map_shown);

    // The component `id` of the main HUD (or the job HUD with `job`), null when absent.
    ui_view_t* view(int32_t id, bool job = false) const;
    void show(int32_t id, bool shown, bool job = false) const;
    // Sets the component's value to `value` as the shortest text that reads back as the same float.
    void value(int32_t id, float value) const;
    void text(int32_t id, const char* text, bool job = false) const;
    // Presses the main HUD's button `id` in or lets it out.
    void press(int32_t id, bool pressed) const;

    // The hide-HUD flag of the game controller (its map window), false without one.
    bool hud_hidden_by_ctrl() const;
    // Whether the panels the HUD key hides may show: the HUD key left the HUD up and no map covers them.
    bool hud_groups_visible() const;
    // Shows or hides those panels: the job's panel, and the dials in every camera but the cabin's, which
    // has dials of its own.
    void show_hud_groups(bool shown) const;

    // Pushes a line onto the main HUD's pager; false when there is no pager to show it.
    bool push_pager(const char* text) const;
    // The main HUD's notice that a trailer was lost.
    void start_notice() const;
    void show_job(bool shown) const;
    // Has the job HUD show job `job`'s suggested route, its pager text (maybe none) left in `out_text`.
    void show_suggested_route(int32_t job, char* out_text, size_t out_size) const;
    // The hitched trailer's damage on the job HUD, in percent.
    void show_trailer_damage(int32_t percent) const;

private:
    car_player_e& truck_;
    c_item_t* main_ = nullptr;
    c_item_t* job_ = nullptr;
    uint32_t detail_ = 2;
};
