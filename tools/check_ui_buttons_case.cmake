# Runs tools/check_ui_buttons.py on a small repository of its own (OUT) whose one window holds a framed
# panel with a list running onto the panel's right frame, a button on its bottom frame, a label whose
# letters end on its left frame side (right-aligned, so they keep clear of it) and a left-aligned text
# starting on that frame: the check must fail naming the list, the button and the left-aligned text,
# and nothing else.
# cmake -DPYTHON=... -DSCRIPT=... -DOUT=... -P check_ui_buttons_case.cmake
include("${CMAKE_CURRENT_LIST_DIR}/check_fails_naming.cmake")
file(REMOVE_RECURSE "${OUT}")
file(WRITE "${OUT}/data/defs/ui/btn.def" "small : template {\n    name = small\n    width = 140\n    height = 32\n}\n")
file(WRITE "${OUT}/data/defs/ui/txt.def"
     "box : template {\n    name = box\n    text = \"<img src=/ui/pics/panel.shd xscale=stretch yscale=stretch>\"\n}\n"
     "label : template {\n    name = label\n    text = \"<align hstyle=right vstyle=center>%0</align>\"\n}\n"
     "plain : template {\n    name = plain\n    text = \"<align vstyle=center>%0</align>\"\n}\n")
# A 256-texel picture: the frame of a 512 x 512 panel keeps 8 units from each edge.
file(WRITE "${OUT}/data/ui/pics/panel.shd" "texture 256 256\n")
file(WRITE "${OUT}/data/ui/window.esc"
     "entity ui.window {\n"
     "    rect = 0 1024 768 0;\n"
     "    entity ui.comp.common.text { rect = 0 512 512 0; look = box; }\n"
     "    entity ui.comp.common.list { id = 10; rect = 300 508 500 100; }\n"
     "    entity ui.comp.common.button { id = 20; rect = 20 160 36 4; look = small; value = \"sunk\"; }\n"
     "    entity ui.comp.common.text { rect = 2 200 300 270; look = label; value = \"kept\"; }\n"
     "    entity ui.comp.common.text { rect = 4 200 260 230; look = plain; value = \"edge\"; }\n"
     "    entity ui.comp.common.button { id = 30; rect = 20 160 80 48; look = small; value = \"fits\"; }\n"
     "}\n")
check_fails_naming("list 10 at" "button sunk at" "text edge at")
if(out MATCHES " (kept|fits) at ")
  message(FATAL_ERROR "the check names a component that keeps inside the frame:\n${out}")
endif()
