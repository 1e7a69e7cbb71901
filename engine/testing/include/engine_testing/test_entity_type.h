#pragma once
#include <new>

#include "engine/entity.h"
#include "engine/entity_reg.h"
#include "engine/mem.h"

// A registration record for a test's own entity or UI class: constructs in the given memory or with
// `new`, destroys in place or with `delete`.
template <typename type_t> entity_reg_t test_entity_type(const char* name)
{
    return entity_reg_t{name,
                        0,
                        {0, 0, 0},
                        sizeof(type_t),
                        [](void* memory) -> entity_t* { return memory ? new (memory) type_t() : new type_t(); },
                        [](entity_t* object, bool in_place) {
                            if (in_place)
                                static_cast<type_t*>(object)->~type_t();
                            else
                                delete static_cast<type_t*>(object);
                        }};
}

// Create and destroy functions of the kind a module writes for a registration record: `type_t` built in
// the given memory or in the engine's system memory, destroyed in place or freed back to it.
template <typename type_t> entity_t* test_entity_create(void* memory)
{
    if (!memory)
        memory = mem_sys_alloc(sizeof(type_t));
    return memory ? new (memory) type_t : nullptr;
}

inline void test_entity_destroy(entity_t* object, bool in_place)
{
    if (!object)
        return;
    object->~entity_t();
    if (!in_place)
        mem_sys_free(object);
}
