# Which #include lines each folder of src/ may not have. One table per folder:
#   layer_rule(<folder under src/> <forbidden include, a CMake regex on the included
#              path> <files under src/ allowed anyway, ;-separated> <why>)
# The include token @QtWidgets stands for any header of the Qt Widgets module.

# core: records, storage, capture and services; reaches the desktop through its ports.
layer_rule(core/ "^app/" "" "core includes nothing of the program")
layer_rule(core/ "^platform/(x11|desktop|fake)/" "" "core reaches the desktop only through its ports in core/platform")
layer_rule(core/ "^(X11|xcb)/|^xcb[a-z_-]*\\.h$" "" "core includes no X11 or xcb header")
layer_rule(core/ "@QtWidgets" "" "core uses QtCore and QtGui only")

# core/models: plain records and their rules.
layer_rule(core/models/ "^core/(storage|capture)/" "" "models include nothing from storage or capture")

# app: the coordinator, windows and views, on top of core's ports.
layer_rule(app/ "^(X11|xcb)/|^xcb[a-z_-]*\\.h$" "" "the program includes no X11 or xcb header")
layer_rule(app/ "^platform/(x11|desktop|fake)/" "app/main.cpp" "only the entry point picks the adapters")

# platform: the adapters, beside each other and under core.
layer_rule(platform/ "^app/" "" "an adapter includes nothing of the program")
layer_rule(platform/ "@QtWidgets" "" "adapters use QtCore and QtGui only")
layer_rule(platform/desktop/ "^(X11|xcb)/|^xcb[a-z_-]*\\.h$|^platform/x11/" "" "desktop adapters work without X11")
layer_rule(platform/fake/ "^(X11|xcb)/|^xcb[a-z_-]*\\.h$|^platform/(x11|desktop)/" "" "fakes stand alone")
