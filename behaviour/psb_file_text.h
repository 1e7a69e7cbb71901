#pragma once
#include <string>
#include <type_traits>

// Reads the whole file `name` through the engine's file system into `out_text`; false when it cannot
// be opened or read (no message: each reader words its own).
bool psb_read_file_text(const char* name, std::string& out_text);
// The same for a description file of `kind` ("psb_animation", "psb_transitions"), with an error naming
// the kind and the file when it cannot be read.
bool psb_read_description(const char* name, const char* kind, std::string& out_text);

// Runs `parse` over `text` with `current`, the parser's way to its actions, pointing at `actions`,
// and gives the enclosing parse's actions back after it (a description may read another); answers
// what `parse` answers.
template <typename actions_t>
bool psb_parse_with(actions_t*& current, std::type_identity_t<actions_t>* const actions,
                    bool (*const parse)(const char*, size_t), const std::string& text)
{
    actions_t* const enclosing = current;
    current = actions;
    const bool parsed = parse(text.data(), text.size());
    current = enclosing;
    return parsed;
}
