# Warnings and floating-point settings for the project's own targets only.
function(quorl_target_settings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -ffp-contract=off)
  # GCC 12 reports impossible overlaps inside std::string concatenation at -O3
  # (a known false positive of its -Wrestrict); the check says nothing of our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QUORL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # With the sanitizers at -O1, GCC 12 reports maybe-uninitialized inside the
    # standard library's optional and shared_ptr (false positives that come and
    # go with inlining); there it stays a warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize")
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()
