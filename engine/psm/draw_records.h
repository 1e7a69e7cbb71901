#pragma once

// Forgets every draw record and the last clear's mark (the engine's reset, which also empties the
// recorder's frames the records are read from).
void psm_forget_draw_records();
