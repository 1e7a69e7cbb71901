/*
 * Keeps the key bindings: each entry ties a trigger, found by key name, and a context either to an
 * impulse number or to a command text. Entries are heap-held, so a bind_t pointer handed out stays
 * valid while other bindings come and go. Walks that take a `previous` record go on after it. A
 * per-impulse index is rebuilt after any change and feeds input_bindings_value, while
 * input_bindings_fire runs a trigger's command bindings. The device reset empties the store and
 * restarts ids at 1.
 */
#include "engine/bind.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/check.h"
#include "engine/command.h"
#include "engine/log.h"
#include "engine/reset.h"
#include "../console/cvar_checks.h"
#include "input_state.h"

namespace {

// One stored binding: the record the module reads and the command text it points at.
struct binding_entry_t {
    // `record.command` points into `command` of this same entry, or is null for an impulse
    // binding.
    bind_t record{};
    std::string command;
    bool made_by_bind = false;  // the console's "bind" made it: the configuration keeps it
};

// The unique_ptr keeps each record's address fixed when the vector grows or erases, which the
// pointers from bind_get and the walks rely on.
std::vector<std::unique_ptr<binding_entry_t>> bindings;  // in the order they were added
// Grows with each new binding and goes back to 1 only at reset, so a removed binding's id is not
// given out again until then.
uint32_t next_id = 1;

// The bindings of each impulse (their contexts and triggers, which a binding keeps for its life), in
// the order they were added: the game asks whether an impulse is held many times a frame, while the
// bindings change only when keys are bound. Made again from `bindings` at the first question after a
// change.
struct impulse_binding_t {
    int context;
    const inp_trigger_t* trigger;
};
std::array<std::vector<impulse_binding_t>, inp_impulse_count> impulse_bindings;
bool impulse_bindings_stale = true;

// Rebuilds every list at once when stale, keeping only bindings whose impulse is in range (command
// bindings hold -1). The caller must pass an impulse in range, and the reference lasts until the
// next rebuild.
const std::vector<impulse_binding_t>& bindings_of(int impulse)
{
    if (impulse_bindings_stale) {
        for (std::vector<impulse_binding_t>& list : impulse_bindings)
            list.clear();
        for (const auto& entry : bindings) {
            const bind_t& b = entry->record;
            if (b.impulse >= 0 && b.impulse < inp_impulse_count)
                impulse_bindings[static_cast<size_t>(b.impulse)].push_back({b.context, b.trigger});
        }
        impulse_bindings_stale = false;
    }
    return impulse_bindings[static_cast<size_t>(impulse)];
}

// The impulse whose alias is `name`, or -1.
int impulse_named(const char* name)
{
    // Compares at most inp_impulse_name_bytes characters and answers the impulse's `number` field,
    // not its index.
    if (!name || !*name)
        return -1;
    for (const inp_impulse_t& impulse : input_state().impulses)
        if (strncmp(impulse.name, name, inp_impulse_name_bytes) == 0)
            return impulse.number;
    return -1;
}

// Position of `previous` in the store (end when absent); the walk goes on after it.
auto walk_start(const bind_t* previous)
{
    // A `previous` not in the store yields the end, so the walk finds nothing.
    if (!previous)
        return bindings.begin();
    auto it = std::find_if(bindings.begin(), bindings.end(),
                           [previous](const auto& entry) { return &entry->record == previous; });
    return it == bindings.end() ? it : it + 1;
}

// Adds a binding (or finds the same one); answers its entry, or null with a message for an unknown key.
binding_entry_t* add_entry(const char* call, const char* key, int impulse, const char* command, int context, int flags)
{
    // The checks run in order: unknown key, overlong command, then duplicate. A duplicate has the
    // same trigger, context and impulse, and for a command binding the same text; it is answered
    // as it stands, keeping its first flags, so binding a key to the same command twice leaves one
    // entry.
    const inp_trigger_t* trigger = input_trigger_named(key);
    if (!trigger) {
        warning("%s: no key is named \"%s\"", call, key ? key : "(null)");
        return nullptr;
    }
    // The configuration keeps a binding's command as it keeps a variable's value: no longer.
    if (command && std::strlen(command) > cvar_text_limit) {
        warning("%s: the command bound to \"%s\" is longer than the %zu characters a value holds; it is not bound",
                call, key, cvar_text_limit);
        return nullptr;
    }
    for (const auto& entry : bindings) {
        const bind_t& b = entry->record;
        if (b.trigger == trigger && b.context == context && b.impulse == impulse &&
            (impulse >= 0 || entry->command == command))
            return entry.get();
    }
    auto entry = std::make_unique<binding_entry_t>();
    // Fields in order: id, trigger, context, flags, impulse, command (set just below when given).
    entry->record = {next_id++, trigger, context, flags, impulse, nullptr};
    if (command) {
        entry->command = command;
        entry->record.command = entry->command.c_str();
    }
    bindings.push_back(std::move(entry));
    impulse_bindings_stale = true;
    return bindings.back().get();
}

bool add(const char* call, const char* key, int impulse, const char* command, int context, int flags)
{
    return add_entry(call, key, impulse, command, context, flags) != nullptr;
}

// Answers how many went; the index goes stale only when something was removed, and never turns
// fresh here.
template <typename predicate_t> int remove_where(predicate_t matches)
{
    const size_t before = bindings.size();
    std::erase_if(bindings, [&](const auto& entry) { return matches(entry->record); });
    impulse_bindings_stale = impulse_bindings_stale || bindings.size() != before;
    return static_cast<int>(before - bindings.size());
}

void bindings_reset()
{
    bindings.clear();
    impulse_bindings_stale = true;
    next_id = 1;
}

}  // namespace

// Context is ignored: every command binding of the trigger runs. Answers true when at least one
// did.
bool input_bindings_fire(const inp_trigger_t& trigger)
{
    // A command may change the bindings: collect the commands first.
    std::vector<std::string> commands;
    for (const auto& entry : bindings)
        if (entry->record.trigger == &trigger && entry->record.impulse < 0)
            commands.push_back(entry->command);
    for (const std::string& command : commands)
        cmd_execute(command.c_str());
    return !commands.empty();
}

// Takes the largest value among this context's bindings whose trigger is not claimed. A mouse axis
// gives its raw value, motion times sensitivity, which can exceed 1; any other trigger gives its
// held share of the frame, 0 to 1. With a key held half the frame (0.5) and an axis at 3.2, the
// answer is 3.2.
float input_bindings_value(int impulse, int context)
{
    if (impulse < 0 || impulse >= inp_impulse_count)
        return 0.0f;
    float value = 0.0f;
    for (const impulse_binding_t& b : bindings_of(impulse)) {
        const uint32_t code = b.trigger->code;
        if (b.context != context || input_state().claimed[code])
            continue;
        const bool mouse_axis =
            code >= input_code_mouse_axis_first && code < input_code_mouse_axis_first + input_code_mouse_axis_count;
        value = std::max(value, mouse_axis ? b.trigger->value : input_held_share(*b.trigger));
    }
    return value;
}

ENGINE_API bool bind_add_cmd(const char* key, const char* command, int context, int flags)
{
    if (!command || !*command) {
        warning("bind_add_cmd: no command to bind to \"%s\"", key ? key : "(null)");
        return false;
    }
    return add("bind_add_cmd", key, -1, command, context, flags);
}

// Context 1, flags 0. An existing duplicate is marked too, so it becomes a console binding even if
// made otherwise.
bool bind_add_from_console(const char* key, const char* command)
{
    binding_entry_t* const entry = add_entry("bind", key, -1, command, 1, 0);
    if (entry)
        entry->made_by_bind = true;
    return entry != nullptr;
}

// With an impulse, fails only when it is past the last; without one (negative), fails when the
// command is empty. An impulse binding drops the command, and flags 1 marks the binding for
// bind_made_by_player.
bool bind_add_player(const char* key, int impulse, const char* command, int context)
{
    if (impulse >= 0 ? impulse >= inp_impulse_count : !command || !*command) {
        warning("bind: no impulse or command to bind to \"%s\"", key ? key : "(null)");
        return false;
    }
    return add("bind", key, impulse, impulse >= 0 ? nullptr : command, context, 1);
}

// Copies of the records; their command pointers still point into the store's entries.
std::vector<bind_t> bind_made_by_player()
{
    std::vector<bind_t> made;
    for (const auto& entry : bindings)
        if (!entry->made_by_bind && (entry->record.flags & 1))
            made.push_back(entry->record);
    return made;
}

// Pairs of the trigger's name and the bound command, in the order added.
std::vector<std::pair<std::string, std::string>> bind_made_by_console()
{
    std::vector<std::pair<std::string, std::string>> made;
    for (const auto& entry : bindings)
        if (entry->made_by_bind)
            made.emplace_back(entry->record.trigger->name, entry->command);
    return made;
}

// Context 0. The duplicate check in add_entry makes a second call add nothing.
void input_bind_mouse_axes()
{
    // Flags 0: the engine's own bindings, made again at each start and never written to the configuration.
    static const struct {
        input_mouse_axis_t axis;
        int impulse;
    } mouse_axes[] = {{input_mouse_left, 110}, {input_mouse_right, 111},    {input_mouse_up, 112},
                      {input_mouse_down, 113}, {input_mouse_wheel_up, 116}, {input_mouse_wheel_down, 117}};
    for (const auto& binding : mouse_axes) {
        const inp_trigger_t* trigger = input_trigger_at(input_code_mouse_axis_first + binding.axis);
        kv_assert(trigger);
        add("bind_add_imp", trigger->name, binding.impulse, nullptr, 0, 0);
    }
}

ENGINE_API bool bind_add_imp(const char* key, const char* impulse_name, int context, int flags)
{
    const int impulse = impulse_named(impulse_name);
    if (impulse < 0) {
        warning("bind_add_imp: no impulse is named \"%s\"", impulse_name ? impulse_name : "(null)");
        return false;
    }
    return add("bind_add_imp", key, impulse, nullptr, context, flags);
}

// The first binding of the key, in the order added; null for an unknown key.
ENGINE_API const bind_t* bind_get(const char* key)
{
    const inp_trigger_t* trigger = input_trigger_named(key);
    for (const auto& entry : bindings)
        if (trigger && entry->record.trigger == trigger)
            return &entry->record;
    return nullptr;
}

ENGINE_API bool bind_del(uint32_t id)
{
    return remove_where([id](const bind_t& b) { return b.id == id; }) > 0;
}

ENGINE_API int bind_del_command(const char* command)
{
    if (!command)
        return 0;
    // Only command bindings match, by exact text, and every match goes.
    return remove_where([command](const bind_t& b) { return b.command && strcmp(b.command, command) == 0; });
}

ENGINE_API int bind_del_impulsealias(const char* impulse_name, int context)
{
    const int impulse = impulse_named(impulse_name);
    if (impulse < 0)
        return 0;
    return remove_where([=](const bind_t& b) { return b.impulse == impulse && b.context == context; });
}

ENGINE_API int bind_del_impulsealias_rng(const char* impulse_name, uint32_t first, uint32_t last, int context)
{
    const int impulse = impulse_named(impulse_name);
    if (impulse < 0)
        return 0;
    return remove_where([=](const bind_t& b) {
        // The code range includes both `first` and `last`.
        return b.impulse == impulse && b.context == context && b.trigger->code >= first && b.trigger->code <= last;
    });
}

ENGINE_API const bind_t* inp_trigger_command(const char* command, const bind_t* previous)
{
    if (!command)
        return nullptr;
    for (auto it = walk_start(previous); it != bindings.end(); ++it)
        if ((*it)->record.command && (*it)->command == command)
            return &(*it)->record;
    return nullptr;
}

ENGINE_API const bind_t* inp_trigger_impulsealias(const char* impulse_name, int context, const bind_t* previous)
{
    const int impulse = impulse_named(impulse_name);
    if (impulse < 0)
        return nullptr;
    for (auto it = walk_start(previous); it != bindings.end(); ++it)
        if ((*it)->record.impulse == impulse && (*it)->record.context == context)
            return &(*it)->record;
    return nullptr;
}

// A pointer to a removed or unknown record, or null, answers -1.
ENGINE_API int inp_trigger_ptr2code(const bind_t* binding)
{
    for (const auto& entry : bindings)
        if (binding && &entry->record == binding)
            return static_cast<int>(binding->trigger->code);
    return -1;
}

// Runs bindings_reset with the devices in the engine's reset order.
static engine_reset_registrar_t binding_reset_registrar(reset_order_devices, bindings_reset);
