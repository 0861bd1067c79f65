# One place for the warning set of every target we build.
option(JF_WERROR "Treat warnings as errors" OFF)
option(JF_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(JF_FUZZ "Build the fuzz targets of tests/fuzz with libFuzzer (clang), ASan and UBSan" OFF)

function(project_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
    if(JF_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(JF_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(JF_FUZZ)
    # Coverage for libFuzzer in every library; only the fuzz programs link its main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Same input, same bits: the solver and everything that feeds it must not fuse or reorder float math.
add_compile_options(-ffp-contract=off -fno-fast-math)
