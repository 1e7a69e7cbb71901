#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Takes the `removed` records from `at` out of `list`, a counted list of plain records, moving the
// later ones down; the caller has checked that they exist.
template <typename list_t> void remove_records(list_t& list, const int32_t at, const int32_t removed = 1)
{
    std::memmove(static_cast<void*>(&list[at]), &list[at + removed],
                 sizeof(list[at]) * static_cast<size_t>(list.count - at - removed));
    list.count -= removed;
}
