/*
 * Writes the window scripts for the options host, its three pages, the options.informer window and
 * the mode test dialog, so each handler finds components with the ids it reads. SetUp runs the
 * base set-up and then writes the files. A test then calls open_options, which starts the menu
 * world and clicks main menu button 30. The static helpers look components up by window group,
 * name and id, and read or drive them as a player would: list rows and selection, button state,
 * slider values and console variables. Most lookups that miss return an empty result, false, -1 or
 * "(none)" instead of failing.
 */
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "../game/game_flow_fixture.h"
#include "ui/components/ui_comp_button.h"
#include "ui/components/ui_comp_list.h"
#include "ui/components/ui_dropbutton_group.h"
#include "ui/components/ui_slider_base.h"

// The menu world with the options' windows: the host, the three pages, the capture prompt and the
// mode test, each with the components its handler reads (plain looks, laid out in a column).
class options_test_t : public game_flow_test_t {
protected:
    // One component of a test window: its kind ("button", "radio" pair members, "slider", "text",
    // "drop", "list") and id.
    using part_t = std::pair<std::string, int>;

    void SetUp() override
    {
        game_flow_test_t::SetUp();
        // The host's tab buttons 3000, 3001 and 3002 form one radio group: the "radios" entry
        // opens it and the two "radio" entries join it. The host gets its own rect, while the
        // pages take the default one.
        write_data_file(
            "ui/options/moptionsbase.esc",
            window_script("menu.optionsbase", {{"radios", 3000}, {"radio", 3001}, {"radio", 3002}}, "112 912 744 696"));
        // The graphics page. The tests use drop-downs 10 (device), 30 (size), 32 (refresh), 80
        // (texture depth) and 100 (filter), and sliders 70 (scale) and 120 (view distance). They
        // also use the detail group 130 to 132 and buttons 150 and 160 (presets), 1000 (apply),
        // 1001 (back) and 1100 (defaults).
        write_data_file(
            "ui/options/moptions1.esc",
            window_script("menu.options1",
                          {{"drop", 10},    {"drop", 30},    {"drop", 32},     {"radios", 40},   {"radio", 41},
                           {"radios", 50},  {"radio", 51},   {"radios", 60},   {"radio", 61},    {"slider", 70},
                           {"drop", 80},    {"drop", 90},    {"drop", 100},    {"slider", 110},  {"slider", 120},
                           {"radios", 130}, {"radio", 131},  {"radio", 132},   {"slider", 140},  {"button", 150},
                           {"button", 160}, {"button", 170}, {"button", 1000}, {"button", 1001}, {"button", 1100}}));
        write_data_file(
            "ui/options/moptions2.esc",
            window_script("menu.options2",
                          {{"list", 10},    {"slider", 30},  {"drop", 40},     {"radios", 50},   {"radio", 55},
                           {"radios", 60},  {"radio", 65},   {"slider", 70},   {"slider", 80},   {"text", 90},
                           {"slider", 92},  {"text", 100},   {"slider", 102},  {"text", 110},    {"slider", 112},
                           {"text", 116},   {"radios", 200}, {"radio", 205},   {"radios", 210},  {"radio", 215},
                           {"radios", 220}, {"radio", 225},  {"button", 1000}, {"button", 1001}, {"text", 999}}));
        // The sound page has drop-downs 100 (device) and 110 (mixing rate), volume sliders 120 and
        // 130, four radio pairs from 140 to 175, and button 1000, which puts the defaults back.
        write_data_file("ui/options/moptions3.esc", window_script("menu.options3", {{"drop", 100},
                                                                                    {"drop", 110},
                                                                                    {"slider", 120},
                                                                                    {"slider", 130},
                                                                                    {"radios", 140},
                                                                                    {"radio", 145},
                                                                                    {"radios", 150},
                                                                                    {"radio", 155},
                                                                                    {"radios", 160},
                                                                                    {"radio", 165},
                                                                                    {"radios", 170},
                                                                                    {"radio", 175},
                                                                                    {"button", 1000},
                                                                                    {"button", 1001}}));
        write_data_file("ui/options/minformer.esc",
                        window_script("options.informer", {{"text", 1}}, "262 762 444 324"));
        // The mode test dialog; the tests click its button 20 to keep a new mode.
        write_data_file(
            "ui/dialog/gfxtest.esc",
            window_script("dialog.gfxtest", {{"text", 10}, {"button", 20}, {"button", 21}}, "262 762 484 284"));
    }

    // A window script of `handler` with `parts` in rows of four; a "radios" part opens a new radio group
    // that the following "radio" parts join.
    static std::string window_script(const std::string& handler, const std::vector<part_t>& parts,
                                     const std::string& rect = "0 1024 688 0")
    {
        // The handler entity comes first, then the window, whose components follow at one level of
        // indent.
        std::string script = "entity ui.handler." + handler + " { }\nentity ui.window { rect = " + rect + ";\n";
        bool in_group = false;
        for (size_t i = 0; i < parts.size(); ++i) {
            const auto& [kind, id] = parts[i];
            // Parts go four to a row, 250 apart across and 40 apart down, each 200 wide and 30
            // tall. Part 5 sits in column 1 of row 1, so left is 260, top is 640 and its box reads
            // "260 460 640 610".
            const float left = 10.0f + static_cast<float>(i % 4) * 250.0f;
            const float top = 680.0f - static_cast<float>(i / 4) * 40.0f;
            const std::string box =
                std::to_string(static_cast<int>(left)) + " " + std::to_string(static_cast<int>(left + 200)) + " " +
                std::to_string(static_cast<int>(top)) + " " + std::to_string(static_cast<int>(top - 30));
            // Any part that is not a "radio" ends an open group. Two "radios" entries in a row
            // therefore give two groups, the first with one button. A part of an unknown kind
            // writes no entity but still closes the group.
            if (in_group && kind != "radio") {
                script += "    }\n";
                in_group = false;
            }
            if (kind == "radios") {
                // The group itself has an empty rect; only its buttons are laid out.
                script += "    entity ui.comp.group { rect = 0 0 0 0;\n";
                in_group = true;
            }
            const std::string line = "id = " + std::to_string(id) + "; rect = " + box + ";";
            // The group opener and its members are all radio buttons, so the opener is the group's
            // first choice.
            if (kind == "radios" || kind == "radio")
                script += "    entity ui.comp.common.button { " + line + " button_type = radio; }\n";
            else if (kind == "button")
                script +=
                    "    entity ui.comp.common.button { " + line + " tooltip = tip" + std::to_string(id) + "; }\n";
            else if (kind == "slider")
                script += "    entity ui.comp.common.slider { " + line + " }\n";
            else if (kind == "text")
                script += "    entity ui.comp.common.text { " + line + " value = \" \"; tooltip = tip" +
                          std::to_string(id) + "; }\n";
            else if (kind == "list")
                script += "    entity ui.comp.common.list { id = " + std::to_string(id) +
                          "; rect = " + std::to_string(static_cast<int>(left)) + " " +
                          std::to_string(static_cast<int>(left + 200)) + " " + std::to_string(static_cast<int>(top)) +
                          " " + std::to_string(static_cast<int>(top - 30)) + "; item_height = 10; }\n";
            else if (kind == "drop")
                script += "    entity ui.comp.common.dropdown { " + line +
                          " list_management = true;\n        entity ui.comp.common.list { rect = 0 200 300 200; "
                          "item_height = 10; }\n    }\n";
        }
        // A group still open after the last part is closed before the window's brace.
        if (in_group)
            script += "    }\n";
        return script + "}\n";
    }

    // Starts the menu world and opens the options from the main menu's button 30.
    void open_options()
    {
        start();
        settle();
        // Main menu button 30 opens the options. ASSERT here returns only from this helper, so a
        // caller that must stop on failure needs its own check, as the page fixtures do with the
        // handler.
        ASSERT_TRUE(click(window("menu", "main"), 30));
        settle();
        // The host window sits in group "optionsmenu", not in "menu" where the pages are.
        ASSERT_NE(window("optionsmenu", "optionsbase"), nullptr);
    }

    template <typename handler_t> static handler_t* page(const char* group, const char* name)
    {
        // Returns null when the window holds a handler of another type.
        return dynamic_cast<handler_t*>(window_handler(window(group, name)));
    }

    static ui_view_t* find(const char* group, const char* name, int id)
    {
        return ui_driver_find(window(group, name), id);
    }

    // The list inside drop-down (or list) `id`.
    static ui_comp_list_t* list_of(const char* group, const char* name, int id)
    {
        ui_view_t* view = find(group, name, id);
        // A drop-down gives the list it manages. Otherwise the view counts only if it is itself a
        // list, and anything else gives null.
        if (auto* drop = dynamic_cast<ui_dropbutton_group_t*>(view))
            return drop->list;
        return dynamic_cast<ui_comp_list_t*>(view);
    }

    // The texts of a list's rows.
    static std::vector<std::string> rows(const ui_comp_list_t* list)
    {
        std::vector<std::string> texts;
        // A null list gives no rows.
        for (int i = 0; list && i < list->count(); ++i)
            texts.emplace_back(list->item_pml_at(i));
        return texts;
    }

    // The markup of the selected row, or "" for none.
    static std::string selected(const ui_comp_list_t* list)
    {
        // A negative selection means no row is picked.
        return list && list->selection >= 0 ? list->item_pml_at(list->selection) : "";
    }

    // Picks row `index` as a click would: the handler hears 22.
    static void pick(ui_comp_list_t* list, int index) { list->select_item(index, true); }

    static bool pressed(const char* group, const char* name, int id)
    {
        // Returns false both for a missing component and for one that is not a button.
        const auto* button = dynamic_cast<const ui_comp_button_t*>(find(group, name, id));
        return button && button->pressed;
    }

    static int slider_value(const char* group, const char* name, int id)
    {
        const auto* slider = dynamic_cast<const ui_slider_base_t*>(find(group, name, id));
        // A result of -1 marks a missing slider.
        return slider ? slider->get_int_value() : -1;
    }

    // Moves slider `id` to `value` and sends its change, as a drag would.
    static void slide(const char* group, const char* name, int id, int value)
    {
        if (auto* slider = dynamic_cast<ui_slider_base_t*>(find(group, name, id)))
            slider->set_int_value(value, true);
    }

    static std::string cvar(const char* name)
    {
        const cvar_t* variable = api::cvar_get(name);
        // "(none)" keeps a missing variable apart from one whose value is empty, as s_device is
        // after no sound is picked.
        return variable ? variable->value() : "(none)";
    }
    static void set_cvar(const char* name, const char* text)
    {
        // An unknown name is ignored.
        if (cvar_t* variable = api::cvar_get(name))
            variable->set(text);
    }
};
