#pragma once

struct c_item_t;

// Shows `window` unless it is shown already: showing brings a window to the front of the others, so a
// window shown before keeps its place.
void ui_show_if_hidden(c_item_t* window);
