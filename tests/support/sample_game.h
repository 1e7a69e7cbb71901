#pragma once
#include <string>

// What the tests that play on the sample game in data/ do to start it, as "kavrenta" starts it there.

// The engine library's handle, as the host hands it to the module's DLL_register; null when the
// engine library is not loaded.
void* engine_library_handle();

// Resets the engine over data/ as its data root, mounts it and binds the module's engine pointers;
// false when data/ cannot be mounted or the engine not bound.
bool use_sample_data();

// Registers the module's entity types the engine does not know yet, as the module's registration gives
// them to the host; with a `prefix`, only the types whose names start with it ("ui." for the UI's).
void register_module_types(const std::string& prefix = "");

// Registers the module's entity type `name` unless the engine knows it already; false when the module
// has no type of that name or the engine refuses it.
bool register_module_type(const std::string& name);
