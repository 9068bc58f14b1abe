# Precompiled headers: the Qt and standard headers nearly every file parses. The framework
# library makes one; programs reuse it, and every test program reuses one made with GoogleTest.
set(ATRIUM_PCH_HEADERS
    <QByteArray> <QDateTime> <QDir> <QDomDocument> <QDomElement> <QFile> <QFileInfo>
    <QHash> <QList> <QMap> <QObject> <QString> <QStringList> <QVariant>
    <algorithm> <cstdio> <cstring> <functional> <map> <memory> <string> <vector>)
set(ATRIUM_TEST_PCH_HEADERS ${ATRIUM_PCH_HEADERS}
    <QCoreApplication> <QElapsedTimer> <QProcess> <QTemporaryDir> <gtest/gtest.h>)

# Test programs need line tables for failure reports, not the last bit of speed, which costs
# far more to compile than the tests take to run.
function(atrium_test_build_options target)
    if(NOT ATRIUM_FULL_DEBUG_INFO)
        target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
    endif()
endfunction()

# The target whose precompiled header the test programs share; compiled with the test
# programs' own flags so the header stays valid for them.
function(atrium_test_pch_host)
    if(TARGET atrium_test_pch)
        return()
    endif()
    add_library(atrium_test_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_link_libraries(atrium_test_pch PRIVATE framework Qt6::Test GTest::gtest)
    target_include_directories(atrium_test_pch PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(atrium_test_pch PRIVATE
        ATRIUM_STAGE_BIN="${ATRIUM_STAGE_BIN}"
        ATRIUM_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_precompile_headers(atrium_test_pch PRIVATE ${ATRIUM_TEST_PCH_HEADERS})
    atrium_test_build_options(atrium_test_pch)
endfunction()

# atrium_program(<name> SOURCES ...): a program staged into <stage>/bin.
function(atrium_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
    # Only the libraries a program really uses end up in its dependency list.
    target_link_options(${name} PRIVATE -Wl,--as-needed)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ATRIUM_STAGE_BIN})
    if(framework IN_LIST ARG_LIBRARIES)
        target_precompile_headers(${name} REUSE_FROM framework)
    endif()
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
    atrium_test_pch_host()
    target_precompile_headers(${name} REUSE_FROM atrium_test_pch)
    atrium_test_build_options(${name})
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
