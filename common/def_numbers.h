#pragma once
#include <cstdint>
#include <vector>

#include "engine/def_obj.h"
#include "engine/vec.h"

// The numbers of one object of a definition file, each checked where it is read: a value that is no
// number, is not finite or lies outside the range the game can use is reported with the file and the
// key ("/defs/cargos/coal.def: \"weight\" = \"nan\" is not a number within 0..1e+06; 0 is taken") and
// the default takes its place. A key the object does not hold gives the default without a word.
class def_numbers_t {
public:
    // `file` names the definition file in the messages; both must outlive the reader.
    def_numbers_t(const def_obj_t& object, const char* file) : object_(object), file_(file) {}

    // A real within `low`..`high`, else `fallback`.
    float real(const char* key, double low, double high, float fallback) const;
    // A real brought within `low`..`high`: a number outside is reported and its nearer end taken; what
    // is no finite number is reported and gives `fallback`.
    float real_clamped(const char* key, double low, double high, float fallback) const;
    // A whole number (decimal or 0x-hexadecimal) within `low`..`high`, else `fallback`.
    int32_t whole(const char* key, int32_t low, int32_t high, int32_t fallback) const;
    // A point of the world (three numbers, each within the world's coordinates), else `fallback`.
    vec3_t place(const char* key, const vec3_t& fallback) const;
    // The points of a list "x,y,z x,y,z ...", each a place of the world; the list ends at its first
    // entry that is none (reported unless it is the list's end).
    std::vector<vec3_t> places(const char* key) const;

    const def_obj_t& object() const { return object_; }

private:
    // A real within `low`..`high`; one outside takes its nearer end when `clamp` is set, else `fallback`.
    float read_real(const char* key, double low, double high, float fallback, bool clamp) const;
    // Reports the value of `key` as outside `low`..`high`, with what is taken instead.
    void report(const char* key, const char* value, double low, double high, double taken) const;

    const def_obj_t& object_;
    const char* file_;
};
