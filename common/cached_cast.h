#pragma once
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/check.h"

// `dynamic_cast<to_t*>(object)` answered from the object's dynamic type. A cast across to another base
// walks the type's whole hierarchy each time, and the frame asks the same few casts of the same few
// entities every step; yet the answer depends only on the object's dynamic type (as long as `from_t`
// occurs once in that type, as entity_t and the processes do): whether it offers `to_t`, and where.
// So each cast remembers the answer for the last few types it met and reads it back. The module runs on
// one thread. Debug builds check every remembered answer against the cast itself.
template <typename to_t, typename from_t> to_t* cached_cast(from_t* object)
{
    static_assert(std::is_polymorphic_v<from_t>);
    if (!object)
        return nullptr;
    struct answer_t {
        const std::type_info* type = nullptr;
        bool offers = false;
        std::intptr_t offset = 0;
    };
    // Entities of a few types meet one cast (the player's truck and a trailer, a world and its blocks).
    constexpr unsigned remembered = 4;
    static constinit answer_t answers[remembered];
    static constinit unsigned next = 0;

    const auto address = reinterpret_cast<std::intptr_t>(object);
    const std::type_info* const type = &typeid(*object);
    for (const answer_t& answer : answers) {
        if (answer.type != type)
            continue;
        to_t* const cast = answer.offers ? reinterpret_cast<to_t*>(address + answer.offset) : nullptr;
        kv_assert(cast == dynamic_cast<to_t*>(object));
        return cast;
    }
    to_t* const cast = dynamic_cast<to_t*>(object);
    answers[next] = {type, cast != nullptr, cast ? reinterpret_cast<std::intptr_t>(cast) - address : 0};
    next = (next + 1) % remembered;
    return cast;
}
