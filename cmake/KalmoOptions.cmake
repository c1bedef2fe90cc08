# Compiler settings shared by every target of the tree.
add_library(kalmo_options INTERFACE)
target_compile_features(kalmo_options INTERFACE cxx_std_20)
target_include_directories(kalmo_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(kalmo_options INTERFACE -Wall -Wextra)

if(WIN32)
  target_compile_definitions(kalmo_options INTERFACE UNICODE _UNICODE _WIN32_WINNT=0x0601 WINVER=0x0601
                                                     NOMINMAX WIN32_LEAN_AND_MEAN)
  # Static runtime: the executables must need no MinGW DLLs under Wine or on Windows. Programs with a
  # wide entry point add -municode themselves; the test runners keep GoogleTest's main.
  target_link_options(kalmo_options INTERFACE -static)
endif()

if(KALMO_SANITIZE)
  target_compile_options(kalmo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(kalmo_options INTERFACE -fsanitize=address,undefined)
endif()
