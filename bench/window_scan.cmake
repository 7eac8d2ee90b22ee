# The window's scan in a process of its own, for /usr/bin/time -v (resident memory).
# Needs a Qt platform: run with QT_QPA_PLATFORM=offscreen (set when unset).
add_executable(window_scan_driver ${CMAKE_CURRENT_LIST_DIR}/window_scan_driver.cpp)
target_link_libraries(window_scan_driver PRIVATE app)
target_include_directories(window_scan_driver PRIVATE ${PROJECT_SOURCE_DIR}/src)
kelvor_target_defaults(window_scan_driver)
