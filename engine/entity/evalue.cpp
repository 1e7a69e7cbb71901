/*
 * Gives entities named, typed properties that scripts and tools read and write as text. Each
 * property is a descriptor in a linked list that points at a member of the entity, holding either
 * one value or an evalue_array_t block of elements. The me_gen_ handlers get, set, resize, insert
 * into, remove from, construct, destroy, compare and copy that storage. evalue_set and
 * evalue_set_array find a descriptor by name and then call the handlers the descriptor names. Text
 * goes through the codec, and set, resize and copy set the descriptor's changed bit, which
 * evalue_take_changed reads and clears.
 */
#include "engine/evalue.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/dstring.h"
#include "engine/entity.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "evalue_codec.h"

namespace {

// Most elements an array property may hold.
constexpr int max_array_count = 65536;

// Zeroed room for one element, to read text into before the member takes it: on the stack for the
// sizes properties have, as code sets some of them every frame.
class element_scratch_t {
public:
    // Sizes above the 256 inline bytes go to the vector, which zero-fills its elements, so a
    // 300-byte element uses large_ and a 12-byte one uses small_; a size of 0 also leaves large_
    // empty, so data() answers small_.
    explicit element_scratch_t(size_t size) : large_(size > sizeof small_ ? size : 0)
    {
        if (large_.empty())
            std::memset(small_, 0, size);
    }
    unsigned char* data() { return large_.empty() ? small_ : large_.data(); }

private:
    // Aligned for any scalar so data() can be read as any of the element types.
    alignas(std::max_align_t) unsigned char small_[256];
    std::vector<unsigned char> large_;
};

// Only for descriptors with `array` set, whose member is an evalue_array_t.
evalue_array_t& array_of(entity_t* object, const evalue_def_t* def)
{
    return *static_cast<evalue_array_t*>(def->member(object));
}

const evalue_array_t& array_of(const entity_t* object, const evalue_def_t* def)
{
    // const is dropped only to reach member(), which takes a non-const entity; the array is handed
    // back const.
    return *static_cast<const evalue_array_t*>(def->member(const_cast<entity_t*>(object)));
}

// The value `index` of the property: the member itself, or an element of the array; null when
// `index` does not name a value.
void* value_at(entity_t* object, const evalue_def_t* def, int index)
{
    // A single value answers only to index 0.
    if (!def->array)
        return index == 0 ? def->member(object) : nullptr;
    evalue_array_t& array = array_of(object, def);
    if (index < 0 || index >= array.count)
        return nullptr;
    // Elements lie element_size bytes apart: index 2 of a point array (12 bytes each) starts 24
    // bytes in.
    return static_cast<char*>(array.data) + static_cast<size_t>(index) * def->element_size;
}

void mark_changed(entity_t* object, const evalue_def_t* def)
{
    // Descriptors without a status accessor keep no change record.
    if (def->status)
        *def->status(object) |= evalue_changed;
}

// Arrays hold plain values, or owned texts that are constructed and destroyed element by element.
bool array_usable(const evalue_def_t* def) { return def->array && evalue_size_fits(def, nullptr); }

// Resizes an array of owned texts to `count`: the kept texts move into a new block, the dropped ones
// are destroyed and the new ones take the default.
bool resize_text_array(const evalue_def_t* def, evalue_array_t& array, int count)
{
    auto* old_texts = static_cast<dstring_t*>(array.data);
    dstring_t* texts = nullptr;
    // A count of 0 leaves texts null, so every old text is destroyed and the array becomes {null,
    // 0}.
    if (count > 0) {
        texts = static_cast<dstring_t*>(mem_sys_alloc(static_cast<size_t>(count) * sizeof(dstring_t)));
        // Failing here returns before the old block is touched, so the array is unchanged.
        if (!texts)
            return false;
    }
    // Growing from 3 to 5 moves texts 0 to 2 and builds and defaults texts 3 and 4; shrinking from
    // 5 to 2 moves only texts 0 and 1.
    for (int i = 0; i < count; ++i) {
        if (i < array.count) {
            new (texts + i) dstring_t(std::move(old_texts[i]));
        } else {
            new (texts + i) dstring_t();
            evalue_default(def, texts + i);
        }
    }
    // Every old element, moved-from or dropped, is destroyed before its block is freed, since each
    // was built by placement new.
    for (int i = 0; i < array.count; ++i)
        old_texts[i].~dstring_t();
    mem_sys_free(old_texts);
    array = evalue_array_t{texts, count};
    return true;
}

}  // namespace

ENGINE_API bool me_gen_get(const entity_t* object, const evalue_def_t* def, int index, char* out, size_t size)
{
    // Fails for a missing object or descriptor, an index that names no value, or text too long for
    // `size`, in which case `out` may hold a cut text.
    if (!object || !def)
        return false;
    const void* value = value_at(const_cast<entity_t*>(object), def, index);
    return value && evalue_format(def, value, out, size);
}

ENGINE_API bool me_gen_set(entity_t* object, const evalue_def_t* def, int index, const char* text)
{
    if (!object || !def)
        return false;
    void* value = value_at(object, def, index);
    // Refusing misshapen descriptors keeps the codec's casts in step with the member's real size.
    if (!value || !evalue_size_fits(def, nullptr))
        return false;
    // Parsing an owned text cannot fail once the size fits, so it goes straight into the member.
    if (def->type == evalue_dstring) {
        evalue_parse(def, text, value, nullptr);
    } else {
        // Read into scratch first so that bad text leaves the member as it was.
        element_scratch_t scratch(def->element_size);
        // Starting from the current value keeps any bytes the parse does not write, such as those
        // after a fixed text's terminator.
        memcpy(scratch.data(), value, def->element_size);
        if (!evalue_parse(def, text, scratch.data(), nullptr))
            return false;
        memcpy(value, scratch.data(), def->element_size);
    }
    mark_changed(object, def);
    return true;
}

ENGINE_API bool me_gen_realloc(entity_t* object, const evalue_def_t* def, int count)
{
    // The count is held to 0..65536, so the later count * element_size product stays small.
    if (!object || !def || !array_usable(def) || count < 0 || count > max_array_count)
        return false;
    evalue_array_t& array = array_of(object, def);
    // An unchanged count returns true without marking the property changed.
    if (count == array.count)
        return true;
    if (def->type == evalue_dstring) {
        if (!resize_text_array(def, array, count))
            return false;
    } else if (count == 0) {
        mem_sys_free(array.data);
        array = evalue_array_t{nullptr, 0};
    } else {
        // Elements past the old count get the default: growing from 2 to 4 defaults elements 2 and
        // 3.
        void* grown = mem_sys_realloc(array.data, static_cast<size_t>(count) * def->element_size);
        if (!grown)
            return false;
        array.data = grown;
        for (int i = array.count; i < count; ++i)
            evalue_default(def, static_cast<char*>(grown) + static_cast<size_t>(i) * def->element_size);
        array.count = count;
    }
    mark_changed(object, def);
    return true;
}

ENGINE_API bool me_gen_insert(entity_t* object, const evalue_def_t* def, int index)
{
    if (!object || !def || !array_usable(def))
        return false;
    const int count = array_of(object, def).count;
    // index may equal count, which appends; growing first makes room for the shift and gives a
    // defaulted last slot.
    if (index < 0 || index > count || !me_gen_realloc(object, def, count + 1))
        return false;
    // The data pointer is read only after the resize, because the block may have moved.
    evalue_array_t& array = array_of(object, def);
    if (def->type == evalue_dstring) {
        auto* texts = static_cast<dstring_t*>(array.data);
        // Texts move up from the end so none is overwritten before it has moved; the slot at index
        // then holds a moved-from text and is reset to the default.
        for (int i = count; i > index; --i)
            texts[i] = std::move(texts[i - 1]);
        evalue_default(def, texts + index);
        return true;
    }
    char* base = static_cast<char*>(array.data);
    const size_t size = def->element_size;
    // For count 3 and index 1, elements 1 and 2 move to 2 and 3, and element 1 is defaulted.
    memmove(base + (static_cast<size_t>(index) + 1) * size, base + static_cast<size_t>(index) * size,
            static_cast<size_t>(count - index) * size);
    evalue_default(def, base + static_cast<size_t>(index) * size);
    return true;
}

ENGINE_API bool me_gen_remove(entity_t* object, const evalue_def_t* def, int index)
{
    if (!object || !def || !array_usable(def))
        return false;
    evalue_array_t& array = array_of(object, def);
    if (index < 0 || index >= array.count)
        return false;
    char* base = static_cast<char*>(array.data);
    const size_t size = def->element_size;
    if (def->type == evalue_dstring) {
        auto* texts = static_cast<dstring_t*>(array.data);
        // Each later text moves down one; the last slot, now moved-from, is dropped by the resize.
        for (int i = index; i + 1 < array.count; ++i)
            texts[i] = std::move(texts[i + 1]);
    } else {
        memmove(base + static_cast<size_t>(index) * size, base + (static_cast<size_t>(index) + 1) * size,
                static_cast<size_t>(array.count - index - 1) * size);
    }
    // The argument is worked out from the old count, so the last slot goes; removing the last
    // element shifts nothing.
    return me_gen_realloc(object, def, array.count - 1);
}

ENGINE_API bool me_gen_diff_orig(const entity_t* object, const evalue_def_t* def)
{
    if (!object || !def || !evalue_size_fits(def, nullptr))
        return false;
    // An array's default is empty, as me_gen_constr sizes it to 0, so any element at all counts as
    // a change.
    if (def->array)
        return array_of(object, def).count != 0;
    char current[4096];
    char original[4096];
    // A value that cannot be formatted counts as changed.
    if (!me_gen_get(object, def, 0, current, sizeof current))
        return true;
    element_scratch_t scratch(def->element_size);
    if (def->type == evalue_dstring) {
        // Owned text: compare with the default text itself.
        return strcmp(current, def->default_text ? def->default_text : "") != 0;
    }
    // The default is built in zeroed scratch and formatted, so plain values are compared by their
    // text.
    evalue_default(def, scratch.data());
    if (!evalue_format(def, scratch.data(), original, sizeof original))
        return true;
    return strcmp(current, original) != 0;
}

ENGINE_API bool me_gen_constr(entity_t* object, const evalue_def_t* def)
{
    if (!object || !def || !evalue_size_fits(def, nullptr))
        return false;
    // Arrays start empty; a count that is already 0 returns without touching the data.
    if (def->array)
        return me_gen_realloc(object, def, 0);
    // evalue_default clears an owned text rather than constructing it, so a dstring member must
    // already be constructed.
    evalue_default(def, def->member(object));
    return true;
}

ENGINE_API bool me_gen_destr(entity_t* object, const evalue_def_t* def)
{
    if (!object || !def || !evalue_size_fits(def, nullptr))
        return false;
    if (def->array) {
        evalue_array_t& array = array_of(object, def);
        // Owned texts are destroyed one by one and their block freed.
        if (def->type == evalue_dstring)
            return resize_text_array(def, array, 0);
        mem_sys_free(array.data);
        array = evalue_array_t{nullptr, 0};
        return true;
    }
    // A single owned text is only cleared; plain values need nothing.
    evalue_release_value(def, def->member(object));
    return true;
}

ENGINE_API bool me_gen_copy(entity_t* target, const entity_t* source, const evalue_def_t* def)
{
    if (!target || !source || !def || !evalue_size_fits(def, nullptr))
        return false;
    if (!def->array) {
        // evalue_copy_value assigns owned texts and copies the bytes of plain values.
        evalue_copy_value(def, def->member(target), def->member(const_cast<entity_t*>(source)));
        mark_changed(target, def);
        return true;
    }
    const evalue_array_t& from = array_of(source, def);
    // The resize drops extra target elements and defaults new ones, which are then overwritten.
    if (!me_gen_realloc(target, def, from.count))
        return false;
    if (def->type == evalue_dstring) {
        auto* texts = static_cast<dstring_t*>(array_of(target, def).data);
        for (int i = 0; i < from.count; ++i)
            texts[i] = static_cast<const dstring_t*>(from.data)[i];
    } else if (from.count > 0) {
        memcpy(array_of(target, def).data, from.data, static_cast<size_t>(from.count) * def->element_size);
    }
    mark_changed(target, def);
    return true;
}

// The dstring and string handlers share the generic ones, as the codec picks the conversion from
// the descriptor's type.
ENGINE_API bool me_dstring_get(const entity_t* object, const evalue_def_t* def, int index, char* out, size_t size)
{
    return me_gen_get(object, def, index, out, size);
}

ENGINE_API bool me_dstring_set(entity_t* object, const evalue_def_t* def, int index, const char* text)
{
    return me_gen_set(object, def, index, text);
}

ENGINE_API bool me_string_get(const entity_t* object, const evalue_def_t* def, int index, char* out, size_t size)
{
    return me_gen_get(object, def, index, out, size);
}

ENGINE_API bool me_string_set(entity_t* object, const evalue_def_t* def, int index, const char* text)
{
    return me_gen_set(object, def, index, text);
}

const evalue_def_t* evalue_find(const evalue_def_t* root, const char* name)
{
    if (!name)
        return nullptr;
    // A case-sensitive walk of the list: the first descriptor with the name wins, and unnamed
    // descriptors are skipped.
    for (const evalue_def_t* def = root; def; def = def->next)
        if (def->name && strcmp(def->name, name) == 0)
            return def;
    return nullptr;
}

namespace {

// Says why a setting failed: into `why` when the caller wants it, else to the log.
bool refuse(const entity_t* object, const std::string& reason, std::string* why)
{
    if (why)
        *why = reason;
    else
        error("<evalue> %s (%s): %s", object->name(), object->type_name(), reason.c_str());
    // Always false, so callers can return its result as their own answer.
    return false;
}

// The start of every message about the property `name`.
std::string property_text(const char* name) { return std::string("property \"") + name + "\": "; }

// The property `name` of `object`, or null after refusing.
const evalue_def_t* find_property(const entity_t* object, const char* name, std::string* why)
{
    // A null object fails with no message and leaves `why` untouched.
    if (!object)
        return nullptr;
    const evalue_def_t* def = evalue_find(object->get_evalue_root(), name);
    if (!def) {
        refuse(object, std::string("no property \"") + (name ? name : "") + "\"", why);
        return nullptr;
    }
    return def;
}

}  // namespace

bool evalue_set(entity_t* object, const char* name, int index, const char* text, std::string* why)
{
    const evalue_def_t* def = find_property(object, name, why);
    if (!def)
        return false;
    std::string reason;
    if (!evalue_size_fits(def, &reason))
        return refuse(object, property_text(name) + reason, why);
    // Check the text on scratch first, so a bad value changes nothing (not even an array's length).
    if (def->type != evalue_dstring) {
        // Scratch starts zeroed rather than from the current value, since only whether the text
        // reads matters here; owned texts are not checked, as they take any text.
        element_scratch_t scratch(def->element_size);
        if (!evalue_parse(def, text, scratch.data(), &reason))
            return refuse(object, property_text(name) + reason, why);
    }
    // Writing one past the last element appends through the descriptor's insert: with 3 elements,
    // index 3 grows the array, while index 4 fails below as no element.
    if (def->array && index == array_of(object, def).count && !def->insert(object, def, index))
        return refuse(object, property_text(name) + "cannot grow the array", why);
    // For a single value only index 0 passes.
    if (!value_at(object, def, index))
        return refuse(object, property_text(name) + "no element " + std::to_string(index), why);
    // The write goes through the descriptor's own set handler, not the codec directly.
    if (!def->set(object, def, index, text))
        return refuse(object, property_text(name) + "the value was refused", why);
    return true;
}

bool evalue_set_array(entity_t* object, const char* name, const std::vector<std::string>& texts, std::string* why)
{
    const evalue_def_t* def = find_property(object, name, why);
    if (!def)
        return false;
    if (!def->array)
        return refuse(object, property_text(name) + "not an array", why);
    if (!array_usable(def))
        return refuse(object, property_text(name) + "not an array of plain values", why);
    if (texts.size() > static_cast<size_t>(max_array_count))
        return refuse(object, property_text(name) + "more than " + std::to_string(max_array_count) + " values", why);
    std::string reason;
    element_scratch_t scratch(def->element_size);
    // Every text is checked before anything changes; the one scratch is reused, each parse
    // overwriting the last.
    for (const std::string& text : texts)
        if (def->type != evalue_dstring && !evalue_parse(def, text.c_str(), scratch.data(), &reason))
            return refuse(object, property_text(name) + reason, why);
    // The resize defaults new elements, and each is then set in order.
    if (!def->realloc(object, def, static_cast<int>(texts.size())))
        return refuse(object, property_text(name) + "cannot size the array", why);
    for (size_t i = 0; i < texts.size(); ++i)
        if (!def->set(object, def, static_cast<int>(i), texts[i].c_str()))
            return refuse(object, property_text(name) + "the value was refused", why);
    // Marked here as well, which covers a resize to the same count, since that marks nothing.
    mark_changed(object, def);
    return true;
}

void evalue_destruct_all(entity_t* object, const evalue_def_t* root)
{
    // Descriptors without a destroy handler are skipped; the rest run in list order.
    for (const evalue_def_t* def = root; def; def = def->next)
        if (def->destr)
            def->destr(object, def);
}

bool evalue_take_changed(entity_t* object, const evalue_def_t* def)
{
    if (!object || !def || !def->status)
        return false;
    uint8_t& status = *def->status(object);
    const bool changed = status & evalue_changed;
    // Only the changed bit is cleared; other status bits keep their values.
    status = static_cast<uint8_t>(status & ~evalue_changed);
    return changed;
}
