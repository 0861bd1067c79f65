# Builds the layering fixture twice: as planned (must succeed), then with its wrong includes (each
# must fail to compile because the header is not found).
function(build_fixture dir wrong result output)
    file(REMOVE_RECURSE ${dir})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${dir} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                            -DJF_CMAKE_DIR=${JF_CMAKE_DIR} -DJF_PCH=OFF -DJF_WRONG_INCLUDES=${wrong}
                    RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "the fixture does not configure:\n${out}")
    endif()
    # Keep going after the first failure, so that every wrong include is reported.
    if(GENERATOR MATCHES "Ninja")
        set(keep_going -k 0)
    else()
        set(keep_going -k)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir} -- ${keep_going}
                    RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result} ${built} PARENT_SCOPE)
    set(${output} "${out}" PARENT_SCOPE)
endfunction()

build_fixture(${WORK}/planned OFF built out)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "the fixture built as planned fails:\n${out}")
endif()

build_fixture(${WORK}/wrong ON built out)
if(built EQUAL 0)
    message(FATAL_ERROR "the fixture with wrong includes builds:\n${out}")
endif()
foreach(expected "low/Wrong\\.cpp:1:[0-9]+: fatal error: '?high/High\\.h'?"
                 "platform/base/Bad\\.cpp:1:[0-9]+: fatal error: '?low/Low\\.h'?")
    if(NOT out MATCHES "${expected}")
        message(FATAL_ERROR "no error matching \"${expected}\" in:\n${out}")
    endif()
endforeach()
message(STATUS "the build refuses each wrong include of the fixture")
