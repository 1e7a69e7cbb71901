#pragma once
#include <cstddef>

// Longest name and value text a variable takes, and the largest magnitude of a real variable's value:
// a "set" beyond them, or of a text that is no number to an integer or real variable, is refused with a
// message naming the file being run, the variable and the value, and the value in force stays.
constexpr size_t cvar_name_limit = 63;
constexpr size_t cvar_text_limit = 1023;
constexpr double cvar_real_limit = 1.0e9;

// Names the file whose commands are running while the scope lives, for the messages of refused values.
class cvar_source_scope_t {
public:
    explicit cvar_source_scope_t(const char* file);
    ~cvar_source_scope_t();
    cvar_source_scope_t(const cvar_source_scope_t&) = delete;
    cvar_source_scope_t& operator=(const cvar_source_scope_t&) = delete;

private:
    const char* previous_;
};
