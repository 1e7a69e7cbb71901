// Feeds arbitrary text to the layer-file grammar: nothing may crash, overrun or leak, and every
// registered feature must answer its own index.
#include <cstddef>
#include <cstdint>

#include "behaviour/grammar/psb_layer_scan.h"
#include "behaviour/psb_layer_load.h"
#include "fuzz_grammar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    psb_layer_t layer;
    fuzz_grammar_run(psb_current_layer, layer, psb_layer_parse_text, data, size);
    for (uint32_t i = 0; i < layer.feature_count(); ++i) {
        char name[80];
        uint8_t index = 0;
        if (!layer.feature_name(i, name, sizeof name) || !layer.find_feature_index(name, &index) || index != i)
            __builtin_trap();
    }
    return 0;
}
