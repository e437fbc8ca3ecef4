# Warnings and floating-point settings for the project's own targets only.
function(quorl_target_settings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -ffp-contract=off)
  if(QUORL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
