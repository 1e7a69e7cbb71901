// The CB radio of the player's truck: the six-line menu, the lines said by the player and the AI
// truck drivers, their replies and the timeouts.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/def_obj.h"
#include "engine/input.h"
#include "engine/snd.h"
#include "common/engine_api.h"
#include "common/impulses.h"
#include "common/hud_components.h"
#include "vehicles/player/car_player.h"
#include "vehicles/player/player_cb_radio.h"
#include "vehicles/body/make_files.h"
#include "vehicles/links/player_links.h"

namespace {

// Kinds of lines (`say`'s kind 0 items).
enum line_t : int32_t { weather_ask = 0, traffic_ask = 2, generic_reply = 4, generic_comment = 5, crazy_reply = 6 };
// Kinds of questions and answers.
enum topic_t : int32_t { topic_weather = 0, topic_traffic = 1, topic_comment = 2, answer_reply = 2, answer_cops = 3 };

// say() sets the driver card's timer to this on every line; when update() runs it down to zero the
// driver panel is hidden.
constexpr float card_seconds = 20.0f;
// A question or answer still waiting after this long is dropped in update(), even when no AI truck
// driver is there to respond.
constexpr float conversation_seconds = 20.0f;
// How long a line without sound is taken to last.
constexpr float silent_line_seconds = 2.5f;

const char* const menu_nobody_asked =
    "<color value=FFFFFFFF>1. @@vom_weather_ask@@<br><color value=FF808080>2. @@vom_weather_answ@@<br><color "
    "value=FFFFFFFF>3. @@vom_traffic_ask@@<br><color value=FF808080>4. @@vom_traffic_answ@@<br><color "
    "value=FF808080>5. @@vom_generic_reply@@<br><color value=FFFFFFFF>6. @@vom_generic_comment@@";
// Main menu after an AI driver asked: the colours of menu_nobody_asked swapped, so the answers and
// the reply stand out.
const char* const menu_ai_asked =
    "<color value=FF808080>1. @@vom_weather_ask@@<br><color value=FFFFFFFF>2. @@vom_weather_answ@@<br><color "
    "value=FF808080>3. @@vom_traffic_ask@@<br><color value=FFFFFFFF>4. @@vom_traffic_answ@@<br><color "
    "value=FFFFFFFF>5. @@vom_generic_reply@@<br><color value=FF808080>6. @@vom_generic_comment@@";
// Weather submenu (state 1): key N answers with item N-1, matching say()'s nice, light rain, heavy
// rain and snow sets; keys 5 and 6 fall outside 0..3 and say() returns without a line.
const char* const menu_weather =
    "<color value=FFFFFFFF>1. @@vom_weather_nice@@<br>2. @@vom_weather_rain_l@@<br>3. @@vom_weather_rain_h@@<br>4. "
    "@@vom_weather_snow@@<br>";
const char* const menu_traffic =
    "<color value=FFFFFFFF>1. @@vom_traffic_good@@<br>2. @@vom_traffic_light@@<br>3. @@vom_traffic_heavy@@<br>4. "
    "@@vom_traffic_cops@@<br>";

// A random index from 0 to `top`, the ends half as likely as the others.
int32_t pick(int32_t top) { return static_cast<int32_t>(std::lround(api::sys_rand() * static_cast<float>(top))); }

}  // namespace

void player_cb_radio_t::bind_keys()
{
    truck_.huds().text(truck_hud_cb_menu_text, menu_nobody_asked);
    // Names impulses impulse_cb_first+0..6 as vo_1..vo_7 and binds the number keys 1..7 to them; a
    // missing impulse record is only left unnamed, and its key is still bound.
    for (int i = 0; i < 7; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "vo_%d", i + 1);
        if (inp_impulse_t* const record = api::inp_impulse_get(impulse_cb_first + i))
            std::snprintf(record->name, sizeof record->name, "%s", name);
        const char key[2] = {static_cast<char>('1' + i), '\0'};
        api::bind_add_imp(key, name, 2, 0);
    }
}

void player_cb_radio_t::release_sound()
{
    if (sound_)
        api::snd_delete(sound_);
    sound_ = nullptr;
}

void player_cb_radio_t::say(int32_t speaker, int32_t kind, int32_t item)
{
    char name[64] = "";
    int32_t voice = 0;
    {
        // The speaker's name and voice come from the economy part; without it, or when the lookup
        // fails, the player's name is empty, an AI driver's is ?, and voice stays 0.
        const held_part_t<player_economy_t> economy(truck_.links().economy_link);
        if (!economy.get() || !economy.get()->cb_speaker(speaker, name, speaker == -1 ? 32 : 33, voice))
            std::snprintf(name, sizeof name, "%s", speaker == -1 ? "" : "?");
    }
    card_timer_ = card_seconds;
    const bool player = speaker == -1;
    char file[64] = "";
    if (kind == 0) {
        // Kind 0 items are line_t values, and each picks one of several files; for example
        // generic_comment gives gen_comment_0.def to gen_comment_9.def.
        switch (item) {
        case weather_ask:
            std::snprintf(file, sizeof file, "weather_ask_%d.def", pick(4));
            break;
        case traffic_ask:
            std::snprintf(file, sizeof file, "traffic_ask_%d.def", pick(1));
            break;
        case generic_reply:
            std::snprintf(file, sizeof file, "gen_reply_%d.def", pick(5));
            break;
        case generic_comment:
            std::snprintf(file, sizeof file, "gen_comment_%d.def", pick(9));
            break;
        case crazy_reply:
            std::snprintf(file, sizeof file, "crazy_reply_%d.def", pick(3));
            break;
        default:
            return;
        }
        // A question records its topic, and partner_ records who asked; -1 means the player asked,
        // which makes update() wait for the AI driver's answer. The player's comment counts as a
        // question and the player's generic reply as an answer.
        if (item == weather_ask || item == traffic_ask) {
            question_ = item == weather_ask ? topic_weather : topic_traffic;
            partner_ = speaker;
            question_timer_ = 0.0f;
        } else if (item == generic_comment && player) {
            question_ = topic_comment;
            partner_ = -1;
            question_timer_ = 0.0f;
        } else if (item == generic_reply && player) {
            answer_ = answer_reply;
            answer_timer_ = 0.0f;
            partner_ = -1;
        }
    } else if (kind == 1 && item >= 0 && item <= 3) {
        static const char* const sets[] = {"nice_", "lrain_", "hrain_", "snow_"};
        // Example: item 2 gives weather_answ_hrain_0..2.def. Only the player's answer is kept, as
        // topic_weather, for update() to compare with ai_question_.
        std::snprintf(file, sizeof file, "weather_answ_%s%d.def", sets[item], pick(2));
        if (player) {
            answer_ = topic_weather;
            answer_timer_ = 0.0f;
        }
    } else if (kind == 2 && item >= 0 && item <= 3) {
        static const char* const sets[] = {"good_", "light_", "heavy_", "cop_"};
        std::snprintf(file, sizeof file, "traffic_answ_%s%d.def", sets[item],
                      pick(item == 0 ? 5 : (item == 3 ? 2 : 3)));
        if (player) {
            answer_ = item == 3 ? answer_cops : topic_traffic;
            answer_timer_ = 0.0f;
        }
    } else {
        return;
    }
    say_line(voice, name, file);
}

void player_cb_radio_t::say_line(int32_t voice, const char* speaker_name, const char* file)
{
    char path[128];
    std::snprintf(path, sizeof path, "/defs/voices/%s", file);
    // The def holds the text and one sound name per voice, under keys voice0, voice1 and so on; a
    // def that fails to load is reported, and nothing is shown or played.
    const make_def_t voice_def(path, "voice");
    const def_obj_t* const object = voice_def.object;
    if (!object) {
        api::error("Unable to load def %s", path);
        return;
    }
    char key[24];
    std::snprintf(key, sizeof key, "voice%d", voice);
    const char* const value = object->get_value(key);
    char sound_name[128];
    std::snprintf(sound_name, sizeof sound_name, "%s", value ? value : "");
    const char* const text = object->get_value("text");
    char line[256];
    std::snprintf(line, sizeof line, "%s: %s", speaker_name, text ? text : "");
    static_cast<pager_owner_t&>(truck_).pager_message(line, 0);
    if (sound_name[0]) {
        // Only one CB sound lives at a time: the previous one is deleted before the new one is
        // made.
        release_sound();
        sound_ = api::snd_new(sound_name, 8, 10);
        if (sound_)
            api::snd_play(sound_);
    }
}

bool player_cb_radio_t::line_finished(float timer) const
{
    if (sound_)
        return !api::snd_playing(sound_);
    return timer >= silent_line_seconds;
}

void player_cb_radio_t::update(float dt)
{
    // Without a traffic part ai_driver stays -1, so nobody responds and pending lines only time
    // out.
    int32_t ai_driver = -1, traffic_level = 0;
    {
        const held_part_t<player_traffic_t> traffic(truck_.links().traffic_link);
        if (traffic.get()) {
            ai_driver = traffic.get()->ai_truck_driver();
            traffic_level = traffic.get()->level();
        }
    }
    bool skip_answer = false;
    if (question_ != -1 && partner_ == -1) {
        question_timer_ += dt;
        if (!line_finished(question_timer_)) {
            // While the player's question is still running with no sound behind it, the answer
            // branch below is skipped this frame.
            skip_answer = !sound_;
        } else if (ai_driver >= 0) {
            truck_.show_driver_panel(true, ai_driver);
            // The AI driver answers from the world: snow gives item 3, otherwise the rain level is
            // used as the item, and traffic gives the traffic level. A comment gets a comment back
            // only half the time.
            if (question_ == topic_weather)
                say(ai_driver, 1, truck_.snow_level() != 0 ? 3 : truck_.rain_level());
            else if (question_ == topic_traffic)
                say(ai_driver, 2, traffic_level);
            else if (api::sys_rand() < 0.5f)
                say(ai_driver, 0, generic_comment);
            question_ = -1;
        }
        if (question_timer_ > conversation_seconds)
            question_ = -1;
    }
    if (!skip_answer && answer_ != -1) {
        answer_timer_ += dt;
        // Every answer is cleared after its line ends, whether it got a response or not. Example:
        // an AI driver asked about weather (ai_question_ 0) and the player answered weather
        // (answer_ 0), so the driver replies; a traffic answer instead gets crazy_reply.
        if (line_finished(answer_timer_) && ai_driver >= 0) {
            truck_.show_driver_panel(true, ai_driver);
            if (answer_ == answer_cops)
                say(ai_driver, 0, generic_reply);
            else if (partner_ != -1 && answer_ == ai_question_)
                say(ai_driver, 0, generic_reply);
            else if (partner_ != -1 && ai_question_ == topic_comment)
                say(ai_driver, 0, generic_comment);
            else if (partner_ != -1)
                say(ai_driver, 0, crazy_reply);
            answer_ = -1;
        }
        if (answer_timer_ > conversation_seconds)
            answer_ = -1;
    }
    if (card_timer_ > 0.0f) {
        card_timer_ -= dt;
        if (card_timer_ <= 0.0f) {
            card_timer_ = 0.0f;
            truck_.show_driver_panel(false, -1);
        }
    }
    if (state_ == -1)
        return;
    const bool ai_asked = question_ != -1 && partner_ != -1;
    bool any_key = false;
    // A pressed key resets the input's switch timer, so a new choice needs 0.2 s since the last
    // one.
    if (truck_.input().switch_timer() > 0.2f) {
        for (int c = 0; c < 6; ++c) {
            if (api::inp_impulse_value(impulse_cb_first + c, 2) == 0.0f)
                continue;
            any_key = true;
            // One press says one line: a key still held once its line was said chooses nothing more,
            // or a press longer than the debounce time would say the line again.
            if (choice_made_)
                break;
            // The grey lines of the main menu wait for an AI driver's question.
            if (state_ == 0 && !ai_asked && (c == 1 || c == 3 || c == 4))
                break;
            truck_.input().set_switch_timer(0.0f);
            // On the main menu key 2 opens the weather answers and key 4 the traffic answers.
            // Other keys say a line of kind state_ with the key's index as item, so keys 1, 3, 5
            // and 6 give weather_ask, traffic_ask, generic_reply and generic_comment.
            if (state_ == 0 && c == 1)
                state_ = 1;
            else if (state_ == 0 && c == 3)
                state_ = 2;
            else {
                say(-1, state_, c);
                choice_made_ = 1;
            }
            break;
        }
        // After a line is said, the menu closes only once every key is released.
        if (choice_made_ && !any_key) {
            truck_.huds().show(truck_hud_cb_menu, false);
            state_ = drawn_ = -1;
            choice_made_ = 0;
            return;
        }
    }
    // The text is redrawn only when state_ differs from drawn_; toggle_menu() and the close set
    // drawn_ to -1 so the next opening draws.
    if (state_ != drawn_) {
        const char* text = state_ == 1   ? menu_weather
                           : state_ == 2 ? menu_traffic
                                         : (ai_asked ? menu_ai_asked : menu_nobody_asked);
        truck_.huds().text(truck_hud_cb_menu_text, text);
        drawn_ = state_;
    }
}

void player_cb_radio_t::call_in(int32_t driver)
{
    if (api::sys_rand() > 0.6f)
        return;
    // pick(2) gives topic 0, 1 or 2: weather, traffic or a comment.
    ask(driver, pick(2));
}

void player_cb_radio_t::ask(int32_t driver, int32_t topic)
{
    truck_.show_driver_panel(true, driver);
    question_ = topic;
    // ai_question_ outlives question_ so update() can match the player's later answer to what was
    // asked. Setting partner_ to the driver keeps update()'s question branch off.
    ai_question_ = topic;
    partner_ = driver;
    question_timer_ = 0.0f;
    say(driver, 0, topic == topic_weather ? weather_ask : (topic == topic_traffic ? traffic_ask : generic_comment));
}

void player_cb_radio_t::toggle_menu()
{
    state_ = state_ == -1 ? 0 : -1;
    if (state_ == -1)
        drawn_ = -1;
    truck_.huds().show(truck_hud_cb_menu, state_ != -1);
}
