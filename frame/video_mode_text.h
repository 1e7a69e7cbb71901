#pragma once

// Whether `text`, written as "r_mode" is ("WIDTHxHEIGHTxBITSxRATE", the fields left off at the end
// keeping their defaults), names a mode some display can have: one to four whole numbers, sizes from 1
// to 16384, bits from 8 to 32, a refresh rate from 0 (the device's own) to 1000.
bool video_mode_text_possible(const char* text);
