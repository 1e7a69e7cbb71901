// Reads the definition syntax (docs/formats.md, "Definition files") into a pool.
#include <string>

#include "def_syntax.h"
#include "engine/def_pool.h"
#include "engine/scanner.h"

namespace {

// Words, numbers and quoted strings all serve as names, classes and values.
bool is_text(const token_t& token)
{
    return token.kind == token_kind_t::word || token.kind == token_kind_t::number || token.kind == token_kind_t::string;
}

// Refuses a text of `what` longer than `limit` characters at `line`; true when it fits.
bool fits(scanner_t& scanner, const std::string& text, const size_t limit, const char* what, const int line)
{
    if (text.size() <= limit)
        return true;
    // The message quotes only the first 40 characters of the text.
    scanner.fail(line, "a %s of %zu characters, longer than the %zu it may have ('%.40s...')", what, text.size(), limit,
                 text.c_str());
    return false;
}

// Reads a text token (word, number or string) for `what`, reporting anything else.
bool read_text(scanner_t& scanner, std::string& out, const char* what, const std::string& owner, const size_t limit)
{
    token_t token;
    if (scanner.next(token) && is_text(token)) {
        out = std::move(token.text);
        return fits(scanner, out, limit, what, token.line);
    }
    // When the scanner has already failed, its message stands and no second one is added.
    if (!scanner.failed()) {
        if (token.kind == token_kind_t::end)
            scanner.fail(token.line, "%s of '%s' missing at the end of the text", what, owner.c_str());
        else
            scanner.fail(token.line, "%s of '%s' expected but found '%s'", what, owner.c_str(), token.text.c_str());
    }
    return false;
}

// A recursive descent parser: parse_items reads one object's contents and calls itself for each
// nested object, so the nesting depth is bounded by def_syntax_max_depth.
class def_parser_t {
public:
    def_parser_t(std::string_view text, const std::string& source, def_pool_t& pool)
        : scanner_(text, source, def_syntax_punctuation.data()), pool_(pool)
    {}

    // Succeeds only when the top level reaches the end of the text with no failure; a stray '}' at
    // the top level fails.
    bool parse() { return parse_items(nullptr, 0, 0) && !scanner_.failed(); }

private:
    // Reads keys and objects into `parent` (null: the top level) until its closing brace.
    bool parse_items(def_obj_t* parent, int depth, int opened_line)
    {
        token_t token;
        while (scanner_.next(token)) {
            if (token.is('}')) {
                if (parent)
                    return true;
                scanner_.fail(token.line, "'}' without an open object");
                return false;
            }
            // Semicolons are skipped wherever an item may start, so they work as optional
            // separators.
            if (token.is(';'))
                continue;
            if (!is_text(token)) {
                scanner_.fail(token.line, "expected a key or an object name but found '%s'", token.text.c_str());
                return false;
            }
            const int line = token.line;
            std::string name = std::move(token.text);
            if (!fits(scanner_, name, def_syntax_max_name, "name", line))
                return false;
            // A name followed by '=' is a key, allowed only inside an object.
            if (scanner_.skip_if('=')) {
                if (!parent) {
                    scanner_.fail(line, "key '%s' outside of any object", name.c_str());
                    return false;
                }
                std::string value;
                if (!read_text(scanner_, value, "value", name, def_syntax_max_value))
                    return false;
                parent->set_value(name.c_str(), value.c_str());
                continue;
            }
            std::string class_name;
            // The ": class" part is optional; without it the class name stays empty.
            if (scanner_.skip_if(':') && !read_text(scanner_, class_name, "class", name, def_syntax_max_name))
                return false;
            if (!scanner_.expect('{'))
                return false;
            // Top-level objects are checked at depth 0, so at most 32 levels of objects are
            // accepted and the 33rd fails. The '{' is already read here, so the message gives the
            // object's own line.
            if (depth >= def_syntax_max_depth) {
                scanner_.fail(line, "objects nested deeper than %d levels", def_syntax_max_depth);
                return false;
            }
            def_obj_t* object = pool_.new_object(name.c_str(), class_name.c_str());
            // The object joins the pool before its contents are read. If they fail, parse drops
            // the whole pool.
            pool_.add_object(object, parent);
            if (!parse_items(object, depth + 1, line))
                return false;
        }
        // The loop ends either at the end of the text or on a scanner failure; the failure is
        // checked first.
        if (scanner_.failed())
            return false;
        if (parent) {
            // The end of the text was reached inside an object; the message names the line where
            // it was opened.
            scanner_.fail(token.line, "object '%s' opened at line %d is not closed", parent->name().c_str(),
                          opened_line);
            return false;
        }
        return true;
    }

    scanner_t scanner_;
    def_pool_t& pool_;
};

}  // namespace

std::unique_ptr<def_pool_t> def_pool_t::parse(std::string_view text, const std::string& source)
{
    // The pool is named by the source. If parsing fails, the unique_ptr frees it along with the
    // objects already added.
    auto pool = std::make_unique<def_pool_t>(source);
    def_parser_t parser(text, source, *pool);
    if (!parser.parse())
        return nullptr;
    return pool;
}
