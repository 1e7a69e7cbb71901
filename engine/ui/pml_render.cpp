/*
 * Lays markup text out into items with pml_layout_t, inside the current bounds, and first
 * translates "@@key@@" texts outside VERBATIM sections when localization is on. Rendered items
 * collect in one shared result buffer, which pml_buffer_get copies out and pml_reset empties. The
 * flush functions turn buffered items into drawn entries with the colour modulator, the record
 * frame and the draw order applied. All of this state sits in render_state. It is restored by
 * pml_init, pml_shutdown and the engine reset registrar.
 */
#include <strings.h>

#include <algorithm>
#include <span>
#include <string>

#include "engine/gfx_record.h"
#include "engine/gfx_view.h"
#include "engine/lcl.h"
#include "engine/log.h"
#include "engine/pml.h"
#include "engine/pml_draw.h"
#include "engine/pml_font.h"
#include "engine/reset.h"
#include "pml_layout.h"

namespace {

// The reference screen, the bounds in force before any pml_set_bounds.
constexpr pml_rect_t reference_screen{0.0f, 1024.0f, 768.0f, 0.0f};

// Render state shared by every caller of the markup.
struct pml_state_t {
    // Left 0, right 1024, top 768 and bottom 0, so top holds the larger y.
    pml_rect_t bounds = reference_screen;
    bool localized = false;
    pml_buffer_t result{pml_result_capacity * pml_item_bytes};
    // All channels are 255, and modulate leaves any colour unchanged: (a*255+127)/255 gives back
    // a.
    unsigned colormod = 0xFFFFFFFF;
    std::vector<pml_drawn_t> drawn;
};

pml_state_t render_state;

void pml_state_reset()
{
    render_state.bounds = reference_screen;
    render_state.localized = false;
    render_state.result.reset();
    render_state.colormod = 0xFFFFFFFF;
    render_state.drawn.clear();
}

engine_reset_registrar_t pml_reset_registrar(reset_order_devices + 20, pml_state_reset);

// Translates the "@@key@@" texts of `text` outside its VERBATIM sections.
std::string translate_outside_verbatim(const std::string_view text)
{
    std::string out;
    size_t position = 0;
    while (position < text.size()) {
        size_t open = std::string_view::npos;
        // The i + 10 bound keeps each comparison inside the view. The tags match in any letter
        // case.
        for (size_t i = position; i + 10 <= text.size(); ++i)
            if (strncasecmp(text.data() + i, "<verbatim>", 10) == 0) {
                open = i;
                break;
            }
        if (open == std::string_view::npos) {
            out += lcl_translate_text(text.substr(position));
            break;
        }
        out += lcl_translate_text(text.substr(position, open - position));
        // A section with no closing tag runs to the end of the text and is copied untranslated.
        size_t close = text.size();
        for (size_t i = open + 10; i + 11 <= text.size(); ++i)
            if (strncasecmp(text.data() + i, "</verbatim>", 11) == 0) {
                close = i + 11;
                break;
            }
        out.append(text.substr(open, close - open));
        position = close;
    }
    return out;
}

// Lays `text` out in the current bounds; false on bad markup.
bool lay_out(const char* text, std::vector<pml_item_t>& out)
{
    // A null text lays out nothing and still counts as success, with out unchanged.
    if (!text)
        return true;
    pml_layout_t layout(render_state.bounds);
    const bool good = render_state.localized ? layout.run(translate_outside_verbatim(text)) : layout.run(text);
    if (good)
        out = std::move(layout.items());
    return good;
}

// Multiplies two 0xAABBGGRR colours channel by channel.
unsigned modulate(unsigned color, unsigned by)
{
    unsigned out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned a = (color >> shift) & 0xFF;
        const unsigned b = (by >> shift) & 0xFF;
        // Rounds to the nearest value: 0x80 by 0x80 gives (16384+127)/255, which is 0x40.
        out |= ((a * b + 127) / 255) << shift;
    }
    return out;
}

// Hidden items are skipped. Each drawn entry copies its item, stamps the current record frame and
// the next draw order, and moves the box by dx and dy, so the buffer itself never changes.
void draw_items(std::span<const pml_item_t> items, float dx, float dy)
{
    for (const pml_item_t& item : items) {
        if (item.is_hidden())
            continue;
        pml_drawn_t drawn{item, modulate(item.color, render_state.colormod), gfx_record_frames(),
                          gfx_record_next_order()};
        drawn.item.box.left += dx;
        drawn.item.box.right += dx;
        drawn.item.box.top += dy;
        drawn.item.box.bottom += dy;
        render_state.drawn.push_back(std::move(drawn));
    }
}

}  // namespace

void pml_init()
{
    pml_state_reset();
    pml_font_find(nullptr);
}

void pml_shutdown()
{
    pml_state_reset();
    pml_font_reset();
}

void pml_localized(bool on) { render_state.localized = on; }
bool pml_is_localized() { return render_state.localized; }

void pml_set_bounds(float left, float right, float top, float bottom, bool reference_units)
{
    pml_set_bounds(pml_rect_t{left, right, top, bottom}, reference_units);
}

// Without reference_units, the bounds are in pixels and are scaled to the 1024 by 768 reference.
// On a 2048 by 1536 screen, sx and sy are 0.5, so a right edge of 2048 becomes 1024. When no
// screen size is known, the bounds stay unscaled.
void pml_set_bounds(const pml_rect_t& bounds, bool reference_units)
{
    render_state.bounds = bounds;
    if (reference_units)
        return;
    gfx_params_t params{};
    gfx_get_params(&params);
    if (params.width <= 0 || params.height <= 0)
        return;
    const float sx = reference_screen.right / static_cast<float>(params.width);
    const float sy = reference_screen.top / static_cast<float>(params.height);
    render_state.bounds = pml_rect_t{bounds.left * sx, bounds.right * sx, bounds.top * sy, bounds.bottom * sy};
}

pml_rect_t pml_get_render_bounds() { return render_state.bounds; }

bool pml_render(const char* text)
{
    std::vector<pml_item_t> items;
    if (!lay_out(text, items))
        return false;
    // All or nothing: nothing is pushed unless every item fits, so a partial layout never reaches
    // the result.
    if (items.size() > render_state.result.capacity() - render_state.result.count()) {
        error("<pml_buffer_t> render result full: %zu items do not fit", items.size());
        return false;
    }
    for (const pml_item_t& item : items)
        render_state.result.push(item);
    return true;
}

// The shared result is not emptied here; that takes pml_reset.
bool pml_buffer_get(pml_buffer_t& out, bool append)
{
    if (!append)
        out.reset();
    if (!out.append_from(render_state.result)) {
        error("<pml_buffer_t> buffer of %zu items cannot take %zu more", out.capacity(), render_state.result.count());
        return false;
    }
    return true;
}

void pml_reset() { render_state.result.reset(); }

bool pml_get_bounds(const char* text, pml_rect_t& out)
{
    std::vector<pml_item_t> items;
    // Cleared first, so a failed layout leaves an empty rectangle. Measuring uses a buffer of
    // exactly the items' size and leaves the shared result untouched.
    out = pml_rect_t{};
    if (!lay_out(text, items))
        return false;
    pml_buffer_t measured(items.size() * pml_item_bytes);
    for (const pml_item_t& item : items)
        measured.push(item);
    return measured.get_bounds(out);
}

void pml_buffer_flush(const pml_buffer_t& buffer, float dx, float dy) { draw_items(buffer.items(), dx, dy); }
void pml_bin_flush(const pml_bin_buffer_t& buffer, float dx, float dy) { draw_items(buffer.items(), dx, dy); }
void pml_bin_flush(const pml_bin_buffer_t& buffer, size_t first, size_t last, float dx, float dy)
{
    const std::vector<pml_item_t>& items = buffer.items();
    // Draws items first to last minus one, with last clamped to the item count; an empty or
    // inverted range draws nothing.
    last = std::min(last, items.size());
    if (first < last)
        draw_items(std::span<const pml_item_t>(items).subspan(first, last - first), dx, dy);
}
void pml_colormod(unsigned color) { render_state.colormod = color; }

const std::vector<pml_drawn_t>& pml_drawn() { return render_state.drawn; }
void pml_draw_clear() { render_state.drawn.clear(); }

void pml_draw_truncate(const size_t count)
{
    // Only shrinks the list; a larger count changes nothing.
    if (count < render_state.drawn.size())
        render_state.drawn.resize(count);
}

void pml_draw_drop_before(const int frame)
{
    // Keeps entries stamped in frame `frame` or later.
    std::erase_if(render_state.drawn, [frame](const pml_drawn_t& drawn) { return drawn.frame < frame; });
}
