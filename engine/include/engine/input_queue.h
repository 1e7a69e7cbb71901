#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Host and test side of the input: the queue of timed input events that scripts (engine/input_script.h)
// and tests fill, and the per-frame step that applies them to the devices of engine/input.h.

// What one input event does.
enum class inp_event_kind_t {
    press,         // a trigger goes down
    release,       // a trigger goes up
    impulse,       // an impulse takes a value in a binding context (0 ends it)
    axis,          // a joystick axis takes a raw value
    cursor,        // the pointer moves
    motion,        // the mouse moves by (x, y) pixels (right and down positive), wherever the pointer is
    wheel,         // the mouse wheel turns by `y` notches (away from the player positive)
    joystick,      // a joystick is attached
    frame_time,    // frames last `seconds` from here on (a recorded session's frame times)
    message_box,   // a message box the player answered in the window opens here and takes the input after it
    display_mode,  // a recorded session's display offered the mode (x, y, bits, refresh); read before the game starts
};

// One timed input event.
struct inp_event_t {
    double time = 0.0;  // seconds after the moment the event was queued
    inp_event_kind_t kind = inp_event_kind_t::press;
    uint32_t code = 0;  // press, release: the trigger code
    int impulse = 0;    // impulse: number and binding context
    int context = 0;
    int joystick = 0;  // axis: joystick number and axis
    int axis = 0;
    float value = 0.0f;    // impulse, axis
    double seconds = 0.0;  // frame_time
    int x = 0;             // cursor, motion
    int y = 0;             // cursor, motion, wheel
    int bits = 0;          // display_mode: its width and height are x and y
    int refresh = 0;
    std::string name;                     // joystick: its name
    std::vector<std::string> axis_names;  // joystick: its axes in order (at most inp_joy_axis_count)
};

// Adds events to the queue; their times count from the queue's present time.
void inp_queue_events(const std::vector<inp_event_t>& events);
// Number of events not applied yet.
size_t inp_queue_pending();
// Seconds from the queue's present time until the last queued release of trigger `code` is due;
// negative when none is queued.
double inp_queue_release_due(uint32_t code);

// Seconds since the first frame, as the queue counts them (the time an event queued now is due).
double inp_queue_present();
// The length of the frame about to run: the latest frame time a due frame_time event gave (taken out of
// the queue), else the last one given, else `fallback`.
double inp_queue_frame_seconds(double fallback);

// The start of one frame: applies every queued event due by the queue's present time, in time order
// (events of equal time in the order queued), then moves the time on by `seconds`.
void inp_run_frame(double seconds);

// One trigger that went down or up.
struct inp_change_t {
    uint32_t code;
    bool down;
    bool ran_command = false;  // the press ran a bound console command
    int x = -1;                // where the pointer stood when the trigger changed (window pixels)
    int y = -1;
};
// The trigger changes applied by the latest inp_run_frame, in order (what the UI dispatches as events).
const std::vector<inp_change_t>& inp_frame_changes();
// Hands what a modal loop (a dialog box running its own inp_run_frame steps) took to the next frame:
// the releases of triggers held down into the loop head that frame's changes.
void inp_carry_changes(const std::vector<inp_change_t>& taken);

// The host's live devices (the window a person plays in) for a modal loop that runs inside a frame (a
// dialog box): the source waits for the loop's next step, queues what the player did since the last
// call and answers false once the devices are gone (the window closed or lost). Null (the default):
// no live devices, the loop takes the queued input alone.
// `note` writes an event into the session's record (when one is kept) without queueing it.
using inp_live_source_fn = bool (*)(void* user);
using inp_live_note_fn = void (*)(void* user, const inp_event_t& event);
void inp_set_live_source(inp_live_source_fn source, inp_live_note_fn note, void* user);
// Asks the live source for the player's latest input; false without one or once its devices are gone.
bool inp_take_live_input();
// Hands `event` to the live source's record; false (nothing done) without live devices.
bool inp_note_live_event(const inp_event_t& event);

// Takes every display_mode event out of the queue, in queued order: the modes a recorded session's
// display offered, which a replay's headless devices offer in their place (engine/gfx_window.h).
std::vector<inp_event_t> inp_queue_take_display_modes();

// Takes a message_box event out of the queue when it is the next one and due now: a recorded session
// showed a message box here, which takes the recorded input that follows as the player gave it.
bool inp_take_message_box_mark();
