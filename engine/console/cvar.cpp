#include "engine/cvar.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "cvar_checks.h"
#include "engine/log.h"

// Grants the registry access to the private state of a variable.
struct cvar_access {
    static void start(cvar_t& variable, const std::string* kept)
    {
        variable.link_ = nullptr;
        variable.holds_default_ = kept == nullptr;
        variable.value_ = kept ? *kept : std::string();
    }
    static void set_link(cvar_t& variable, cvar_t* target) { variable.link_ = target; }
};

namespace {

// Lower-case key of a name, so names compare ignoring case.
std::string key_of(const char* name)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(tolower(c)); });
    return key;
}

// Outlives every variable, even those destroyed at program exit.
std::vector<cvar_t*>& registry()
{
    static auto* variables = new std::vector<cvar_t*>;
    return *variables;
}

// A text set by name before its variable registered: the name as written, the text, and the file it
// came from (empty from the console).
struct kept_value_t {
    std::string name;
    std::string text;
    std::string source;
};

// Texts set by name before their variable registered, by key.
std::map<std::string, kept_value_t>& kept()
{
    static auto* values = new std::map<std::string, kept_value_t>;
    return *values;
}

// The file whose commands are running, or null.
const char* running_source = nullptr;
// Most characters of a name or value quoted in a message.
constexpr int quoted_length = 40;

// Why `text` cannot be the value of a variable of `type`, or "" when it can.
std::string type_fault(const int type, const std::string& text)
{
    if (text.size() > cvar_text_limit)
        return "is longer than the 1023 characters a value holds";
    // An empty value reads as 0, as it always has.
    if ((type != cvar_t::type_integer && type != cvar_t::type_real) || text.empty())
        return "";
    const char* const start = text.c_str();
    char* end = nullptr;
    errno = 0;
    if (type == cvar_t::type_integer) {
        const long long whole = std::strtoll(start, &end, 0);
        if (end == start || errno == ERANGE || whole < INT_MIN || whole > INT_MAX)
            return "is not a whole number of 32 bits";
        return "";
    }
    const double real = std::strtod(start, &end);
    if (end == start || !std::isfinite(real) || std::fabs(real) > cvar_real_limit)
        return "is not a number within -1e9..1e9";
    return "";
}

// Why the number `text` of a variable of `type` lies outside `range`, naming the range, or "".
std::string range_fault(const int type, const cvar_range_t& range, const std::string& text)
{
    if (!range.bounded())
        return "";
    // Read as the owners read it: whole numbers in any base the type takes.
    const double value = type == cvar_t::type_integer ? static_cast<double>(std::strtoll(text.c_str(), nullptr, 0))
                                                      : std::strtod(text.c_str(), nullptr);
    if (range.choice_count == 0) {
        if (value >= range.low && value <= range.high)
            return "";
        char fault[96];
        std::snprintf(fault, sizeof fault, "is outside its range %.10g..%.10g", range.low, range.high);
        return fault;
    }
    std::string fault = "is not one of";
    for (int i = 0; i < range.choice_count; ++i) {
        if (value == range.choices[i])
            return "";
        fault += (i == 0 ? " " : i + 1 == range.choice_count ? " or " : ", ") + std::to_string(range.choices[i]);
    }
    return fault;
}

// Why `text` cannot be the value of `variable` (the last of its chain), or "" when it can.
std::string value_fault(const cvar_t& variable, const std::string& text)
{
    std::string fault = type_fault(variable.type(), text);
    if (fault.empty() && (variable.type() == cvar_t::type_integer || variable.type() == cvar_t::type_real))
        fault = range_fault(variable.type(), variable.range(), text);
    return fault;
}

// Reports a value refused for `name`, naming the file it came from.
void report_refused(const std::string& source, const std::string& name, const std::string& text,
                    const std::string& fault)
{
    warning("%s%s\"%.*s\" = \"%.*s\" %s; it is not taken", source.c_str(), source.empty() ? "" : ": ", quoted_length,
            name.c_str(), quoted_length, text.c_str(), fault.c_str());
}

// The last variable of a link chain.
cvar_t* chain_end(cvar_t* variable)
{
    while (variable->link())
        variable = variable->link();
    return variable;
}

}  // namespace

cvar_t::cvar_t(const char* name, const char* default_text, int type, change_callback_t on_change, unsigned flags)
    : name_(name ? name : ""), default_(default_text ? default_text : ""), type_(type), flags_(flags),
      on_change_(on_change)
{}

cvar_t::cvar_t(const char* name, const char* default_text, const int type, const change_callback_t on_change,
               const unsigned flags, const cvar_range_t& range)
    : cvar_t(name, default_text, type, on_change, flags)
{
    range_ = range;
}

cvar_t::~cvar_t()
{
    std::vector<cvar_t*>& variables = registry();
    variables.erase(std::remove(variables.begin(), variables.end(), this), variables.end());
    for (cvar_t* other : variables)
        if (other->link_ == this)
            other->link_ = nullptr;
}

void cvar_t::set(const char* text)
{
    cvar_t* target = chain_end(this);
    const std::string value = text ? text : "";
    if (const std::string fault = value_fault(*target, value); !fault.empty()) {
        report_refused(running_source ? running_source : "", name_, value, fault);
        return;
    }
    target->value_ = value;
    target->holds_default_ = false;
    if (target->on_change_)
        target->on_change_(target);
}

const char* cvar_t::value() const
{
    const cvar_t* end = this;
    while (end->link_)
        end = end->link_;
    return end->holds_default_ ? end->default_.c_str() : end->value_.c_str();
}

ENGINE_API bool cvar_register_variable(cvar_t* variable, int options)
{
    if (!variable || !*variable->name() || options != 0) {
        error("cvar_register_variable: needs a named variable and options 0");
        return false;
    }
    std::vector<cvar_t*>& variables = registry();
    if (std::find(variables.begin(), variables.end(), variable) != variables.end())
        return true;
    cvar_t* existing = cvar_get(variable->name());
    const std::string key = key_of(variable->name());
    const auto kept_value = kept().find(key);
    const std::string* taken = nullptr;
    if (kept_value != kept().end()) {
        const kept_value_t& value = kept_value->second;
        if (const std::string fault = value_fault(*chain_end(existing ? existing : variable), value.text);
            !fault.empty())
            report_refused(value.source, value.name, value.text, fault);
        else
            taken = &value.text;
    }
    cvar_access::start(*variable, taken);
    if (kept_value != kept().end())
        kept().erase(kept_value);
    variables.push_back(variable);
    if (existing)
        cvar_access::set_link(*variable, existing);
    return true;
}

ENGINE_API bool cvar_link(cvar_t* variable, cvar_t* target)
{
    if (!variable)
        return false;
    for (cvar_t* step = target; step; step = step->link()) {
        if (step == variable) {
            error("cvar_link: linking %s to %s would close a loop", variable->name(), target->name());
            return false;
        }
    }
    cvar_access::set_link(*variable, target);
    return true;
}

ENGINE_API cvar_t* cvar_get(const char* name)
{
    if (!name)
        return nullptr;
    for (cvar_t* variable : registry())
        if (strcasecmp(variable->name(), name) == 0)
            return variable;
    return nullptr;
}

ENGINE_API cvar_t* const* cvar_get_list(int* count)
{
    if (count)
        *count = static_cast<int>(registry().size());
    return registry().data();
}

void cvar_set_or_keep(const char* name, const char* text)
{
    const std::string source = running_source ? running_source : "";
    if (std::strlen(name) > cvar_name_limit) {
        report_refused(source, name, text, "names a variable longer than the 63 characters a name holds");
        return;
    }
    if (cvar_t* variable = cvar_get(name)) {
        variable->set(text);
        return;
    }
    // Its type is known only when it registers: only the length is checked now.
    if (const std::string fault = type_fault(cvar_t::type_text, text); !fault.empty()) {
        report_refused(source, name, text, fault);
        return;
    }
    kept()[key_of(name)] = {name, text, source};
}

std::vector<std::pair<std::string, std::string>> cvar_kept_values()
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const auto& [key, entry] : kept())
        values.emplace_back(entry.name, entry.text);
    return values;
}

cvar_source_scope_t::cvar_source_scope_t(const char* file) : previous_(running_source) { running_source = file; }

cvar_source_scope_t::~cvar_source_scope_t() { running_source = previous_; }

#include "engine/reset.h"
static engine_reset_registrar_t cvar_reset_registrar(reset_order_console, [] {
    registry().clear();
    kept().clear();
});
