/*
 * Turns one UI event into a dialog answer: a press of the yes or no button, or a released Enter or
 * Esc key.
 */
#include "screens/dialog_answer.h"

#include "engine/ui_view.h"
#include "engine/ui_action.h"

dialog_answer_t dialog_answer(const ui_view_t* view, const int code, const void* param, const int yes_id,
                              const int no_id)
{
    if (code == ui_action_pressed && view && (view->id == yes_id || view->id == no_id))
        return {true, view->id == yes_id, false};
    // Any other event, or a key event without its parameter, answers nothing.
    if (code != ui_action_key_up || !param)
        return {};
    const int key = static_cast<const ui_key_param_t*>(param)->key;
    if (key != dialog_enter_key && key != dialog_escape_key)
        return {};
    return {true, key == dialog_enter_key, true};
}
