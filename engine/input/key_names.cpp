/*
 * Turns trigger codes into the names scripts and trigger lookups use, and scan codes into the
 * characters they type. key_name_of tries, in order, the keyboard table (falling back to
 * "key<code>"), the six mouse axes, then each numbered range, whose names count from 1.
 * key_character looks a scan code up in rows of consecutive keys. input_state_reset copies these
 * names into the trigger table, where input_trigger_named matches them case-insensitively.
 */
#include "key_names.h"

#include <cstdio>
#include <cstring>

#include "input_state.h"

namespace {

// Keyboard scan codes with a name. The Pause key reads as 69, which the game reserves beside Esc and F1.
struct key_name_t {
    // The scan code the name belongs to.
    uint32_t code;
    const char* name;
};

// key_name_of scans this table linearly and returns the first entry with the code.
constexpr key_name_t key_names[] = {
    {0x01, "esc"},     {0x02, "1"},         {0x03, "2"},     {0x04, "3"},          {0x05, "4"},      {0x06, "5"},
    {0x07, "6"},       {0x08, "7"},         {0x09, "8"},     {0x0A, "9"},          {0x0B, "0"},      {0x0C, "-"},
    {0x0D, "="},       {0x0E, "backspace"}, {0x0F, "tab"},   {0x10, "q"},          {0x11, "w"},      {0x12, "e"},
    {0x13, "r"},       {0x14, "t"},         {0x15, "y"},     {0x16, "u"},          {0x17, "i"},      {0x18, "o"},
    {0x19, "p"},       {0x1A, "["},         {0x1B, "]"},     {0x1C, "enter"},      {0x1D, "lctrl"},  {0x1E, "a"},
    {0x1F, "s"},       {0x20, "d"},         {0x21, "f"},     {0x22, "g"},          {0x23, "h"},      {0x24, "j"},
    {0x25, "k"},       {0x26, "l"},         {0x27, ";"},     {0x28, "'"},          {0x29, "`"},      {0x2A, "lshift"},
    {0x2B, "\\"},      {0x2C, "z"},         {0x2D, "x"},     {0x2E, "c"},          {0x2F, "v"},      {0x30, "b"},
    {0x31, "n"},       {0x32, "m"},         {0x33, ","},     {0x34, "."},          {0x35, "/"},      {0x36, "rshift"},
    {0x37, "num*"},    {0x38, "lalt"},      {0x39, "space"}, {0x3A, "capslock"},   {0x3B, "F1"},     {0x3C, "F2"},
    {0x3D, "F3"},      {0x3E, "F4"},        {0x3F, "F5"},    {0x40, "F6"},         {0x41, "F7"},     {0x42, "F8"},
    {0x43, "F9"},      {0x44, "F10"},       {0x45, "pause"}, {0x46, "scrolllock"}, {0x47, "num7"},   {0x48, "num8"},
    {0x49, "num9"},    {0x4A, "num-"},      {0x4B, "num4"},  {0x4C, "num5"},       {0x4D, "num6"},   {0x4E, "num+"},
    {0x4F, "num1"},    {0x50, "num2"},      {0x51, "num3"},  {0x52, "num0"},       {0x53, "num."},   {0x57, "F11"},
    {0x58, "F12"},     {0x9C, "numenter"},  {0x9D, "rctrl"}, {0xB5, "num/"},       {0xB7, "sysrq"},  {0xB8, "ralt"},
    {0xC5, "numlock"}, {0xC7, "home"},      {0xC8, "up"},    {0xC9, "pgup"},       {0xCB, "left"},   {0xCD, "right"},
    {0xCF, "end"},     {0xD0, "down"},      {0xD1, "pgdn"},  {0xD2, "insert"},     {0xD3, "delete"},
};

// The mouse's axis triggers in the order of input_mouse_axis_t.
constexpr const char* mouse_axis_names[input_code_mouse_axis_count] = {"mouseleft", "mouseright", "mouseup",
                                                                       "mousedown", "wheelup",    "wheeldown"};

// Codes named by a prefix and their number from 1 within the range ("mouse1", "joy3", ...).
struct numbered_range_t {
    // The range's first code, which takes the name "<prefix>1".
    uint32_t first;
    uint32_t count;
    const char* prefix;
};

constexpr numbered_range_t numbered_ranges[] = {
    {inp_code_mouse_first, inp_code_mouse_count, "mouse"},
    {inp_code_joy_button_first, inp_code_joy_button_count, "joy"},
    {inp_code_pov_first, inp_code_pov_count, "pov"},
    {inp_code_joystick_first, inp_code_joystick_count, "joystick"},
};

}  // namespace

std::string key_name_of(uint32_t code)
{
    // 24 bytes hold "joystick" plus any 32-bit number and the terminator.
    char name[24];
    if (code >= 1 && code <= inp_code_key_last) {
        for (const key_name_t& key : key_names)
            if (key.code == code)
                return key.name;
        // An unlisted code in the keyboard range still gets a name, so it still gets a trigger:
        // code N reads "keyN".
        snprintf(name, sizeof name, "key%u", code);
        return name;
    }
    if (code >= input_code_mouse_axis_first && code < input_code_mouse_axis_first + input_code_mouse_axis_count)
        return mouse_axis_names[code - input_code_mouse_axis_first];
    for (const numbered_range_t& range : numbered_ranges) {
        if (code >= range.first && code < range.first + range.count) {
            // Numbers count from 1, so the range's first code gives "mouse1" and the next
            // "mouse2".
            snprintf(name, sizeof name, "%s%u", range.prefix, code - range.first + 1);
            return name;
        }
    }
    // An empty name leaves the code's trigger unnamed, which input_trigger_at and
    // input_trigger_named treat as no trigger.
    return {};
}

// Characters of the keys of a US keyboard by scan code, without and with Shift.
char key_character(uint32_t scan, bool shift)
{
    // Each row covers consecutive scan codes, starting at the code in the first byte of its first
    // string; the plain string's length gives how many keys it covers, and the shifted string has
    // the same length.
    static const char* const rows[][3] = {
        // first scan code, plain, shifted
        {"\x02", "1234567890-=", "!@#$%^&*()_+"},
        {"\x10", "qwertyuiop[]", "QWERTYUIOP{}"},
        {"\x1E", "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {"\x2B", "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    // Space lies outside every row, so it is tested on its own.
    if (scan == 0x39)
        return ' ';
    for (const auto& row : rows) {
        // Read through unsigned char so a first code above 127 would not turn negative.
        const uint32_t first = static_cast<unsigned char>(row[0][0]);
        const size_t count = strlen(row[1]);
        // For example, scan 0x11 without Shift falls in the second row (first 0x10, 12 keys) at
        // index 1, giving 'w'; with Shift it gives 'W'.
        if (scan >= first && scan < first + count)
            return (shift ? row[2] : row[1])[scan - first];
    }
    // Keys outside all rows, such as Tab or Enter, type nothing.
    return 0;
}
