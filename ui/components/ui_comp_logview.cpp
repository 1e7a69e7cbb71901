#include "ui/components/ui_comp_logview.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/gfx_view.h"
#include "engine/lcl.h"
#include "engine/log.h"
#include "engine/pml_font.h"
#include "engine/ui.h"
#include "common/engine_api.h"
#include "ui/components/ui_markup_view.h"

const evalue_def_t ui_comp_logview_t::evd_offset = evalue_member(
    "offset", evalue_int, sizeof(int32_t), evalue_bind<&ui_comp_logview_t::history_offset>, &ui_view_t::evd_id, "0");

namespace {

// Where "</verbatim>" stands in `text`, in any case; npos when nowhere.
size_t find_closing_verbatim(std::string_view text)
{
    static constexpr std::string_view closing = "</verbatim>";
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    const auto found = std::search(text.begin(), text.end(), closing.begin(), closing.end(), same);
    return found == text.end() ? std::string_view::npos : static_cast<size_t>(found - text.begin());
}

// A message as one line of markup: its text shown as written, so that a message about bad markup cannot
// make another one, but its colour escapes left outside the verbatim runs, so that they colour the text
// as the messages mean them to instead of showing as a backslash and a letter. Its text keys are
// translated first, as markup shows them: a verbatim run shows a key as written ("@@ui_week@@").
std::string log_line_markup(std::string_view written)
{
    const std::string translated = pml_is_localized() ? lcl_translate_text(written) : std::string(written);
    const std::string_view message(translated);
    std::string line;
    const auto add_verbatim = [&line](std::string_view text) {
        // A closing tag in the text itself would end the run early: the run is cut after its '<', and the
        // rest of the tag goes into the next run.
        while (!text.empty()) {
            const size_t closing = find_closing_verbatim(text);
            const size_t length = closing == std::string_view::npos ? text.size() : closing + 1;
            line.append("<VERBATIM>").append(text.substr(0, length)).append("</VERBATIM>");
            text.remove_prefix(length);
        }
    };
    size_t run = 0;
    for (size_t i = 0; i + 1 < message.size(); ++i) {
        if (message[i] != '\\' || log_colour_escape_letters.find(message[i + 1]) == std::string_view::npos)
            continue;
        add_verbatim(message.substr(run, i - run));
        line.append(message.substr(i, 2));
        run = i + 2;
        ++i;
    }
    add_verbatim(message.substr(run));
    return line;
}

}  // namespace

ui_comp_logview_t::ui_comp_logview_t() { class_flags |= ui_class_markup; }

void ui_comp_logview_t::handler()
{
    ui_view_t::handler();
    if (!ui_markup_view_visible(this, window_item, built, false))
        return;
    countdown -= api::sys_get_lastdelta();
    if (built && countdown > 0.0f)
        return;
    countdown = ui_logview_refresh;
    build_lines();
    if (ui_view_invalidate_layer(this, window_item, true))
        built = true;
}

void ui_comp_logview_t::build_lines()
{
    const pml_font_t& font = pml_font_get(pml_font_find(pml_default_font_path));
    const float ascent = static_cast<float>(font.ascent);
    const float descent = static_cast<float>(font.descent);

    const int count = api::message_history_count();
    if (count <= 0 || history_offset < 0)
        history_offset = 0;
    else if (history_offset >= count)
        history_offset = count - 1;

    // The lines fill the hit area when the script gave one, else the rectangle.
    const pml_rect_t box = area.left == ui_area_unset ? rect : area;
    const bool reference_units = (view_flags & ui_view_reference_units) != 0;
    int reference_width = 0;
    int reference_height = 0;
    ui_get_reference_mode(&reference_width, &reference_height);
    gfx_params_t device{};
    api::gfx_get_params(&device);
    const float pixel = reference_units && device.height > 0 && reference_height > 0
                            ? static_cast<float>(reference_height) / static_cast<float>(device.height)
                            : 1.0f;

    markup.reset();
    pml_set_bounds(box, reference_units);
    float position = box.top;
    int index = history_offset;
    bool more_line = history_offset != 0;
    while (position > box.bottom) {
        std::string line = ui_logview_more_line;
        if (!more_line) {
            if (index >= count)
                break;
            const char* const text = api::message_history(index++);
            line = log_line_markup(text ? text : "");
        }
        more_line = false;
        pml_reset();
        pml_render(line.c_str());
        const bool fetched = pml_buffer_get(scratch, false);
        pml_reset();
        pml_rect_t bounds;
        if (!fetched || !scratch.get_bounds(bounds)) {
            position -= ascent + descent;
            continue;
        }
        const float top = std::floor(position / pixel + 0.5f) * pixel;
        scratch.offset(0.0f, top - bounds.top);
        for (size_t i = 0; i < scratch.count(); ++i)
            if (scratch.item(i).box.bottom < box.bottom)
                scratch.item(i).flags |= pml_item_hidden;
        if (!markup.append_from(scratch))
            break;
        position -= std::max(ascent + descent, bounds.top - bounds.bottom + descent);
    }
}

void ui_comp_logview_t::pml_precache() { ui_markup_view_precache(this, window_item, built, markup); }
