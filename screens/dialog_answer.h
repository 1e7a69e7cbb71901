#pragma once

class ui_view_t;

// How the truck shop's dialogs are answered: by their two buttons, or by a key (Enter confirms, Esc
// leaves).

// Key codes of Enter and Esc.
constexpr int dialog_enter_key = 28;
constexpr int dialog_escape_key = 1;

// What one event said to a dialog.
struct dialog_answer_t {
    // The event answered the dialog at all.
    bool answered = false;
    // It said yes (the yes button or Enter); else no.
    bool yes = false;
    // It was a key (Enter or Esc let go, code 8) rather than a button press.
    bool by_key = false;
};

// The answer of event `code` on `view` with `param`: a press of the button `yes_id` or `no_id`, or Enter
// or Esc let go.
dialog_answer_t dialog_answer(const ui_view_t* view, int code, const void* param, int yes_id, int no_id);
