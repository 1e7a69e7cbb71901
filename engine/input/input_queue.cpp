#include "engine/input_queue.h"

#include <algorithm>
#include <limits>
#include <map>

#include "engine/log.h"
#include "engine/reset.h"
#include "input_state.h"

namespace {

// Events due within this much of the present time count as due, so that summed frame times that
// round a little low still reach the times a script names.
constexpr double time_tolerance = 1e-6;

// One queued event with its absolute time.
struct queued_event_t {
    double due;
    inp_event_t event;
};

std::vector<queued_event_t> queue;  // sorted by due time, stable
double present = 0.0;
// The frame the game is running: from the moment its events were applied to the present time.
double frame_start = 0.0;
// A trigger's hold as the game counts it: from the frame that applied its press, for as long as the
// press and its release lay apart (without end while no release is known).
struct hold_t {
    double start = 0.0;
    double end = std::numeric_limits<double>::infinity();
    double pressed = 0.0;  // when the press was due
};
std::map<uint32_t, hold_t> holds;
double frame_seconds = -1.0;  // the frame time a script gave, negative while none did
std::vector<inp_change_t> changes;
// Changes a modal loop took that the next frame hands on (see inp_carry_changes).
std::vector<inp_change_t> carried;

void set_trigger(uint32_t code, bool down)
{
    inp_trigger_t* trigger = input_trigger_at(code);
    if (!trigger || (trigger->value > 0.0f) == down)
        return;
    trigger->value = down ? 1.0f : 0.0f;
    input_state().claimed[code] = false;
    const size_t change = changes.size();
    changes.push_back({code, down, false, input_state().cursor.x, input_state().cursor.y});
    if (code >= inp_code_mouse_first && code < inp_code_mouse_first + inp_code_mouse_count) {
        const uint32_t bit = 1u << (code - inp_code_mouse_first);
        uint32_t& buttons = input_state().cursor.buttons;
        buttons = down ? (buttons | bit) : (buttons & ~bit);
    }
    // A command may queue more changes: mark this one by its place.
    if (down && input_bindings_fire(*trigger))
        changes[change].ran_command = true;
}

void apply(const inp_event_t& event)
{
    input_state_t& state = input_state();
    switch (event.kind) {
    case inp_event_kind_t::press:
    case inp_event_kind_t::release:
        set_trigger(event.code, event.kind == inp_event_kind_t::press);
        break;
    case inp_event_kind_t::impulse:
        if (event.value == 0.0f)
            state.direct_values.erase({event.impulse, event.context});
        else
            state.direct_values[{event.impulse, event.context}] = event.value;
        break;
    case inp_event_kind_t::axis:
        if (!inp_joy_set_axis(event.joystick, event.axis, event.value))
            warning("input: joystick %d has no axis %d for the value %g", event.joystick, event.axis,
                    static_cast<double>(event.value));
        break;
    case inp_event_kind_t::cursor:
        state.cursor.x = event.x;
        state.cursor.y = event.y;
        break;
    case inp_event_kind_t::motion:
        state.motion_x += event.x;
        state.motion_y += event.y;
        break;
    case inp_event_kind_t::wheel:
        state.wheel += event.y;
        break;
    case inp_event_kind_t::joystick:
        inp_joy_attach(event.name, event.axis_names);
        break;
    case inp_event_kind_t::frame_time:
        break;  // taken by inp_queue_frame_seconds before the frame runs
    case inp_event_kind_t::message_box:
        break;  // no message box took it: the run went another way than the recorded one
    case inp_event_kind_t::display_mode:
        break;  // the host hands them to the graphics devices before the game starts
    }
}

// The mouse axis triggers hold the frame's motion (pixels times the sensitivity) and wheel notches, each
// in its own direction, while the mouse is the game's; else they rest.
void set_mouse_axes()
{
    input_state_t& state = input_state();
    const bool game_mouse = state.mouse_state == 1;
    const float sensitivity = state.mouse_sensitivity;
    const float travel[input_code_mouse_axis_count] = {static_cast<float>(-state.motion_x) * sensitivity,
                                                       static_cast<float>(state.motion_x) * sensitivity,
                                                       static_cast<float>(-state.motion_y) * sensitivity,
                                                       static_cast<float>(state.motion_y) * sensitivity,
                                                       static_cast<float>(state.wheel),
                                                       static_cast<float>(-state.wheel)};
    for (uint32_t axis = 0; axis < input_code_mouse_axis_count; ++axis) {
        inp_trigger_t& trigger = state.triggers[input_code_mouse_axis_first + axis];
        trigger.value = game_mouse ? std::max(travel[axis], 0.0f) : 0.0f;
        // A command bound to the wheel (or a motion) runs in each frame it turns that way.
        if (trigger.value > 0.0f)
            input_bindings_fire(trigger);
    }
}

void queue_reset()
{
    queue.clear();
    changes.clear();
    carried.clear();
    present = 0.0;
    frame_start = 0.0;
    holds.clear();
    frame_seconds = -1.0;
}

}  // namespace

void inp_queue_events(const std::vector<inp_event_t>& events)
{
    for (const inp_event_t& event : events) {
        const double due = present + event.time;
        const auto position = std::upper_bound(queue.begin(), queue.end(), due,
                                               [](double time, const queued_event_t& q) { return time < q.due; });
        queue.insert(position, {due, event});
    }
}

size_t inp_queue_pending() { return queue.size(); }

double inp_queue_present() { return present; }

double inp_queue_frame_seconds(const double fallback)
{
    for (auto q = queue.begin(); q != queue.end() && q->due <= present + time_tolerance;) {
        if (q->event.kind != inp_event_kind_t::frame_time) {
            ++q;
            continue;
        }
        frame_seconds = q->event.seconds;
        q = queue.erase(q);
    }
    return frame_seconds >= 0.0 ? frame_seconds : fallback;
}

double inp_queue_release_due(const uint32_t code)
{
    // The queue is in due order: the last match is the latest.
    for (auto q = queue.rbegin(); q != queue.rend(); ++q)
        if (q->event.kind == inp_event_kind_t::release && q->event.code == code)
            return q->due - present;
    return -1.0;
}

std::vector<inp_event_t> inp_queue_take_display_modes()
{
    std::vector<inp_event_t> modes;
    std::erase_if(queue, [&](const queued_event_t& q) {
        if (q.event.kind != inp_event_kind_t::display_mode)
            return false;
        modes.push_back(q.event);
        return true;
    });
    return modes;
}

bool inp_take_message_box_mark()
{
    if (queue.empty() || queue.front().event.kind != inp_event_kind_t::message_box ||
        queue.front().due > present + time_tolerance)
        return false;
    queue.erase(queue.begin());
    return true;
}

void inp_run_frame(double seconds)
{
    changes.swap(carried);
    carried.clear();
    // Take the due events out first: a bound command run while applying may queue more.
    auto end = queue.begin();
    while (end != queue.end() && end->due <= present + time_tolerance)
        ++end;
    const std::vector<queued_event_t> due(queue.begin(), end);
    queue.erase(queue.begin(), end);
    input_state_t& state = input_state();
    state.motion_x = state.motion_y = state.wheel = 0;
    std::erase_if(holds, [](const auto& entry) { return entry.second.end <= present; });
    for (const queued_event_t& q : due) {
        const inp_event_t& event = q.event;
        const inp_trigger_t* const trigger =
            event.kind == inp_event_kind_t::press || event.kind == inp_event_kind_t::release
                ? input_trigger_at(event.code)
                : nullptr;
        if (trigger && event.kind == inp_event_kind_t::press && trigger->value <= 0.0f) {
            // A hold that has not run out yet (taps within one frame) goes on as long again.
            const auto before = holds.find(event.code);
            if (before != holds.end() && before->second.end > present)
                before->second = {before->second.start, std::numeric_limits<double>::infinity(),
                                  q.due - (before->second.end - before->second.start)};
            else
                holds[event.code] = {present, std::numeric_limits<double>::infinity(), q.due};
        } else if (trigger && event.kind == inp_event_kind_t::release && trigger->value > 0.0f) {
            if (const auto hold = holds.find(event.code); hold != holds.end())
                hold->second.end = hold->second.start + std::max(q.due - hold->second.pressed, 0.0);
        }
        apply(event);
    }
    set_mouse_axes();
    frame_start = present;
    present += seconds;
}

float input_held_share(const inp_trigger_t& trigger)
{
    const bool held = trigger.value > 0.0f;
    const auto hold = holds.find(trigger.code);
    if (hold == holds.end())
        return held ? 1.0f : 0.0f;
    double end = hold->second.end;
    if (held && end == std::numeric_limits<double>::infinity()) {
        // Let go before the next frame's input: the hold lasts as long as the press and the release lie apart.
        for (auto q = queue.begin(); q != queue.end() && q->due <= present + time_tolerance; ++q)
            if (q->event.kind == inp_event_kind_t::release && q->event.code == trigger.code) {
                end = hold->second.start + std::max(q->due - hold->second.pressed, 0.0);
                break;
            }
    }
    const double length = present - frame_start;
    if (length <= 0.0)
        return end > hold->second.start ? 1.0f : 0.0f;
    // A hold that ended at the frame's start (as far as summed times tell) is not held in it.
    const double overlap = std::min(end, present) - std::max(hold->second.start, frame_start);
    if (overlap <= time_tolerance)
        return 0.0f;
    return static_cast<float>(std::clamp(overlap / length, 0.0, 1.0));
}

const std::vector<inp_change_t>& inp_frame_changes() { return changes; }

void inp_carry_changes(const std::vector<inp_change_t>& taken)
{
    // Only a trigger held into the loop and let go in it is handed on (its press was the frame's);
    // what was pressed in the loop was the loop's, and its later release comes as it does.
    std::vector<inp_change_t> net;
    for (const inp_change_t& change : taken) {
        const auto found =
            std::find_if(net.begin(), net.end(), [&](const inp_change_t& c) { return c.code == change.code; });
        if (found == net.end())
            net.push_back({change.code, change.down, false, change.x, change.y});
        else
            net.erase(found);
    }
    for (const inp_change_t& change : net)
        if (!change.down)
            carried.push_back(change);
        else
            input_state().claimed[change.code] = true;
    // A trigger the loop let go of was held for the loop's steps, not for the frame that goes on after it.
    for (const inp_change_t& change : taken)
        if (const inp_trigger_t* const trigger = input_trigger_at(change.code); trigger && trigger->value <= 0.0f)
            holds.erase(change.code);
}

static engine_reset_registrar_t input_queue_reset_registrar(reset_order_devices, queue_reset);
