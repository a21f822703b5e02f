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

# app/keys: the panel's key map and the translation of key events, under the views and the
# windows that both use them.
layer_rule(app/keys/ "^app/(coordinator|views|windows|brand)/|^app/[^/]*$" "" "the panel's keys stand on core alone, under the views and the windows")

# app/coordinator: the state the views show; it knows no view.
layer_rule(app/coordinator/ "^app/(views|windows)/" "" "the coordinator publishes state and knows no view or window")

# app/views: under the windows that show them.
layer_rule(app/views/ "^app/windows/" "" "views stand under the windows that show them")

# app/views: rooms on floors, each standing only on the rooms below it:
#   theme (1); donation, stack (2); history, settings (3); detail (4); panel (5).
layer_rule(app/views/theme/ "^app/views/(donation|stack|history|settings|detail|panel)/" "" "the theme stands under every room")
layer_rule(app/views/donation/ "^app/views/(stack|history|settings|detail|panel)/" "" "the donation views stand on the theme alone")
layer_rule(app/views/stack/ "^app/views/(donation|history|settings|detail|panel)/" "" "the paste-stack overlay stands on the theme alone")
layer_rule(app/views/history/ "^app/views/(stack|settings|detail|panel)/" "" "the history views stand on the theme and the donation views")
layer_rule(app/views/settings/ "^app/views/(stack|history|detail|panel)/" "" "the settings views stand on the theme and the donation views")
layer_rule(app/views/detail/ "^app/views/(stack|settings|panel)/" "" "the item detail stands on the history views below it")
layer_rule(app/views/panel/ "^app/views/(stack|settings)/" "" "the panel composes history and the item detail; the paste stack and settings have windows of their own")
