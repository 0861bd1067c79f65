option(JF_PCH "Precompile the heavy common headers" ON)

# jf_module(name SOURCES ... DEPS ...): one static library per module, include root at src/.
function(jf_module name)
    cmake_parse_arguments(M "" "" "SOURCES;DEPS;PUBLIC_LIBS" ${ARGN})
    add_library(${name} STATIC ${M_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_PUBLIC_LIBS})
    project_warnings(${name})
    jf_precompile(${name})
endfunction()

# Heavy headers almost every file includes, compiled once per target.
function(jf_precompile target)
    if(JF_PCH)
        target_precompile_headers(${target} PRIVATE <nlohmann/json.hpp> <string> <vector> <memory> <functional>
                                  <map> <algorithm>)
    endif()
endfunction()

# jf_test(name SOURCES ... DEPS ...): a GoogleTest executable registered with CTest.
function(jf_test name)
    cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_DEPS} jf_test_support GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    project_warnings(${name})
    if(JF_PCH)
        target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> <string> <vector> <memory>)
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "JF_ASSETS=${PROJECT_SOURCE_DIR}/assets;JF_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;SDL_VIDEODRIVER=dummy")
endfunction()
