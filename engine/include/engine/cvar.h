#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/api.h"

// The values a numeric console variable may take besides its type's: a range `low`..`high`, or, with
// `choice_count` above 0, only the whole numbers of `choices`. A value outside is refused as one of no
// number is. The default needs none: unranged variables take any value of their type.
struct cvar_range_t {
    static constexpr int choice_limit = 4;
    double low = -1.0e300;
    double high = 1.0e300;
    int choices[choice_limit] = {};
    int choice_count = 0;

    // Any value of `low`..`high`.
    static constexpr cvar_range_t between(const double low, const double high)
    {
        cvar_range_t range;
        range.low = low;
        range.high = high;
        return range;
    }
    // Only `first` and the others of `rest` (at most four in all).
    template <typename... rest_t> static constexpr cvar_range_t one_of(const int first, const rest_t... rest)
    {
        static_assert(sizeof...(rest) < choice_limit);
        cvar_range_t range;
        for (const int value : {first, static_cast<int>(rest)...})
            range.choices[range.choice_count++] = value;
        return range;
    }
    // True when the range bounds anything.
    constexpr bool bounded() const { return choice_count > 0 || low > -1.0e300 || high < 1.0e300; }
};

// A console variable: a named text value with a default, registered by its owner (who keeps the record
// alive while it is registered). Readers follow the link chain to its last variable and take its value
// text, or its default text while the default holds (`value()` does both).
class cvar_t {
public:
    // How owners read the text; the variable itself keeps any text.
    enum type_t { type_integer = 0, type_real = 1, type_text = 2 };
    // Runs after every `set` of the variable.
    using change_callback_t = void (*)(cvar_t* variable);

    cvar_t(const char* name, const char* default_text, int type, change_callback_t on_change, unsigned flags);
    // A numeric variable whose values keep to `range`.
    cvar_t(const char* name, const char* default_text, int type, change_callback_t on_change, unsigned flags,
           const cvar_range_t& range);
    ~cvar_t();
    cvar_t(const cvar_t&) = delete;
    cvar_t& operator=(const cvar_t&) = delete;

    // Sets the value of the last variable of the chain and runs its change callback.
    void set(const char* text);

    // The value in force, following the link chain.
    const char* value() const;
    const char* name() const { return name_.c_str(); }
    // The first value string: the text last set ("" while the default holds).
    const char* value_text() const { return value_.c_str(); }
    // The second value string: the default.
    const char* default_text() const { return default_.c_str(); }
    // The flag byte: true while no value was set, so the default is the value.
    bool holds_default() const { return holds_default_; }
    // The variable this one follows, or null at the end of a chain.
    cvar_t* link() const { return link_; }
    int type() const { return type_; }
    unsigned flags() const { return flags_; }
    const cvar_range_t& range() const { return range_; }

private:
    friend struct cvar_access;
    std::string name_;
    std::string default_;
    std::string value_;
    bool holds_default_ = true;
    cvar_t* link_ = nullptr;
    int type_;
    unsigned flags_;
    change_callback_t on_change_;
    cvar_range_t range_;
};

// Registers a variable; `options` must be 0. Its value is the one a "set" gave its name before
// registration, else its default; no callback runs. A second variable of a registered name is linked
// to the first. False with a message for a null variable, an empty name or unknown options.
ENGINE_API bool cvar_register_variable(cvar_t* variable, int options);
// Makes `variable` follow `target` (null unlinks). False when that would close a loop.
ENGINE_API bool cvar_link(cvar_t* variable, cvar_t* target);
// The registered variable of that name (ignoring case), or null.
ENGINE_API cvar_t* cvar_get(const char* name);
// The registered variables in registration order; `count` receives how many.
ENGINE_API cvar_t* const* cvar_get_list(int* count);

// Engine side: sets a registered variable, or keeps the text until a variable of that name registers.
void cvar_set_or_keep(const char* name, const char* text);
// Engine side: the (name, text) pairs kept for names not registered yet, in name order.
std::vector<std::pair<std::string, std::string>> cvar_kept_values();
