# atrium_program(<name> SOURCES ...): a program staged into <stage>/bin.
function(atrium_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    # Only the libraries a program really uses end up in its dependency list.
    target_link_options(${name} PRIVATE -Wl,--as-needed)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ATRIUM_STAGE_BIN})
    install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# atrium_tests(<name> SOURCES ...): one GoogleTest program per framework folder.
function(atrium_tests name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_SOURCES)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE framework Qt6::Test GTest::gtest GTest::gtest_main ${ARG_LIBRARIES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        ATRIUM_STAGE_BIN="${ATRIUM_STAGE_BIN}"
        ATRIUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
